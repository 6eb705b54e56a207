/*
 * Loads a picture file into a TPicture and draws it onto device contexts. LoadFromFile looks up
 * the format, reads all the bytes and hands them either to a decoder or to one of the GDI readers,
 * which go through DrawIntoTarget. Both routes end in TDibTarget::Allocate, which makes the DIB
 * section the pixels are written to. Handle, pixel pointer and size pass to the TPicture only
 * after the whole load has succeeded. Draw and StretchDraw then read the pixels through the
 * pointer, without selecting the bitmap into a device context.
 */
#include "picture/picture_win.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

[[noreturn]] void Fail(TPictureFault fault, const std::string& message) { throw EPictureError(fault, message); }

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
  // Paths are ANSI bytes in the settings file: open them through the A function, unconverted.
  TFileGuard file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) Fail(TPictureFault::System, "Cannot open " + fileName);
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    // A pipe or device tells no size: what it delivers until its end is the file. The saver reads pictures on a
    // thread of its own, so a source that never ends holds that thread, not a window.
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
      DWORD read = 0;
      // A pipe whose writer has closed makes ReadFile fail instead of returning zero bytes, so
      // both count as the end of the data.
      if (!ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) || read == 0) break;
      // The sum cannot wrap: the size so far is at most half the range and one read adds at most
      // 65536.
      if (bytes.size() + read > std::numeric_limits<std::size_t>::max() / 2) {
        Fail(TPictureFault::TooLarge, "The file is too large: " + fileName);
      }
      bytes.insert(bytes.end(), chunk, chunk + read);
    }
    return bytes;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) Fail(TPictureFault::System, "Cannot read " + fileName);
  // This matters where size_t has 32 bits: the limit is then 2147483647 bytes, and the cast below
  // cannot cut the size short. With 64 bits no file size exceeds it.
  if (static_cast<unsigned long long>(size.QuadPart) > std::numeric_limits<std::size_t>::max() / 2) {
    Fail(TPictureFault::TooLarge, "The file is too large: " + fileName);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // ReadFile counts in a DWORD, so a large file is read in steps of at most 1 GiB; 2.5 GiB takes
    // at least three.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD read = 0;
    // Zero bytes before the expected size means the file shrank after it was measured. That is an
    // error, as the rest of the buffer would otherwise pass for file data of zeros.
    if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) {
      Fail(TPictureFault::System, "Cannot read " + fileName);
    }
    done += read;
  }
  return bytes;
}

BITMAPINFO TopDownInfo(std::int32_t width, std::int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height tells GDI that the top row comes first, the row order TPixelTarget promises.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The decoders write straight into the DIB section, so a picture is in memory once.
class TDibTarget final : public TPixelTarget {
 public:
  std::uint32_t* Allocate(std::int32_t width, std::int32_t height) override {
    if (width <= 0 || height <= 0) Fail(TPictureFault::Invalid, "The picture has no pixels");
    // Widening to 64 bits first keeps the product from overflowing. 16384 x 16384 is exactly 2^28
    // and passes; 16385 x 16384 does not.
    if (std::uint64_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height) > MaxPicturePixels) {
      Fail(TPictureFault::TooLarge, "The picture is too large");
    }
    const BITMAPINFO info = TopDownInfo(width, height);
    void* bits = nullptr;
    // The section's memory belongs to the bitmap handle, so Bits is valid only as long as Bitmap
    // holds it.
    Bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!Bitmap || bits == nullptr) {
      Fail(TPictureFault::System,
           "Cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    }
    Bits = static_cast<std::uint32_t*>(bits);
    Width = width;
    Height = height;
    return Bits;
  }

  TBitmapGuard Bitmap;
  std::uint32_t* Bits = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// A white bitmap of the given size, drawn on through GDI by draw(dc, rect).
template <typename Draw>
void DrawIntoTarget(TDibTarget& target, std::int32_t width, std::int32_t height, Draw draw) {
  // A metafile without width or height is no error: no bitmap is made, and LoadFromFile keeps the
  // size the reader reported. Negative sizes go on to Allocate, which rejects them.
  if (width == 0 || height == 0) return;
  std::uint32_t* bits = target.Allocate(width, height);
  std::fill(bits, bits + static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFFFFu);
  TMemoryDC dc(CreateCompatibleDC(nullptr));
  if (!dc) Fail(TPictureFault::System, "Cannot make a device context");
  {
    TSelectObject selected(dc.get(), target.Bitmap.get());
    const RECT rect{0, 0, width, height};
    draw(dc.get(), rect);
  }
  // GDI may batch drawing calls; they must be finished before the pixels are read directly through
  // Bits.
  GdiFlush();
}

// The bytes are not const because CreateIconFromResourceEx takes a pointer to non-const data.
void ReadIcon(std::vector<std::uint8_t>& bytes, TDibTarget& target) {
  const TIconImage image = ChooseIconImage(bytes);
  TIconGuard icon(CreateIconFromResourceEx(bytes.data() + image.Offset, static_cast<DWORD>(image.Size), TRUE,
                                           0x00030000, image.Width, image.Height, LR_DEFAULTCOLOR));
  if (!icon) Fail(TPictureFault::Invalid, "The icon image cannot be read");
  DrawIntoTarget(target, image.Width, image.Height, [&](HDC dc, const RECT& rect) {
    DrawIconEx(dc, 0, 0, icon.get(), rect.right, rect.bottom, 0, nullptr, DI_NORMAL);
  });
}

// An enhanced metafile played into the whole bitmap. A record GDI cannot play leaves its part undrawn.
void PlayInto(TDibTarget& target, HENHMETAFILE metafile, TPictureSize size) {
  DrawIntoTarget(target, size.Width, size.Height,
                 [&](HDC dc, const RECT& rect) { PlayEnhMetaFile(dc, metafile, &rect); });
}

void ReadEnhancedMetafile(const std::vector<std::uint8_t>& bytes, TDibTarget& target, TPictureSize& size) {
  // Set before playing, so the caller has the size even when no bitmap comes of it.
  size = EnhancedMetafileSize(bytes);
  TEnhMetafileGuard metafile(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()));
  if (!metafile) Fail(TPictureFault::Invalid, "The enhanced metafile cannot be read");
  PlayInto(target, metafile.get(), size);
}

// Only the placeable kind of Windows metafile says how large it is.
void ReadMetafile(const std::vector<std::uint8_t>& bytes, TDibTarget& target, TPictureSize& size) {
  const TPlaceableMetafile header = ReadPlaceableMetafile(bytes);
  TWindowDC screen(nullptr);
  if (!screen) Fail(TPictureFault::System, "Cannot read the screen's resolution");
  size = header.SizeAt(GetDeviceCaps(screen.get(), LOGPIXELSX), GetDeviceCaps(screen.get(), LOGPIXELSY));
  METAFILEPICT picture{};
  picture.mm = MM_ANISOTROPIC;
  // The extent in 0.01 mm.
  picture.xExt = MulDiv(std::abs(header.Right - header.Left), 2540, header.Inch);
  // With a box 1440 units high at 1440 units per inch, this gives 2540, one inch; at 96 pixels per
  // inch SizeAt gives 96 pixels for it.
  picture.yExt = MulDiv(std::abs(header.Bottom - header.Top), 2540, header.Inch);
  // GDI does not know the placeable header, so the conversion starts after it and takes the extent
  // from picture instead.
  TEnhMetafileGuard metafile(SetWinMetaFileBits(static_cast<UINT>(bytes.size() - header.Offset),
                                                bytes.data() + header.Offset, nullptr, &picture));
  if (!metafile) Fail(TPictureFault::Invalid, "The metafile cannot be read");
  PlayInto(target, metafile.get(), size);
}

}  // namespace

