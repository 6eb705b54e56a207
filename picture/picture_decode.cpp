/*
 * Turns the bytes of picture files into rows of 32-bit pixels, top row first, with alpha in the
 * highest byte, then red, green and blue. Bitmaps are parsed here and JPEG files go through
 * libjpeg; both check the pixel count before asking the target for memory and then write into what
 * it returns. Icons and metafiles are not drawn: their headers are checked and yield the best
 * image's position or the size in pixels. Failures are thrown as EPictureError with a fault kind.
 * A table of extensions tells callers which format a path stands for.
 */
#include "picture/picture_decode.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/platform.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr std::uint32_t Opaque = 0xFF000000u;

[[noreturn]] void Fail(TPictureFault fault, const std::string& message) { throw EPictureError(fault, message); }

// Little-endian fields of a file, every read checked against its end.
class TBytes {
 public:
  explicit TBytes(std::span<const std::uint8_t> data) : FData(data) {}
  std::size_t Size() const { return FData.size(); }
  const std::uint8_t* At(std::size_t offset) const { return FData.data() + offset; }
  // Compares with what is left after the offset instead of adding the two, so huge values from a
  // file cannot wrap around. With 100 bytes, offset 90 and count 10 fit, count 11 does not.
  bool Holds(std::uint64_t offset, std::uint64_t count) const {
    return offset <= FData.size() && count <= FData.size() - offset;
  }
  void Need(std::uint64_t offset, std::uint64_t count, const char* what) const {
    if (!Holds(offset, count)) Fail(TPictureFault::Truncated, std::string("The file ends inside the ") + what);
  }
  // The getters index the data directly, so the caller must first have established with Need,
  // Holds or a size comparison that the bytes exist.
  std::uint8_t U8(std::size_t offset) const { return FData[offset]; }
  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(FData[offset] | (FData[offset + 1] << 8));
  }
  std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(FData[offset]) | (static_cast<std::uint32_t>(FData[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(FData[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(FData[offset + 3]) << 24);
  }
  std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

 private:
  std::span<const std::uint8_t> FData;
};

void CheckPixelCount(std::uint64_t width, std::uint64_t height) {
  // The factors come from values of at most 32 bits, so the 64-bit product cannot overflow. A size
  // of zero passes.
  if (width * height > MaxPicturePixels) {
    Fail(TPictureFault::TooLarge,
         "The picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");
  }
}

std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return Opaque | (r << 16) | (g << 8) | b; }

// ---- Windows bitmaps ------------------------------------------------------------------------------------------

enum : std::uint32_t { BI_RGB_ = 0, BI_RLE8_ = 1, BI_RLE4_ = 2, BI_BITFIELDS_ = 3, BI_ALPHABITFIELDS_ = 6 };

// Field offsets in ReadBitmapHeader count from the start of the file, so the width at 18 is 4
// bytes into the info header that begins here.
constexpr std::size_t FileHeaderSize = 14;

// One colour of a bit-field pixel, widened to 8 bits so that a full field gives 255.
class TChannel {
 public:
  TChannel() = default;
  // Derives the shift and width of the field from its mask: 0x07E0 gives shift 5 and 6 bits. A
  // zero mask keeps 0 bits, and that colour then reads as 0.
  TChannel(std::uint32_t mask, unsigned pixelBits) : FMask(mask) {
    if (mask == 0) return;
    // The width is tested first because shifting a 32-bit value by 32 is undefined; a 32-bit pixel
    // can hold any mask.
    if (pixelBits < 32 && (mask >> pixelBits) != 0) {
      Fail(TPictureFault::Invalid, "A colour mask is wider than the pixel");
    }
    FShift = std::countr_zero(mask);
    FBits = std::countr_one(mask >> FShift);
    // Whatever remains above the first run of ones must be zero: 0x0F0F leaves 0xF0 after its 4
    // low bits and is refused. A full 32-bit run skips the shift, which would be undefined.
    if (FBits < 32 && (mask >> FShift) >> FBits != 0) {
      Fail(TPictureFault::Invalid, "A colour mask is not one run of bits");
    }
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & FMask) >> FShift;
    // Wide fields keep their top 8 bits, so the 10-bit value 1023 becomes 255.
    if (FBits >= 8) return v >> (FBits - 8);
    if (FBits == 0) return 0;
    const std::uint32_t top = (1u << FBits) - 1;
    // Scales to 0..255 with rounding. For 5 bits top is 31, so 31 gives 255 and 16 gives (4080 +
    // 15) / 31 = 132.
    return (v * 255 + top / 2) / top;
  }

 private:
  std::uint32_t FMask = 0;
  int FShift = 0;
  int FBits = 0;
};

