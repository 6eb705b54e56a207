#include "saver/background_win.h"

#include <cstring>

#include "app/virtual_screen.h"
#include "saver/main_form_win.h"
#include "saver/saver_area.h"

namespace {

// A 32-bit top-down DIB section; its pixels are 0xAARRGGBB rows without padding, as the picture's are.
TBitmapGuard NewBitmap(std::int32_t width, std::int32_t height, std::uint32_t*& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TBitmapGuard bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) {
    throw EPictureError(TPictureFault::System,
                        "Cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  pixels = static_cast<std::uint32_t*>(bits);
  return bitmap;
}

std::size_t PixelCount(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

TBackgroundArea TBackgroundPainter::Area() {
  return TBackgroundArea{SaverAreaWidth(), SaverAreaHeight(), VirtualScreenWidth(), VirtualScreenHeight()};
}

void TBackgroundPainter::LoadPicture(const std::string& path, std::int32_t& width, std::int32_t& height) {
  // The last picture goes first, so two are never in memory at once.
  FPicture.Clear();
  FPicture.LoadFromFile(path);
  width = FPicture.Width();
  height = FPicture.Height();
}

void TBackgroundPainter::ShowPicture(const TBackgroundLayout& layout) {
  const std::int32_t w = FPicture.Width();
  const std::int32_t h = FPicture.Height();
  TBitmapGuard bitmap;
  std::uint32_t* pixels = nullptr;
  if (layout.Tiled) {
    bitmap = NewBitmap(layout.Tiles.Width, layout.Tiles.Height, pixels);
    TileBitmap(FPicture.Pixels(), w, h, pixels, layout.Tiles.Width, layout.Tiles.Height);
  } else if (FPicture.Pixels() != nullptr) {
    // BackImage owns what it shows; the picture is freed when this change ends.
    bitmap = NewBitmap(w, h, pixels);
    std::memcpy(pixels, FPicture.Pixels(), PixelCount(w, h) * sizeof(std::uint32_t));
  }
  // From here nothing fails: BackImage changes only for a picture that is shown in full.
  const TBackgroundRect& r = layout.Bounds;
  FImage.SetBounds(r.Left, r.Top, r.Width, r.Height);
  FImage.SetBitmap(std::move(bitmap));
  if (FForm.HandleAllocated()) InvalidateRect(FForm.WindowHandle(), nullptr, TRUE);
}

void TBackgroundPainter::DisableTimer() { FTimer.SetEnabled(false); }

void TBackgroundPicture::DrawBackground() {
  FBackground.DrawBackground();
  FPainter.EndChange();
}

void RegisterBackgroundFormats() {
  TPicture::RegisterFileFormat("rle", TPictureFormat::Bitmap);
  TPicture::RegisterFileFormat("dib", TPictureFormat::Bitmap);
}
