#pragma once
// The picture loader: a picture file opened through its ANSI path, decoded by the format its extension names
// (picture/picture_decode.h), and held as a 32-bit top-down DIB section of the picture's own size. Icons and
// metafiles are drawn into that bitmap through GDI, on white.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "picture/picture_decode.h"
#include "toolkit/handles_win.h"

class TPicture {
 public:
  TPicture() = default;
  TPicture(TPicture&& other) noexcept { Swap(other); }
  TPicture& operator=(TPicture&& other) noexcept {
    TPicture taken(std::move(other));
    Swap(taken);
    return *this;
  }
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // Makes an extension known to every picture of this process. The saver window registers "rle" and "dib" as
  // bitmaps; the settings process registers nothing.
  static void RegisterFileFormat(std::string_view extension, TPictureFormat format);

  // Throws EPictureError for anything that keeps the file from being shown (unknown extension, missing or
  // unreadable file, broken or oversized contents, no memory or GDI object); the picture held before stays.
  void LoadFromFile(const std::string& fileName);
  void Clear();

  // No picture loaded. A loaded metafile may still have a width or height of 0, and then no bitmap.
  bool Empty() const { return !FLoaded; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  // The picture's DIB section, owned by the picture; nullptr when it has no pixels.
  HBITMAP Bitmap() const { return FBitmap.get(); }
  // Its pixels, 0xAARRGGBB, top row first.
  const std::uint32_t* Pixels() const { return FBits; }

  // At its own size with its top left corner at (x, y).
  void Draw(HDC dc, int x, int y) const;
  // Scaled to the rectangle, proportions not kept.
  void StretchDraw(HDC dc, const RECT& rect) const;

 private:
  void Swap(TPicture& other) noexcept;

  TBitmapGuard FBitmap;
  std::uint32_t* FBits = nullptr;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  bool FLoaded = false;
};
