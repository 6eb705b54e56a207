#include "media/mf_picture.h"

#include <algorithm>

namespace {

// The area inside a frame of the given size; an area that lies outside it entirely gives the whole frame.
TMfArea Inside(TMfArea area, TMfSize frame) {
  if (area.Width <= 0 || area.Height <= 0 || area.X < 0 || area.Y < 0 || area.X >= frame.Width ||
      area.Y >= frame.Height) {
    return {0, 0, frame.Width, frame.Height};
  }
  area.Width = std::min(area.Width, frame.Width - area.X);
  area.Height = std::min(area.Height, frame.Height - area.Y);
  return area;
}

}  // namespace

bool QuarterTurn(const TMfPicture& picture, bool upright) noexcept {
  return upright && (picture.Rotation == 90 || picture.Rotation == 270);
}

TMfArea DisplayArea(const TMfPicture& picture) noexcept { return Inside(picture.Aperture, picture.Frame); }

TMfSize ShownSize(const TMfPicture& picture) noexcept {
  const TMfArea area = DisplayArea(picture);
  TMfSize size{area.Width, area.Height};
  if (picture.AspectX > 0 && picture.AspectY > 0 && picture.AspectX != picture.AspectY && size.Width > 0) {
    const std::uint64_t wide = static_cast<std::uint64_t>(size.Width) * picture.AspectX;
    // Rounded to the nearest pixel; never below one.
    const std::uint64_t width = (wide + picture.AspectY / 2) / picture.AspectY;
    size.Width = static_cast<int>(std::clamp<std::uint64_t>(width, 1, 0x7FFFFFFF));
  }
  return size;
}

TMfSize NaturalSize(const TMfPicture& picture, bool upright) noexcept {
  const TMfSize shown = ShownSize(picture);
  return QuarterTurn(picture, upright) ? TMfSize{shown.Height, shown.Width} : shown;
}

TMfSize TurnedFrameSize(const TMfPicture& picture) noexcept { return NaturalSize(picture, true); }

TMfArea DrawnArea(const TMfPicture& picture, bool turned, TMfSize delivered, TMfArea deliveredAperture) noexcept {
  if (delivered.Width <= 0 || delivered.Height <= 0) {
    delivered = turned ? TurnedFrameSize(picture) : picture.Frame;
  }
  if (deliveredAperture.Width > 0) return Inside(deliveredAperture, delivered);
  if (turned) return {0, 0, delivered.Width, delivered.Height};
  return Inside(DisplayArea(picture), delivered);
}