void TPicture::RegisterFileFormat(std::string_view extension, TPictureFormat format) {
  PictureFormats().Register(extension, format);
}

void TPicture::Swap(TPicture& other) noexcept {
  // FBits points into the section FBitmap owns, so the two must always change hands together.
  std::swap(FBitmap, other.FBitmap);
  std::swap(FBits, other.FBits);
  std::swap(FWidth, other.FWidth);
  std::swap(FHeight, other.FHeight);
  std::swap(FLoaded, other.FLoaded);
}

void TPicture::LoadFromFile(const std::string& fileName) {
  // Looked up before the file is opened, so an unknown extension fails without touching the disk.
  const TPictureFormat format = PictureFormats().ForPath(fileName);
  TDibTarget target;
  TPictureSize size;
  try {
    std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
    switch (format) {
      case TPictureFormat::Bitmap:
        DecodeBitmap(bytes, target);
        break;
      case TPictureFormat::Jpeg:
        DecodeJpeg(bytes, target);
        break;
      case TPictureFormat::Icon:
        ReadIcon(bytes, target);
        break;
      case TPictureFormat::EnhancedMetafile:
        ReadEnhancedMetafile(bytes, target, size);
        break;
      case TPictureFormat::Metafile:
        ReadMetafile(bytes, target, size);
        break;
    }
  } catch (const std::bad_alloc&) {
    // An EPictureError matches neither handler and reaches the caller with its own fault.
    Fail(TPictureFault::System, "Not enough memory for " + fileName);
  } catch (const std::length_error&) {
    Fail(TPictureFault::System, "Not enough memory for " + fileName);
  }
  // Built aside and swapped in last: a throw above leaves the held picture untouched, and the old
  // one is released with this local.
  TPicture loaded;
  // The bitmap formats and icons never set size, so it comes from the target; without a bitmap the
  // metafile's own size stands.
  if (target.Bitmap) size = TPictureSize{target.Width, target.Height};
  loaded.FBits = target.Bits;
  loaded.FBitmap = std::move(target.Bitmap);
  loaded.FWidth = size.Width;
  loaded.FHeight = size.Height;
  loaded.FLoaded = true;
  Swap(loaded);
}

void TPicture::Clear() {
  TPicture empty;
  Swap(empty);
}

void TPicture::Draw(HDC dc, int x, int y) const {
  if (!FBitmap) return;
  const BITMAPINFO info = TopDownInfo(FWidth, FHeight);
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(FWidth), static_cast<DWORD>(FHeight), 0, 0, 0,
                    static_cast<UINT>(FHeight), FBits, &info, DIB_RGB_COLORS);
}

void TPicture::StretchDraw(HDC dc, const RECT& rect) const {
  if (!FBitmap) return;
  const BITMAPINFO info = TopDownInfo(FWidth, FHeight);
  // The default mode ANDs the rows a reduction drops into the ones it keeps, darkening the picture.
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, FWidth, FHeight, FBits,
                &info, DIB_RGB_COLORS, SRCCOPY);
  // Zero means the mode could not be set, so there is nothing to restore; otherwise the caller
  // gets its device context back with its former mode.
  if (oldMode != 0) SetStretchBltMode(dc, oldMode);
}
