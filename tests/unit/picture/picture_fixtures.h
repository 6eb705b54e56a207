#pragma once
// Picture files made in memory for the decoder and loader tests: bitmaps byte by byte, JPEG through libjpeg's
// own compressor.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace picture_fixtures {

using TBytes = std::vector<std::uint8_t>;

inline void Put16(TBytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(TBytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

struct TBmpFields {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // negative: top-down
  std::uint16_t Bits = 24;
  std::uint32_t Compression = 0;
  std::uint32_t InfoSize = 40;  // 12 (core), 40, 108 or 124
  std::uint32_t ColorsUsed = 0;
  std::vector<std::uint32_t> Palette;  // 0xRRGGBB
  std::vector<std::uint32_t> Masks;    // red, green, blue
  TBytes Data;                         // the pixel data as the file holds it
};

// File header, info header, masks (after a 40-byte header, inside a larger one), colour table, pixel data.
inline TBytes MakeBmp(const TBmpFields& s) {
  TBytes info;
  Put32(info, s.InfoSize);
  if (s.InfoSize == 12) {
    Put16(info, static_cast<std::uint32_t>(s.Width));
    Put16(info, static_cast<std::uint32_t>(s.Height));
    Put16(info, 1);
    Put16(info, s.Bits);
  } else {
    Put32(info, static_cast<std::uint32_t>(s.Width));
    Put32(info, static_cast<std::uint32_t>(s.Height));
    Put16(info, 1);
    Put16(info, s.Bits);
    Put32(info, s.Compression);
    Put32(info, static_cast<std::uint32_t>(s.Data.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, s.ColorsUsed);
    Put32(info, 0);
    if (s.InfoSize == 40) {
      for (std::uint32_t m : s.Masks) Put32(info, m);
    } else {
      for (std::size_t i = 0; i < 4; ++i) Put32(info, i < s.Masks.size() ? s.Masks[i] : 0);
      info.resize(s.InfoSize, 0);
    }
  }
  for (std::uint32_t c : s.Palette) {
    info.push_back(static_cast<std::uint8_t>(c));
    info.push_back(static_cast<std::uint8_t>(c >> 8));
    info.push_back(static_cast<std::uint8_t>(c >> 16));
    if (s.InfoSize != 12) info.push_back(0);
  }
  TBytes file{'B', 'M'};
  const std::uint32_t offBits = static_cast<std::uint32_t>(14 + info.size());
  Put32(file, static_cast<std::uint32_t>(offBits + s.Data.size()));
  Put32(file, 0);
  Put32(file, offBits);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), s.Data.begin(), s.Data.end());
  return file;
}

// Rows of pixel values, top row first, packed as an uncompressed bitmap stores them: indices from the high bits
// of a byte, 16 and 32 bits little-endian, 24 bits as blue, green, red of 0xRRGGBB; rows padded to 32 bits and
// written from the bottom unless topDown.
inline TBytes PackRows(unsigned bits, const std::vector<std::vector<std::uint32_t>>& rows, bool topDown) {
  TBytes out;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const auto& row = rows[topDown ? n : rows.size() - 1 - n];
    TBytes line;
    unsigned acc = 0;
    unsigned used = 0;
    for (std::uint32_t v : row) {
      if (bits < 8) {
        acc = (acc << bits) | v;
        used += bits;
        if (used == 8) {
          line.push_back(static_cast<std::uint8_t>(acc));
          acc = used = 0;
        }
      } else if (bits == 8) {
        line.push_back(static_cast<std::uint8_t>(v));
      } else if (bits == 16) {
        Put16(line, v);
      } else if (bits == 24) {
        line.push_back(static_cast<std::uint8_t>(v));
        line.push_back(static_cast<std::uint8_t>(v >> 8));
        line.push_back(static_cast<std::uint8_t>(v >> 16));
      } else {
        Put32(line, v);
      }
    }
    if (used > 0) line.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
    while (line.size() % 4 != 0) line.push_back(0);
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// A 24-bit bitmap from 0xRRGGBB values, top row first.
inline TBytes MakeBmp24(const std::vector<std::vector<std::uint32_t>>& rows) {
  TBmpFields s;
  s.Width = static_cast<std::int32_t>(rows.front().size());
  s.Height = static_cast<std::int32_t>(rows.size());
  s.Data = PackRows(24, rows, false);
  return MakeBmp(s);
}

// An icon file of 32-bit images, each one colour (0xRRGGBB, opaque) with an empty mask.
struct TIconFields {
  int Width = 0;  // up to 256
  int Height = 0;
  std::uint32_t Colour = 0;
};

inline TBytes MakeIco(const std::vector<TIconFields>& images) {
  TBytes file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<std::uint32_t>(images.size()));
  std::vector<TBytes> bodies;
  for (const TIconFields& i : images) {
    TBytes body;
    const std::uint32_t maskStride = static_cast<std::uint32_t>((i.Width + 31) / 32 * 4);
    Put32(body, 40);
    Put32(body, static_cast<std::uint32_t>(i.Width));
    Put32(body, static_cast<std::uint32_t>(2 * i.Height));
    Put16(body, 1);
    Put16(body, 32);
    Put32(body, 0);
    Put32(body, static_cast<std::uint32_t>(i.Width * i.Height * 4) + maskStride * static_cast<std::uint32_t>(i.Height));
    for (int k = 0; k < 4; ++k) Put32(body, 0);
    for (int p = 0; p < i.Width * i.Height; ++p) Put32(body, 0xFF000000 | i.Colour);
    body.resize(body.size() + maskStride * static_cast<std::uint32_t>(i.Height), 0);
    bodies.push_back(body);
  }
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t n = 0; n < images.size(); ++n) {
    file.push_back(static_cast<std::uint8_t>(images[n].Width == 256 ? 0 : images[n].Width));
    file.push_back(static_cast<std::uint8_t>(images[n].Height == 256 ? 0 : images[n].Height));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(bodies[n].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(bodies[n].size());
  }
  for (const TBytes& body : bodies) file.insert(file.end(), body.begin(), body.end());
  return file;
}

// The 22-byte placeable header before a Windows metafile.
inline TBytes PlaceableHeader(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                              std::uint16_t inch) {
  TBytes h;
  Put32(h, 0x9AC6CDD7u);
  Put16(h, 0);
  Put16(h, static_cast<std::uint16_t>(left));
  Put16(h, static_cast<std::uint16_t>(top));
  Put16(h, static_cast<std::uint16_t>(right));
  Put16(h, static_cast<std::uint16_t>(bottom));
  Put16(h, inch);
  Put32(h, 0);
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(h[i] | (h[i + 1] << 8));
  Put16(h, sum);
  return h;
}

struct TJpegFields {
  int Width = 0;
  int Height = 0;
  J_COLOR_SPACE Input = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
  int Components = 3;
  J_COLOR_SPACE Stored = JCS_UNKNOWN;  // JCS_UNKNOWN: libjpeg's default for the input
  bool Progressive = false;
  bool Subsampled = false;  // 4:2:0 instead of full-resolution colour
  std::vector<std::uint8_t> Samples;  // Width × Height × Components, top row first
};

inline TBytes EncodeJpeg(const TJpegFields& s) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(s.Width);
  info.image_height = static_cast<JDIMENSION>(s.Height);
  info.input_components = s.Components;
  info.in_color_space = s.Input;
  jpeg_set_defaults(&info);
  if (s.Stored != JCS_UNKNOWN) jpeg_set_colorspace(&info, s.Stored);
  jpeg_set_quality(&info, 100, TRUE);
  for (int c = 0; c < info.num_components; ++c) {
    const bool half = s.Subsampled && c == 0;
    info.comp_info[c].h_samp_factor = half ? 2 : 1;
    info.comp_info[c].v_samp_factor = half ? 2 : 1;
  }
  if (s.Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> samples = s.Samples;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = samples.data() + static_cast<std::size_t>(info.next_scanline) * s.Width * s.Components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  TBytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Samples of a picture of vertical bands, each band a list of component values.
inline std::vector<std::uint8_t> Bands(int width, int height, const std::vector<std::vector<std::uint8_t>>& bands) {
  std::vector<std::uint8_t> samples;
  const int bandWidth = width / static_cast<int>(bands.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& band = bands[static_cast<std::size_t>(x / bandWidth)];
      samples.insert(samples.end(), band.begin(), band.end());
    }
  }
  return samples;
}

}  // namespace picture_fixtures