struct TBitmapLayout {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // rows, always positive
  bool TopDown = false;
  unsigned Bits = 0;
  std::uint32_t Compression = BI_RGB_;
  std::array<std::uint32_t, 256> Palette{};
  TChannel Red, Green, Blue;
  std::size_t DataOffset = 0;
};

// Checks and collects all that the row and run-length decoders rely on: positive dimensions within
// the pixel limit, a supported pair of depth and compression, and a data offset inside the file.
// Whether the pixel data is complete is left to CheckRowsFit or DecodeRle.
TBitmapLayout ReadBitmapHeader(const TBytes& file) {
  if (file.Size() < 2 || file.U8(0) != 'B' || file.U8(1) != 'M') Fail(TPictureFault::Invalid, "Not a bitmap file");
  // The extra 4 bytes cover the info header's size field, which must be read before the rest of
  // that header can be checked.
  file.Need(0, FileHeaderSize + 4, "bitmap header");
  const std::uint32_t offBits = file.U32(10);
  const std::uint32_t infoSize = file.U32(FileHeaderSize);
  // The 12-byte header has unsigned 16-bit dimensions, no compression or colour count, and palette
  // entries of 3 bytes instead of 4.
  const bool core = infoSize == 12;
  if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
      infoSize != 124) {
    Fail(TPictureFault::Invalid, "Unknown bitmap header size " + std::to_string(infoSize));
  }
  file.Need(FileHeaderSize, infoSize, "bitmap header");

  TBitmapLayout layout;
  // Held in 64 bits so that the most negative 32-bit height can be negated below.
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t colorsUsed = 0;
  if (core) {
    width = file.U16(18);
    height = file.U16(20);
    layout.Bits = file.U16(24);
  } else {
    width = file.I32(18);
    height = file.I32(22);
    layout.Bits = file.U16(28);
    layout.Compression = file.U32(30);
    colorsUsed = file.U32(46);
  }
  if (width <= 0 || height == 0) Fail(TPictureFault::Invalid, "The bitmap has no pixels");
  // A negative height means the rows are stored from the top; the sign has to be saved before it
  // is removed.
  layout.TopDown = height < 0;
  height = std::abs(height);
  CheckPixelCount(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  layout.Width = static_cast<std::int32_t>(width);
  layout.Height = static_cast<std::int32_t>(height);

  const unsigned bits = layout.Bits;
  const std::uint32_t compression = layout.Compression;
  const bool fields = compression == BI_BITFIELDS_ || compression == BI_ALPHABITFIELDS_;
  bool valid = false;
  if (compression == BI_RGB_) {
    valid = bits == 1 || bits == 4 || bits == 8 || bits == 24 || (!core && (bits == 16 || bits == 32));
  } else if (compression == BI_RLE8_) {
    valid = bits == 8;
  } else if (compression == BI_RLE4_) {
    valid = bits == 4;
  } else if (fields) {
    // The 64-byte header gives 3 another meaning (Huffman coding).
    valid = (bits == 16 || bits == 32) && infoSize != 64;
  }
  if (!valid) {
    Fail(TPictureFault::Invalid,
         "Unsupported bitmap: " + std::to_string(bits) + " bits, compression " + std::to_string(compression));
  }
  // Run-length streams are written from the bottom row only.
  if (layout.TopDown && (compression == BI_RLE8_ || compression == BI_RLE4_)) {
    Fail(TPictureFault::Invalid, "A compressed bitmap cannot be top-down");
  }

  std::size_t tableStart = FileHeaderSize + infoSize;
  if (fields) {
    // The masks start at byte 54 in either case. Headers of 52 bytes or more contain them, while
    // after a 40-byte header they are extra data that pushes the colour table back.
    std::size_t maskStart = FileHeaderSize + 40;
    if (infoSize == 40) {
      // The fourth mask, for alpha, is stepped over but not read; decoded pixels are opaque.
      const std::size_t maskBytes = compression == BI_ALPHABITFIELDS_ ? 16 : 12;
      file.Need(maskStart, maskBytes, "colour masks");
      tableStart += maskBytes;
    }
    layout.Red = TChannel(file.U32(maskStart), bits);
    layout.Green = TChannel(file.U32(maskStart + 4), bits);
    layout.Blue = TChannel(file.U32(maskStart + 8), bits);
  } else if (bits == 16) {
    // Without masks a 16-bit pixel has 5 bits for each colour and its top bit is ignored.
    layout.Red = TChannel(0x7C00, 16);
    layout.Green = TChannel(0x03E0, 16);
    layout.Blue = TChannel(0x001F, 16);
  } else if (bits == 32) {
    // The top byte of a 32-bit pixel is ignored, so it never makes the picture transparent.
    layout.Red = TChannel(0x00FF0000, 32);
    layout.Green = TChannel(0x0000FF00, 32);
    layout.Blue = TChannel(0x000000FF, 32);
  }

  // All 256 entries start as opaque black, so a pixel index beyond a short colour table is still a
  // valid lookup and gives black.
  layout.Palette.fill(Opaque);
  std::size_t tableEnd = tableStart;
  if (bits <= 8) {
    const std::uint32_t full = 1u << bits;
    // Zero colours used means a full table, and larger counts are cut to what the depth can index:
    // 300 at 4 bits becomes 16.
    const std::uint32_t count = core || colorsUsed == 0 ? full : std::min(colorsUsed, full);
    const std::size_t entry = core ? 3 : 4;
    file.Need(tableStart, std::uint64_t{count} * entry, "colour table");
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = tableStart + i * entry;
      // Table entries are stored as blue, green, red, hence the reversed offsets.
      layout.Palette[i] = Rgb(file.U8(at + 2), file.U8(at + 1), file.U8(at));
    }
    tableEnd = tableStart + count * entry;
  }
  // An offset of 0 is taken to mean that the pixels follow directly after the masks and colour
  // table.
  layout.DataOffset = offBits != 0 ? offBits : tableEnd;
  if (layout.DataOffset >= file.Size()) Fail(TPictureFault::Truncated, "The bitmap has no pixel data");
  return layout;
}

