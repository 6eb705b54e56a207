/*
 * Encodes small pictures of flat vertical colour bands to JPEG in memory, decodes them and
 * compares pixels with the expected colours. The baseline file is then damaged, by a patched frame
 * header or a cut, to check which fault comes back and that no pixels are allocated for a refused
 * file. JpegCases feeds both the parameterised test and the damage tests, which pick their files
 * by index.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "picture/picture_decode.h"
#include "unit/picture/picture_fixtures.h"

namespace {

using picture_fixtures::Bands;
using picture_fixtures::EncodeJpeg;
using picture_fixtures::TBytes;
using picture_fixtures::TJpegFields;
using TBands = std::vector<std::vector<std::uint8_t>>;

// JPEG is lossy: a flat area comes back within a few steps in each channel.
testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    // A difference of exactly 4 still passes. The alpha below has to match exactly, since it does
    // not come from the compressed data.
    if (std::abs(a - e) > 4) return testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
  }
  if ((actual >> 24) != 0xFF) return testing::AssertionFailure() << std::hex << actual << " is not opaque";
  return testing::AssertionSuccess();
}

struct JpegCase {
  const char* name;
  TJpegFields entry;                       // without samples: they come from the bands
  TBands bands;                         // vertical bands, each a list of component values
  std::vector<std::uint32_t> expected;  // 0xAARRGGBB of each band
};

TJpegFields JpegOf(int width, int height, J_COLOR_SPACE input, int components) {
  TJpegFields s;
  s.Width = width;
  s.Height = height;
  s.Input = input;
  s.Components = components;
  return s;
}

// The samples are made from the entry's own size, so the buffer cannot disagree with Width and
// Height. The case itself is const, hence the copy.
TBytes Encode(const JpegCase& c) {
  TJpegFields entry = c.entry;
  entry.Samples = Bands(entry.Width, entry.Height, c.bands);
  return EncodeJpeg(entry);
}

// The order matters: Baseline takes element 0, and the cut test takes elements 0 and 1 as baseline
// and progressive.
std::vector<JpegCase> JpegCases() {
  // Bands 8 pixels wide meet at block edges; 40 rows are more than one batch of rows and not a multiple of 16.
  const TBands rgb{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const std::vector<std::uint32_t> rgbOut{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  // CMYK as Adobe writes it, inverted: 255 is no ink.
  const TBands cmyk{{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 128}, {255, 255, 255, 255}};
  // With inverted values a colour channel is its component times the fourth one over 255: the
  // third band gives 255 x 128 / 255 = 128, or 0x80.
  const std::vector<std::uint32_t> cmykOut{0xFFFF0000, 0xFF00FF00, 0xFF808080, 0xFFFFFFFF};

  JpegCase baseline{"baseline", JpegOf(32, 40, JCS_RGB, 3), rgb, rgbOut};
  JpegCase progressive{"progressive", JpegOf(32, 40, JCS_RGB, 3), rgb, rgbOut};
  progressive.entry.Progressive = true;
  JpegCase grey{"greyscale", JpegOf(32, 40, JCS_GRAYSCALE, 1), {{0}, {85}, {170}, {255}},
                {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}};
  JpegCase cmykCase{"CMYK", JpegOf(32, 40, JCS_CMYK, 4), cmyk, cmykOut};
  JpegCase ycck{"YCCK", JpegOf(32, 40, JCS_CMYK, 4), cmyk, cmykOut};
  // The input stays CMYK and just the stored colour space changes, so the expected colours are
  // those of the CMYK case.
  ycck.entry.Stored = JCS_YCCK;
  JpegCase odd{"4:2:0 of odd size", JpegOf(33, 17, JCS_RGB, 3), {{200, 100, 50}}, {0xFFC86432}};
  // 4:2:0 codes units of 16 x 16 pixels. 33 x 17 goes one pixel past them in both directions, so
  // the last column and row come from padded units.
  odd.entry.Subsampled = true;
  return {baseline, progressive, grey, cmykCase, ycck, odd};
}

class JpegDecodeTest : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegDecodeTest, BandsComeBackInTheirColours) {
  const JpegCase& c = GetParam();
  const TPixelImage image = DecodeJpeg(Encode(c));
  ASSERT_EQ(image.Width, c.entry.Width);
  ASSERT_EQ(image.Height, c.entry.Height);
  const int bandWidth = c.entry.Width / static_cast<int>(c.bands.size());
  for (std::size_t b = 0; b < c.bands.size(); ++b) {
    // The middle of the band, away from its edges: bands 8 pixels wide are read at x = 4, 12, 20
    // and 28. The rows include the first and the last, so rows left out at the end are noticed.
    const int x = static_cast<int>(b) * bandWidth + bandWidth / 2;
    for (int y : {0, c.entry.Height / 2, c.entry.Height - 1}) {
      EXPECT_TRUE(Near(image.Pixel(x, y), c.expected[b])) << c.name << " at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegDecodeTest, testing::ValuesIn(JpegCases()));

TBytes Baseline() { return Encode(JpegCases()[0]); }

// Where the first start-of-frame marker is: its precision follows at +4, the height and width (big-endian) at
// +5 and +7.
std::size_t FrameAt(const TBytes& file) {
  // Starts behind the two bytes of the start-of-image marker; the bound keeps the bytes up to i +
  // 8, which SetFrameSize writes, inside the file. 0xC0 marks a baseline frame, 0xC2 a progressive
  // one.
  for (std::size_t i = 2; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) return i;
  }
  ADD_FAILURE() << "no frame header";
  return 0;
}

// Changes just the declared size; the compressed data is still that of 32 x 40 pixels.
void SetFrameSize(TBytes& file, std::uint16_t width, std::uint16_t height) {
  const std::size_t i = FrameAt(file);
  file[i + 5] = static_cast<std::uint8_t>(height >> 8);
  file[i + 6] = static_cast<std::uint8_t>(height);
  file[i + 7] = static_cast<std::uint8_t>(width >> 8);
  file[i + 8] = static_cast<std::uint8_t>(width);
}

// Counts the allocations asked for and passes them on to a real image. Calls staying at 0 shows
// that a file was refused before memory was requested for its pixels.
class TCountingTarget final : public TPixelTarget {
 public:
  std::uint32_t* Allocate(std::int32_t width, std::int32_t height) override {
    ++Calls;
    return Image.Allocate(width, height);
  }
  int Calls = 0;
  TPixelImage Image;
};

TEST(JpegTest, CorruptFilesFailThroughTheErrorManager) {
  const TBytes good = Baseline();
  TBytes noWidth = good;
  SetFrameSize(noWidth, 0, 40);
  TBytes twelveBits = good;
  twelveBits[FrameAt(twelveBits) + 4] = 12;
  const std::vector<std::pair<const char*, TBytes>> files{
      {"empty file", {}},
      {"text", TBytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}},
      {"start of image, then nothing", {0xFF, 0xD8}},
      {"start of image, then garbage", {0xFF, 0xD8, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
      {"cut inside the header", TBytes(good.begin(), good.begin() + 60)},
      {"frame of width 0", noWidth},
      {"12-bit samples", twelveBits},
  };
  for (const auto& [name, file] : files) {
    TCountingTarget target;
    try {
      DecodeJpeg(file, target);
      ADD_FAILURE() << name << ": decoded";
    } catch (const EPictureError& e) {
      EXPECT_EQ(e.Fault(), TPictureFault::Decoder) << name << ": " << e.what();
    }
    EXPECT_EQ(target.Calls, 0) << name;
  }
}

TEST(JpegTest, FrameOver2To28PixelsRefusedBeforeAllocating) {
  // 16384 x 16384 is exactly 2^28 pixels, so one more row is the smallest excess at that width.
  // 65000 x 65000 = 4,225,000,000 does not fit a signed 32-bit product, though both sides are
  // within libjpeg's own limit of 65500.
  for (auto [width, height] : {std::pair<std::uint16_t, std::uint16_t>{65000, 65000}, {16384, 16385}}) {
    TBytes file = Baseline();
    SetFrameSize(file, width, height);
    TCountingTarget target;
    try {
      DecodeJpeg(file, target);
      ADD_FAILURE() << width << " x " << height << " decoded";
    } catch (const EPictureError& e) {
      EXPECT_EQ(e.Fault(), TPictureFault::TooLarge) << e.what();
    }
    EXPECT_EQ(target.Calls, 0);
  }
}

// libjpeg pads a scan that ends early and warns; the picture is shown with what arrived.
TEST(JpegTest, MissingEndOfImageStillDecodes) {
  TBytes file = Baseline();
  // 0xFF 0xD9 is the end-of-image marker; the two checks make sure that the cut below removes
  // exactly that.
  ASSERT_EQ(file[file.size() - 2], 0xFF);
  ASSERT_EQ(file[file.size() - 1], 0xD9);
  file.resize(file.size() - 2);
  const TPixelImage image = DecodeJpeg(file);
  EXPECT_TRUE(Near(image.Pixel(4, 39), 0xFFFF0000));
  EXPECT_TRUE(Near(image.Pixel(28, 39), 0xFFFFFFFF));
}

TEST(JpegTest, EveryCutFailsOrGivesTheWholeFrame) {
  for (std::size_t which : {0u, 1u}) {  // baseline, progressive
    const JpegCase c = JpegCases()[which];
    const TBytes file = Encode(c);
    int failed = 0;
    int decoded = 0;
    // Runs from the empty file to one byte short of the whole. An exception of a type other than
    // EPictureError would escape the handler and fail the test.
    for (std::size_t n = 0; n < file.size(); ++n) {
      const TBytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
      try {
        const TPixelImage image = DecodeJpeg(cut);
        ++decoded;
        EXPECT_EQ(image.Width, 32) << c.name << " cut to " << n;
        EXPECT_EQ(image.Height, 40) << c.name << " cut to " << n;
      } catch (const EPictureError&) {
        ++failed;
      }
    }
    // Cuts in the headers fail, cuts in the scans decode.
    EXPECT_GT(failed, 0) << c.name;
    EXPECT_GT(decoded, 0) << c.name;
  }
}

}  // namespace
