#pragma once
// Picture files decoded into 32-bit pixels, and the table of file extensions the picture loader knows.
//
// Decoders take the whole file in memory and check every size the header declares against the file and against
// MaxPicturePixels before anything is allocated. Whatever goes wrong is an EPictureError: the caller drops that
// picture and goes on, nothing here ends the process.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "pixels are stored as B, G, R, A bytes");

// The largest picture accepted: 2^28 pixels are 1 GiB of 32-bit pixels.
inline constexpr std::uint64_t MaxPicturePixels = std::uint64_t{1} << 28;

enum class TPictureFault {
  Unknown,    // an extension the loader does not know
  Invalid,    // not a file of the kind its extension says, or a header no decoder accepts
  TooLarge,   // more than MaxPicturePixels
  Truncated,  // the header declares more data than the file holds
  Decoder,    // the JPEG library gave up on the data
  System,     // the file could not be read, or memory or a GDI object could not be had
};

class EPictureError : public std::runtime_error {
 public:
  EPictureError(TPictureFault fault, const std::string& message) : std::runtime_error(message), FFault(fault) {}
  TPictureFault Fault() const noexcept { return FFault; }

 private:
  TPictureFault FFault;
};

// Where a decoder puts its pixels: asked once, after the header has been checked, for Width × Height pixels of
// 0xAARRGGBB (in memory B, G, R, A), rows top-down and Width pixels apart. The memory stays the target's; a
// target may throw (out of memory).
class TPixelTarget {
 public:
  virtual std::uint32_t* Allocate(std::int32_t width, std::int32_t height) = 0;

 protected:
  ~TPixelTarget() = default;
};

// A picture in memory; also the plain TPixelTarget.
struct TPixelImage final : TPixelTarget {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Pixels;

  std::uint32_t* Allocate(std::int32_t width, std::int32_t height) override;
  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
  }
};

// Windows bitmap files ("BM"): 1, 4 and 8 bits with a colour table, 16 and 32 bits plain or with bit-field masks,
// 24 bits, RLE8 and RLE4; bottom-up or top-down. Every pixel comes out opaque.
void DecodeBitmap(std::span<const std::uint8_t> file, TPixelTarget& target);
// JPEG through libjpeg: baseline, progressive, greyscale, RGB, CMYK and YCCK.
void DecodeJpeg(std::span<const std::uint8_t> file, TPixelTarget& target);

TPixelImage DecodeBitmap(std::span<const std::uint8_t> file);
TPixelImage DecodeJpeg(std::span<const std::uint8_t> file);

// The image of an icon file the loader shows: the largest one, of the deepest colour among equals.
struct TIconImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::size_t Offset = 0;  // where its bytes start in the file
  std::size_t Size = 0;
};
TIconImage ChooseIconImage(std::span<const std::uint8_t> file);

// An enhanced metafile's size in pixels of its reference device (its frame, in 0.01 mm, taken through the
// device's pixels per millimetre).
struct TPictureSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};
TPictureSize EnhancedMetafileSize(std::span<const std::uint8_t> file);

// A Windows metafile with the placeable header (key 0x9AC6CDD7): the bounding box in its own units, the units
// per inch, and where the metafile proper starts (after the 22-byte header).
struct TPlaceableMetafile {
  std::int16_t Left = 0;
  std::int16_t Top = 0;
  std::int16_t Right = 0;
  std::int16_t Bottom = 0;
  std::uint16_t Inch = 0;
  std::size_t Offset = 0;
  // At the given pixels per inch, rounded; a box given right to left or bottom to top counts alike.
  TPictureSize SizeAt(std::int32_t pixelsPerInchX, std::int32_t pixelsPerInchY) const;
};
TPlaceableMetafile ReadPlaceableMetafile(std::span<const std::uint8_t> file);

enum class TPictureFormat { Bitmap, Icon, Metafile, EnhancedMetafile, Jpeg };

// The extensions the picture loader knows, compared without regard to case (the user locale's rule). "bmp",
// "ico", "wmf", "emf", "jpg" and "jpeg" from the start; others are registered.
class TPictureFormats {
 public:
  TPictureFormats();
  // A later registration of the same extension replaces the earlier one.
  void Register(std::string_view extension, TPictureFormat format);
  // The format for a path's extension (the text after the last dot of the last path element); throws
  // EPictureError (Unknown) when there is none or it is not known.
  TPictureFormat ForPath(std::string_view path) const;

 private:
  struct TEntry {
    std::string Extension;
    TPictureFormat Format;
  };
  std::vector<TEntry> FEntries;
};

// The one table of the process. The saver window registers "rle" and "dib"; the settings process does not.
TPictureFormats& PictureFormats();
