/*
 * Pixel aspect is applied to the stored sides first and the quarter turn swaps them afterwards,
 * while the drawn area stays in unscaled frame pixels.
 */
#include "media/mf_picture.h"

bool QuarterTurn(const TMfPicture& picture, bool upright) noexcept {
  return upright && (picture.Rotation == 90 || picture.Rotation == 270);
}

TMfSize ShownSize(const TMfPicture& picture) noexcept {
  TMfSize size = picture.Frame;
  if (picture.AspectX > 0 && picture.AspectY > 0 && picture.AspectX != picture.AspectY && size.Width > 0) {
    // The product is taken in 64 bits so that it cannot overflow; 720 wide at 16:15 gives 768.
    size.Width = static_cast<int>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.Width)) * picture.AspectX /
                                  picture.AspectY);
  }
  return size;
}

TMfSize NaturalSize(const TMfPicture& picture, bool upright) noexcept {
  const TMfSize shown = ShownSize(picture);
  return QuarterTurn(picture, upright) ? TMfSize{shown.Height, shown.Width} : shown;
}

TMfArea DrawnArea(const TMfPicture& picture, bool upright, TMfSize delivered) noexcept {
  // Turned upright by a quarter, the source's rows are the frame's columns.
  const bool swapped = QuarterTurn(picture, upright);
  if (delivered.Width <= 0 || delivered.Height <= 0) {
    delivered = swapped ? TMfSize{picture.Frame.Height, picture.Frame.Width} : picture.Frame;
  }
  const int rows = swapped ? picture.Frame.Width : picture.Frame.Height;
  // A 1920x1080 picture delivered as 1920x1088 draws 1080 rows; with no stored row count, the
  // delivered height stands.
  return {0, 0, delivered.Width, rows > 0 ? rows : delivered.Height};
}