// Rows of an uncompressed bitmap start on 32-bit boundaries.
std::uint64_t RowStride(const TBitmapLayout& layout) {
  // Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so (120 +
  // 31) / 32 = 4 units, or 16 bytes.
  return (std::uint64_t{static_cast<std::uint32_t>(layout.Width)} * layout.Bits + 31) / 32 * 4;
}

// What an uncompressed bitmap must hold: every row, except the padding of the last one.
void CheckRowsFit(const TBytes& file, const TBitmapLayout& layout) {
  const std::uint64_t rowBytes = (std::uint64_t{static_cast<std::uint32_t>(layout.Width)} * layout.Bits + 7) / 8;
  // For 5 x 2 pixels of 24 bits this asks for 16 + 15 = 31 bytes. The height is at least 1 here,
  // so the subtraction cannot wrap.
  file.Need(layout.DataOffset, RowStride(layout) * (static_cast<std::uint64_t>(layout.Height) - 1) + rowBytes,
            "pixel data");
}

// Reads without further checks, so CheckRowsFit must have passed and out must hold width times
// height pixels.
void DecodeRows(const TBytes& file, const TBitmapLayout& layout, std::uint32_t* out) {
  const std::size_t width = static_cast<std::size_t>(layout.Width);
  const std::size_t height = static_cast<std::size_t>(layout.Height);
  const std::size_t stride = static_cast<std::size_t>(RowStride(layout));

  const auto& palette = layout.Palette;
  for (std::size_t row = 0; row < height; ++row) {
    const std::uint8_t* src = file.At(layout.DataOffset + row * stride);
    // The output runs from the top, so stored rows are flipped unless the file is top-down: with 3
    // rows, stored row 0 goes to output row 2.
    std::uint32_t* dst = out + (layout.TopDown ? row : height - 1 - row) * width;
    switch (layout.Bits) {
      case 1:
        // The leftmost pixel is in the highest bit: x = 10 uses byte 1, shifted right by 5.
        for (std::size_t x = 0; x < width; ++x) dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        // The even pixel of each pair is in the high four bits.
        for (std::size_t x = 0; x < width; ++x) dst[x] = palette[(src[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F];
        break;
      case 8:
        for (std::size_t x = 0; x < width; ++x) dst[x] = palette[src[x]];
        break;
      case 16:
        for (std::size_t x = 0; x < width; ++x) {
          const std::uint32_t v = static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
          dst[x] = Rgb(layout.Red(v), layout.Green(v), layout.Blue(v));
        }
        break;
      case 24:
        for (std::size_t x = 0; x < width; ++x) dst[x] = Rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        break;
      case 32:
        for (std::size_t x = 0; x < width; ++x) {
          const std::uint8_t* p = src + 4 * x;
          const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                  (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
          dst[x] = Rgb(layout.Red(v), layout.Green(v), layout.Blue(v));
        }
        break;
      default:
        break;
    }
  }
}

// RLE8 and RLE4: runs of one index (two alternating indices for RLE4), absolute runs padded to 16 bits, and the
// escapes end of line, end of bitmap and delta. Pixels the stream skips stay black; pixels past the right edge
// are dropped. The stream must reach its end-of-bitmap code or complete the last row.
void DecodeRle(const TBytes& file, const TBitmapLayout& layout, std::uint32_t* out) {
  const bool four = layout.Compression == BI_RLE4_;
  const std::int64_t width = layout.Width;
  const std::int64_t height = layout.Height;
  // Needed because escapes and short lines leave pixels unwritten, and a target may hand over
  // memory that is not opaque black.
  std::fill(out, out + width * height, Opaque);
  // Only the right edge is tested: x never decreases below 0, and the loop condition keeps y under
  // the height whenever a pixel is written. Row 0 is the bottom one.
  const auto put = [&](std::int64_t x, std::int64_t y, unsigned index) {
    if (x < width) out[(height - 1 - y) * width + x] = layout.Palette[index];
  };

  // The header check put this offset inside the file. Each step below keeps p at or before end, so
  // that end - p cannot wrap to a huge value.
  std::size_t p = layout.DataOffset;
  const std::size_t end = file.Size();
  std::int64_t x = 0;
  std::int64_t y = 0;
  while (y < height) {
    if (end - p < 2) Fail(TPictureFault::Truncated, "The run-length data ends before the end of the bitmap");
    const unsigned count = file.U8(p);
    const unsigned value = file.U8(p + 1);
    p += 2;
    if (count > 0) {
      // Limits the work to visible pixels: at x = 8 in a row of 10, a run of 5 paints 2. The inner
      // maximum covers an x already past the edge.
      const std::int64_t n = std::min<std::int64_t>(count, std::max<std::int64_t>(width - x, 0));
      // In RLE4 the byte holds two indices, the high one for even positions in the run and the low
      // one for odd positions.
      for (std::int64_t i = 0; i < n; ++i) put(x + i, y, four ? ((i & 1) != 0 ? value & 0x0F : value >> 4) : value);
      // Advances by the full count even when pixels were dropped; a run does not wrap, only the
      // end-of-line and delta codes change the row.
      x += count;
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (end - p < 2) Fail(TPictureFault::Truncated, "The run-length data ends inside a delta");
      x += file.U8(p);
      // A delta may carry y to the height or past it, which ends the loop as a normal finish.
      y += file.U8(p + 1);
      p += 2;
    } else {
      // The number of bytes in the run: 5 RLE4 pixels take 3 bytes, followed by one byte of
      // padding.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (end - p < bytes) Fail(TPictureFault::Truncated, "The run-length data ends inside an absolute run");
      for (unsigned i = 0; i < value; ++i) {
        const unsigned b = file.U8(p + (four ? i / 2 : i));
        put(x + i, y, four ? ((i & 1) != 0 ? b & 0x0F : b >> 4) : b);
      }
      x += value;
      // Skips the padding byte of an odd run, but never moves beyond the end if the file stops
      // just before it.
      p += std::min(bytes + (bytes & 1), end - p);
    }
  }
}

// ---- JPEG -----------------------------------------------------------------------------------------------------

struct TJpegErrorManager {
  jpeg_error_mgr Pub;  // first: libjpeg hands back a pointer to it
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// libjpeg's default ends the process; ours returns to RunJpeg with the message.
void JpegErrorExit(j_common_ptr info) {
  // The cast is valid because Pub is the first member. The message must be formatted before the
  // jump, since DecodeJpeg reads it afterwards.
  auto* manager = reinterpret_cast<TJpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->Message);
  // libjpeg requires that this handler does not return; the jump needs RunJpeg's frame to be still
  // active.
  std::longjmp(manager->Jump, 1);
}

// Warnings (such as data ending early, which libjpeg pads) are not printed anywhere.
void JpegOutputMessage(j_common_ptr) {}

// CMYK as Adobe writes it (inverted) when the Adobe marker says so, plain otherwise.
void CmykRow(const JSAMPLE* src, std::uint32_t* dst, std::size_t width, bool inverted) {
  for (std::size_t x = 0; x < width; ++x) {
    std::uint32_t c = src[4 * x];
    std::uint32_t m = src[4 * x + 1];
    std::uint32_t y = src[4 * x + 2];
    std::uint32_t k = src[4 * x + 3];
    // After this step 255 means no ink in either variant, so one formula serves both.
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // Each colour is its remaining light times that of black, rounded: 128 and 128 give (16384 +
    // 127) / 255 = 64.
    dst[x] = Rgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
  }
}

// Runs libjpeg from the first call to the last. This frame holds nothing with a destructor, so the jump from
// JpegErrorExit skips only libjpeg's own C frames; the answer is then false. A C++ exception (the size check,
// the target's allocation) leaves it in the ordinary way.
bool RunJpeg(jpeg_decompress_struct* info, TJpegErrorManager* error, const std::uint8_t* data, unsigned long size,
             TPixelTarget* target) {
  // Set before the first libjpeg call, as any of them may report an error. The jump comes back
  // here with a nonzero value, and no local changed since is read on that path.
  if (setjmp(error->Jump) != 0) return false;
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, size);
  jpeg_read_header(info, TRUE);
  // Done once the header is known and before decompression starts, so an oversized picture costs
  // neither libjpeg's working buffers nor the target's pixels.
  CheckPixelCount(info->image_width, info->image_height);
  const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but not into RGB, so CmykRow finishes those. Other pictures come
  // out as blue, green, red, alpha bytes, which on a little-endian machine are already the
  // target's 32-bit pixels.
  info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(info);

  const std::size_t width = info->output_width;
  std::uint32_t* pixels = target->Allocate(static_cast<std::int32_t>(info->output_width),
                                           static_cast<std::int32_t>(info->output_height));
  constexpr JDIMENSION Batch = 16;
  JSAMPARRAY cmykRows = nullptr;
  // Taken from libjpeg's image pool, so it needs no destructor here and is released by libjpeg
  // even after an error jump.
  if (cmyk) cmykRows = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                  info->output_width * 4, Batch);
  JSAMPROW rows[Batch];
  while (info->output_scanline < info->output_height) {
    const JDIMENSION first = info->output_scanline;
    const JDIMENSION n = std::min(Batch, info->output_height - first);
    for (JDIMENSION i = 0; i < n; ++i) {
      // CMYK rows go to the side buffer for conversion; other rows are decoded straight into the
      // target without a copy.
      rows[i] = cmyk ? cmykRows[i] : reinterpret_cast<JSAMPROW>(pixels + (first + i) * width);
    }
    // May deliver fewer rows than asked for, so only the rows read are converted and the loop
    // continues from output_scanline.
    const JDIMENSION read = jpeg_read_scanlines(info, rows, n);
    if (cmyk) {
      for (JDIMENSION i = 0; i < read; ++i) {
        CmykRow(cmykRows[i], pixels + (first + i) * width, width, info->saw_Adobe_marker != 0);
      }
    }
  }
  // Frees the image pool, and cmykRows with it, so it has to follow the last conversion.
  jpeg_finish_decompress(info);
  return true;
}

}  // namespace

