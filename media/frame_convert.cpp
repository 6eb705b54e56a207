#include "media/frame_convert.h"

#include <libyuv.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Rows of a frame of the given luma rows, chroma's included.
std::size_t PlaneRows(const TFrameLayout& layout, int rows) noexcept {
  const auto r = static_cast<std::size_t>(rows);
  return layout.Format == ffNv12 ? r + (r + 1) / 2 : r;
}

int BytesPerPixel(TFrameFormat format) noexcept { return format == ffNv12 ? 1 : 4; }

const libyuv::YuvConstants* ConstantsOf(TYuvColours colours) noexcept {
  switch (colours) {
    case ycBt709:
      return &libyuv::kYuvH709Constants;
    case ycBt601Full:
      return &libyuv::kYuvJPEGConstants;
    case ycBt709Full:
      return &libyuv::kYuvF709Constants;
    case ycBt2020:
      return &libyuv::kYuv2020Constants;
    case ycBt601:
      break;
  }
  return &libyuv::kYuvI601Constants;
}

}  // namespace

TYuvColours ColoursOf(std::uint32_t matrix, std::uint32_t range, int height) noexcept {
  const bool full = range == 1;
  switch (matrix) {
    case 1:
    case 3:  // SMPTE 240M lies closer to BT.709 than to BT.601
      return full ? ycBt709Full : ycBt709;
    case 2:
      return full ? ycBt601Full : ycBt601;
    case 4:
    case 5:
      return ycBt2020;
    default:
      break;
  }
  if (height >= 720) return full ? ycBt709Full : ycBt709;
  return full ? ycBt601Full : ycBt601;
}

TFrameLayout FitLayout(const TFrameLayout& layout, std::size_t bytes) noexcept {
  TFrameLayout fit = layout;
  fit.Frame = {};
  const int width = layout.Frame.Width;
  if (width <= 0 || layout.Frame.Height < 0) return fit;
  // An NV12 row of chroma holds a pair of bytes for every two columns, also for the last of an odd width.
  const std::size_t columns = static_cast<std::size_t>(layout.Format == ffNv12 ? (width + 1) / 2 * 2 : width);
  const std::size_t minRow = columns * static_cast<std::size_t>(BytesPerPixel(layout.Format));
  std::size_t rowBytes = static_cast<std::size_t>(std::abs(layout.Stride));
  int rows = layout.Frame.Height;
  if (layout.Format == ffNv12) {
    // The chroma plane's place depends on the luma plane's rows: a frame that holds fewer is not read at all.
    if (rows <= 0) return fit;
    const std::size_t all = PlaneRows(layout, rows);
    if (rowBytes == 0) {
      // The row length the buffer's size gives exactly, among the alignments decoders pad rows to; else unpadded.
      rowBytes = minRow;
      for (std::size_t align = 2; align <= 256; align *= 2) {
        const std::size_t padded = (minRow + align - 1) / align * align;
        if (padded * all == bytes) rowBytes = padded;
      }
    }
    if (rowBytes < minRow || rowBytes * all > bytes) return fit;
  } else {
    if (rowBytes == 0) rowBytes = minRow;
    if (rowBytes < minRow) return fit;
    const std::size_t held = bytes / rowBytes;
    if (rows == 0 || static_cast<std::size_t>(rows) > held) rows = static_cast<int>(held < 65536 ? held : 65536);
    if (rows <= 0) return fit;
  }
  TMfArea area = layout.Area;
  if (area.Width <= 0 || area.Height <= 0) area = {0, 0, width, rows};
  if (area.X < 0 || area.Y < 0 || area.X >= width || area.Y >= rows) return fit;
  if (area.X + area.Width > width) area.Width = width - area.X;
  if (area.Y + area.Height > rows) area.Height = rows - area.Y;
  fit.Frame = {width, rows};
  fit.Stride = layout.Stride < 0 && layout.Format == ffRgb32 ? -static_cast<int>(rowBytes) : static_cast<int>(rowBytes);
  fit.Area = area;
  return fit;
}

bool ConvertFrame(const TFrameLayout& layout, const std::uint8_t* data, std::size_t bytes, TMfSize target,
                  std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& scratch) {
  const TMfArea& a = layout.Area;
  if (data == nullptr || target.Width <= 0 || target.Height <= 0 || a.Width <= 0 || a.Height <= 0 ||
      layout.Frame.Width <= 0 ||
      PlaneRows(layout, layout.Frame.Height) * static_cast<std::size_t>(std::abs(layout.Stride)) > bytes) {
    return false;
  }
  out.resize(static_cast<std::size_t>(target.Width) * static_cast<std::size_t>(target.Height) * 4);
  const int outStride = target.Width * 4;
  const bool same = a.Width == target.Width && a.Height == target.Height;
  if (layout.Format == ffRgb32) {
    // The top row first, whichever way the frame is stored.
    const std::ptrdiff_t stride = layout.Stride;
    const std::uint8_t* top = stride < 0 ? data + static_cast<std::ptrdiff_t>(layout.Frame.Height - 1) * -stride : data;
    const std::uint8_t* from = top + static_cast<std::ptrdiff_t>(a.Y) * stride + static_cast<std::ptrdiff_t>(a.X) * 4;
    if (same) {
      for (int y = 0; y < a.Height; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(outStride), from + y * stride,
                    static_cast<std::size_t>(outStride));
      }
      return true;
    }
    return libyuv::ARGBScale(from, layout.Stride, a.Width, a.Height, out.data(), outStride, target.Width, target.Height,
                             libyuv::kFilterBilinear) == 0;
  }
  // NV12: luma from the area's first pixel; chroma, one sample for two columns and two rows, from the pair that
  // holds it (at an odd offset the first pixel's colour is shared with one outside, as the encoder shared it).
  const std::ptrdiff_t stride = layout.Stride;
  const std::uint8_t* luma = data + a.Y * stride + a.X;
  const std::uint8_t* chroma = data + (layout.Frame.Height + a.Y / 2) * stride + a.X / 2 * 2;
  const libyuv::YuvConstants* constants = ConstantsOf(layout.Colours);
  if (same) {
    return libyuv::NV12ToARGBMatrix(luma, layout.Stride, chroma, layout.Stride, out.data(), outStride, constants,
                                    target.Width, target.Height) == 0;
  }
  // Scaled while still YUV (a third of RGB's bytes), then converted at the size drawn.
  const int chromaStride = (target.Width + 1) / 2 * 2;
  const std::size_t lumaBytes = static_cast<std::size_t>(target.Width) * static_cast<std::size_t>(target.Height);
  scratch.resize(lumaBytes +
                 static_cast<std::size_t>(chromaStride) * static_cast<std::size_t>((target.Height + 1) / 2));
  std::uint8_t* scaledLuma = scratch.data();
  std::uint8_t* scaledChroma = scratch.data() + lumaBytes;
  if (libyuv::NV12Scale(luma, layout.Stride, chroma, layout.Stride, a.Width, a.Height, scaledLuma, target.Width,
                        scaledChroma, chromaStride, target.Width, target.Height, libyuv::kFilterBilinear) != 0) {
    return false;
  }
  return libyuv::NV12ToARGBMatrix(scaledLuma, target.Width, scaledChroma, chromaStride, out.data(), outStride,
                                  constants, target.Width, target.Height) == 0;
}