std::uint32_t* TPixelImage::Allocate(std::int32_t width, std::int32_t height) {
  // Tested before the casts below, which would turn a negative size into a huge one.
  if (width < 0 || height < 0) Fail(TPictureFault::Invalid, "Negative picture size");
  CheckPixelCount(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  // Resized before the dimensions are set, so a failed allocation leaves the old width and height.
  // The returned pointer is valid until Pixels changes again.
  Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  Width = width;
  Height = height;
  return Pixels.data();
}

void DecodeBitmap(std::span<const std::uint8_t> data, TPixelTarget& target) {
  const TBytes file(data);
  const TBitmapLayout layout = ReadBitmapHeader(file);
  const bool rle = layout.Compression == BI_RLE8_ || layout.Compression == BI_RLE4_;
  // Uncompressed data is checked before memory is requested. Run-length data has no length known
  // in advance, so DecodeRle checks as it reads and may fail with the target partly filled.
  if (!rle) CheckRowsFit(file, layout);
  std::uint32_t* out = target.Allocate(layout.Width, layout.Height);
  if (rle) {
    DecodeRle(file, layout, out);
  } else {
    DecodeRows(file, layout, out);
  }
}

void DecodeJpeg(std::span<const std::uint8_t> file, TPixelTarget& target) {
  // jpeg_mem_src takes an unsigned long, which has 32 bits on Windows even in 64-bit builds.
  if (file.size() > ULONG_MAX) Fail(TPictureFault::TooLarge, "The JPEG file is too large");
  // Zeroed so that the guard below can run even if creation fails before libjpeg has set up its
  // memory manager.
  jpeg_decompress_struct info{};
  TJpegErrorManager error{};
  // The error manager must be in place before RunJpeg creates the decompressor, since creation
  // itself can report an error.
  info.err = jpeg_std_error(&error.Pub);
  error.Pub.error_exit = JpegErrorExit;
  error.Pub.output_message = JpegOutputMessage;
  // The guard lives in this frame, not in RunJpeg, because a longjmp out of libjpeg must not skip
  // a destructor. It cleans up after success, a libjpeg error and a C++ exception alike.
  struct TDestroy {
    jpeg_decompress_struct* Info;
    ~TDestroy() { jpeg_destroy_decompress(Info); }
  } destroy{&info};
  if (!RunJpeg(&info, &error, file.data(), static_cast<unsigned long>(file.size()), &target)) {
    Fail(TPictureFault::Decoder, std::string("JPEG: ") + error.Message);
  }
}

TPixelImage DecodeBitmap(std::span<const std::uint8_t> file) {
  TPixelImage image;
  // If decoding throws, the partly filled image is discarded with this frame.
  DecodeBitmap(file, image);
  return image;
}

TPixelImage DecodeJpeg(std::span<const std::uint8_t> file) {
  TPixelImage image;
  DecodeJpeg(file, image);
  return image;
}

// ---- Icons and metafiles --------------------------------------------------------------------------------------

TIconImage ChooseIconImage(std::span<const std::uint8_t> data) {
  const TBytes file(data);
  file.Need(0, 6, "icon header");
  if (file.U16(0) != 0 || file.U16(2) != 1 || file.U16(4) == 0) Fail(TPictureFault::Invalid, "Not an icon file");
  const unsigned count = file.U16(4);
  file.Need(6, count * 16u, "icon directory");
  TIconImage best;
  unsigned bestDepth = 0;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t at = 6 + i * 16u;
    // A size byte cannot hold 256, so 0 stands for it.
    const std::int32_t w = file.U8(at) == 0 ? 256 : file.U8(at);
    const std::int32_t h = file.U8(at + 1) == 0 ? 256 : file.U8(at + 1);
    unsigned depth = file.U16(at + 6);
    // Without a stated depth it is derived from the colour count: 16 colours give bit_width(15) =
    // 4, and a count of 0 is treated as 8 bits.
    if (depth == 0) depth = file.U8(at + 2) == 0 ? 8 : static_cast<unsigned>(std::bit_width(file.U8(at + 2) - 1u));
    const std::int64_t area = std::int64_t{w} * h;
    const std::int64_t bestArea = std::int64_t{best.Width} * best.Height;
    // The largest area wins, then the greater depth; on a full tie the earlier entry stays. The
    // first entry is always taken, as its area is at least 1 against 0.
    if (area > bestArea || (area == bestArea && depth > bestDepth)) {
      best = TIconImage{w, h, file.U32(at + 12), file.U32(at + 8)};
      bestDepth = depth;
    }
  }
  // Only the chosen entry's size and position are checked, so a damaged entry that was not chosen
  // does not reject the file.
  if (best.Size == 0) Fail(TPictureFault::Invalid, "The icon image is empty");
  file.Need(best.Offset, best.Size, "icon image");
  return best;
}

TPictureSize EnhancedMetafileSize(std::span<const std::uint8_t> data) {
  const TBytes file(data);
  file.Need(0, 88, "metafile header");
  if (file.U32(0) != 1 || file.U32(40) != 0x464D4520) Fail(TPictureFault::Invalid, "Not an enhanced metafile");
  if (file.U32(48) > file.Size()) Fail(TPictureFault::Truncated, "The file ends inside the metafile");
  // Subtracted in 64 bits, because two 32-bit edges can lie further apart than 32 bits can
  // express.
  const std::int64_t frameW = std::int64_t{file.I32(32)} - file.I32(24);
  const std::int64_t frameH = std::int64_t{file.I32(36)} - file.I32(28);
  const std::int32_t deviceW = file.I32(72);
  const std::int32_t deviceH = file.I32(76);
  const std::int32_t mmW = file.I32(80);
  const std::int32_t mmH = file.I32(84);
  // The device and millimetre values divide or scale below, so zero and negative ones are refused
  // first. An empty frame is allowed and gives size 0.
  if (frameW < 0 || frameH < 0 || deviceW <= 0 || deviceH <= 0 || mmW <= 0 || mmH <= 0) {
    Fail(TPictureFault::Invalid, "The metafile's frame or reference device is not valid");
  }
  // The frame is in hundredths of a millimetre: a width of 10000 on a device of 1920 pixels and
  // 500 mm gives 10000 * 1920 / 50000 = 384 pixels.
  const long double w = std::round(static_cast<long double>(frameW) * deviceW / (mmW * 100.0L));
  const long double h = std::round(static_cast<long double>(frameH) * deviceH / (mmH * 100.0L));
  // Must precede the casts, since converting a floating-point value that does not fit an integer
  // is undefined.
  if (w > INT32_MAX || h > INT32_MAX) Fail(TPictureFault::TooLarge, "The metafile is too large");
  CheckPixelCount(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
  return TPictureSize{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

TPlaceableMetafile ReadPlaceableMetafile(std::span<const std::uint8_t> data) {
  const TBytes file(data);
  constexpr std::size_t HeaderSize = 22;
  // Only the signature is required at first, so a short file of another kind is reported as
  // invalid and not as truncated.
  file.Need(0, 4, "metafile header");
  if (file.U32(0) != 0x9AC6CDD7u) Fail(TPictureFault::Invalid, "Not a placeable metafile");
  // The placeable header, then the metafile's own 18-byte header with its size in 16-bit words.
  file.Need(0, HeaderSize + 18, "metafile header");
  // The box edges are signed and may be negative; the units per inch are unsigned.
  TPlaceableMetafile result{file.I16(6), file.I16(8), file.I16(10), file.I16(12), file.U16(14), HeaderSize};
  // SizeAt divides by this value.
  if (result.Inch == 0) Fail(TPictureFault::Invalid, "The metafile has no unit");
  // The size is widened before doubling, as a large word count times 2 would not fit in 32 bits.
  file.Need(HeaderSize, std::uint64_t{file.U32(HeaderSize + 6)} * 2, "metafile");
  return result;
}

TPictureSize TPlaceableMetafile::SizeAt(std::int32_t pixelsPerInchX, std::int32_t pixelsPerInchY) const {
  const auto scale = [&](std::int32_t units, std::int32_t pixelsPerInch) {
    // Rounds to the nearest pixel, and takes the absolute extent so that a mirrored box still has
    // a positive size: 1000 units at 1440 per inch and 96 pixels per inch give (96000 + 720) /
    // 1440 = 67.
    return static_cast<std::int32_t>((std::int64_t{std::abs(units)} * pixelsPerInch + Inch / 2) / Inch);
  };
  return TPictureSize{scale(Right - Left, pixelsPerInchX), scale(Bottom - Top, pixelsPerInchY)};
}

// ---- Extensions -----------------------------------------------------------------------------------------------

TPictureFormats::TPictureFormats()
    : FEntries{{"bmp", TPictureFormat::Bitmap},           {"ico", TPictureFormat::Icon},
               {"wmf", TPictureFormat::Metafile},         {"emf", TPictureFormat::EnhancedMetafile},
               {"jpg", TPictureFormat::Jpeg},             {"jpeg", TPictureFormat::Jpeg}} {}

void TPictureFormats::Register(std::string_view extension, TPictureFormat format) {
  // Existing entries stay in the table; since ForPath searches from the end, a later registration
  // of the same extension takes precedence.
  FEntries.push_back(TEntry{std::string(extension), format});
}

TPictureFormat TPictureFormats::ForPath(std::string_view path) const {
  // The last dot after the last separator. A byte scan is enough for double-byte code pages: a dot is never
  // the second byte of a character, and a second byte that looks like a backslash can only stand in an
  // extension that is not plain ASCII, which none of the loader's is.
  std::size_t dot = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '.') {
      dot = i;
    } else if (c == '\\' || c == '/' || c == ':') {
      // A separator discards a dot found in a folder name, so "C:\v1.2\photo" has no extension,
      // while "a.b.jpg" yields "jpg".
      dot = std::string_view::npos;
    }
  }
  if (dot != std::string_view::npos) {
    const std::string_view extension = path.substr(dot + 1);
    for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it) {
      if (cinelle::platform::SameTextI(it->Extension, extension)) return it->Format;
    }
  }
  // The message shows the extension with its dot, or empty parentheses if the path has none.
  const std::string shown = dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
  Fail(TPictureFault::Unknown, "Unknown picture file extension (" + shown + ")");
}

TPictureFormats& PictureFormats() {
  // One table serves the whole process, so a registration affects every later lookup. The language
  // guards only its construction; calls to Register must not overlap other use of the table.
  static TPictureFormats formats;
  return formats;
}
