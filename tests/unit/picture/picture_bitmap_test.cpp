/*
 * Checks DecodeBitmap on bitmap files built in memory, for both the pixels it gives and the way it
 * refuses. A test fills a TBmpFields, MakeBmp turns it into file bytes, and the decoder either
 * returns an image, compared as opaque 0xAARRGGBB values with the top row first, or throws an
 * EPictureError whose fault is compared. Tables of cases drive the depth, run-length and size
 * tests. The run-length table also supplies the streams for the truncation fixtures, so the two
 * groups change together. Where it matters whether memory was asked for, the test passes a
 * TRecordingTarget instead of taking the returned image.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "picture/picture_decode.h"
#include "unit/picture/picture_fixtures.h"

namespace {

using picture_fixtures::MakeBmp;
using picture_fixtures::PackRows;
using picture_fixtures::TBmpFields;
using picture_fixtures::TBytes;
using TRows = std::vector<std::vector<std::uint32_t>>;

// Opaque black, expected for a zero colour and also for each pixel that a run-length stream skips.
constexpr std::uint32_t Black = 0xFF000000;

// Records what a decoder asks for, and gives memory only when told to.
class TRecordingTarget final : public TPixelTarget {
 public:
  // Unrelated to EPictureError, so a test can tell the target's refusal from a fault the decoder
  // found itself.
  struct TRefused {};
  explicit TRecordingTarget(bool give) : FGive(give) {}
  std::uint32_t* Allocate(std::int32_t width, std::int32_t height) override {
    // The call and its sizes are recorded before the throw, so a test can still read them after a
    // refusal.
    ++Calls;
    Width = width;
    Height = height;
    if (!FGive) throw TRefused{};
    return Image.Allocate(width, height);
  }
  int Calls = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TPixelImage Image;

 private:
  bool FGive;
};

// Turns the expected exception into a value to compare. Any other exception type passes through
// and fails the test. A file that decodes is reported here, and Unknown is returned only because
// the function must return something.
TPictureFault FaultOf(const TBytes& file) {
  try {
    DecodeBitmap(file);
  } catch (const EPictureError& e) {
    return e.Fault();
  }
  ADD_FAILURE() << "decoded without a failure";
  return TPictureFault::Unknown;
}

// ---- Every depth, bottom-up and top-down ----------------------------------------------------------------------

struct DepthCase {
  const char* name;
  std::uint16_t bits;
  // 0 is uncompressed and 3 means bit fields, whose masks come from the masks member.
  std::uint32_t compression;
  // Decides where MakeBmp puts the masks: after a 40-byte header, but inside a 124-byte one.
  std::uint32_t infoSize;
  // 0 stands for the full table of the depth, so palette must then hold 2^bits entries, such as 2
  // for 1 bit or 256 for 8 bits.
  std::uint32_t colorsUsed;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint32_t> masks;
  TRows values;                  // raw pixel values, top row first
  std::vector<std::uint32_t> expected;  // 0xAARRGGBB, top row first
};

// Builds the expected pixels of an indexed picture: the 0xRRGGBB entry with alpha FF added. The
// lookup is unchecked, so each value in rows must be below the palette's size.
std::vector<std::uint32_t> ThroughPalette(const TRows& rows, const std::vector<std::uint32_t>& palette) {
  std::vector<std::uint32_t> out;
  for (const auto& row : rows) {
    for (std::uint32_t v : row) out.push_back(0xFF000000 | palette[v]);
  }
  return out;
}

std::vector<DepthCase> DepthCases() {
  std::vector<DepthCase> cases;
  // 10 pixels cross a byte boundary; the row pads from 2 to 4 bytes.
  const std::vector<std::uint32_t> two{0x0000FF, 0xFFFF00};
  // The top row packs to 80 80 and the bottom row to 7F 40, each followed by two zero bytes.
  const TRows bits1{{1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 0, 1}};
  cases.push_back({"1 bit", 1, 0, 40, 0, two, {}, bits1, ThroughPalette(bits1, two)});
  // An odd width ends on a high nibble; a short colour table (3 entries used).
  const std::vector<std::uint32_t> three{0x102030, 0x405060, 0x708090};
  // The top row 0 1 2 packs to 01 20: the last low nibble is filler and must not become a fourth
  // pixel.
  const TRows bits4{{0, 1, 2}, {2, 1, 0}};
  cases.push_back({"4 bits, 3 colours used", 4, 0, 40, 3, three, {}, bits4, ThroughPalette(bits4, three)});
  std::vector<std::uint32_t> full(256);
  // Entry i is the grey with i in all three channels, so index 7 must come out as 0xFF070707 and a
  // wrong index shows in the result.
  for (std::uint32_t i = 0; i < 256; ++i) full[i] = i * 0x010101;
  const TRows bits8{{0, 255, 7, 128, 9}, {1, 2, 3, 4, 5}, {250, 251, 252, 253, 254}};
  cases.push_back({"8 bits", 8, 0, 40, 0, full, {}, bits8, ThroughPalette(bits8, full)});
  // Five-bit channels must widen to the full 0 to 255 range. 0x4210 holds 16 in each channel, and
  // 16 * 255 / 31 rounds to 132, or 0x84; a plain shift by 3 would give 0x80 and turn white into
  // 0xF8F8F8.
  cases.push_back({"16 bits 5-5-5", 16, 0, 40, 0, {}, {},
                   {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x0000, 0x4210}},
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, Black, 0xFF848484}});
  // Green has six bits here: 0x0400 is green 32, and 32 * 255 / 63 rounds to 130, or 0x82. 0x0001
  // is blue 1 of 31, which becomes 8.
  cases.push_back({"16 bits 5-6-5 bit fields", 16, 3, 40, 0, {}, {0xF800, 0x07E0, 0x001F},
                   {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0400, 0x0001}},
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF008200, 0xFF000008}});
  cases.push_back({"24 bits", 24, 0, 40, 0, {}, {}, {{0x123456, 0xABCDEF, 0x000001}, {0xFF0000, 0x00FF00, 0x0000FF}},
                   {0xFF123456, 0xFFABCDEF, 0xFF000001, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}});
  // The fourth byte of a plain 32-bit pixel is not alpha: every pixel is opaque.
  cases.push_back({"32 bits", 32, 0, 40, 0, {}, {}, {{0x00123456, 0x80ABCDEF}, {0xFF000000, 0x00FFFFFF}},
                   {0xFF123456, 0xFFABCDEF, Black, 0xFFFFFFFF}});
  // The red mask covers the lowest byte, so 0x00332211 has red 11, green 22 and blue 33. Reading
  // it as a plain 32-bit pixel would swap red and blue.
  cases.push_back({"32 bits, fields in R, G, B byte order", 32, 3, 40, 0, {}, {0x000000FF, 0x0000FF00, 0x00FF0000},
                   {{0x00332211, 0x000000FF}}, {0xFF112233, 0xFFFF0000}});
  // The masks use the top three bytes, so blue reaches bit 31: 0xFF000000 must give full blue, not
  // opaque black.
  cases.push_back({"32 bits, fields inside a version 5 header", 32, 3, 124, 0, {}, {0x0000FF00, 0x00FF0000, 0xFF000000},
                   {{0x33221100, 0xFF000000}}, {0xFF112233, 0xFF0000FF}});
  return cases;
}

class BitmapDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(BitmapDepthTest, DecodesBottomUpAndTopDownAlike) {
  const DepthCase& c = GetParam();
  const std::int32_t width = static_cast<std::int32_t>(c.values.front().size());
  const std::int32_t height = static_cast<std::int32_t>(c.values.size());
  // Both passes expect the same pixels. Only the sign of the stored height and the row order in
  // the data differ, and the decoded height must be positive in both.
  for (bool topDown : {false, true}) {
    TBmpFields s;
    s.Width = width;
    s.Height = topDown ? -height : height;
    s.Bits = c.bits;
    s.Compression = c.compression;
    s.InfoSize = c.infoSize;
    s.ColorsUsed = c.colorsUsed;
    s.Palette = c.palette;
    s.Masks = c.masks;
    s.Data = PackRows(c.bits, c.values, topDown);
    const TPixelImage image = DecodeBitmap(MakeBmp(s));
    EXPECT_EQ(image.Width, width) << c.name;
    EXPECT_EQ(image.Height, height) << c.name;
    EXPECT_EQ(image.Pixels, c.expected) << c.name << (topDown ? ", top-down" : ", bottom-up");
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDepthTest, testing::ValuesIn(DepthCases()));

TEST(BitmapTest, CoreHeaderWithThreeByteColourTable) {
  TBmpFields s;
  s.InfoSize = 12;
  s.Width = 2;
  s.Height = 2;
  s.Bits = 8;
  // A core header has no field for the number of colours, so all 256 entries are written.
  s.Palette.assign(256, 0);
  s.Palette[1] = 0x0A0B0C;
  // With three bytes an entry, index 200 starts at byte 600 of the table. A decoder stepping by
  // four would look at byte 800, past the 768 bytes of the table.
  s.Palette[200] = 0xC0FFEE;
  s.Data = PackRows(8, {{1, 200}, {200, 0}}, false);
  const TPixelImage image = DecodeBitmap(MakeBmp(s));
  EXPECT_EQ(image.Pixels, (std::vector<std::uint32_t>{0xFF0A0B0C, 0xFFC0FFEE, 0xFFC0FFEE, Black}));
}

// ---- Run-length streams ---------------------------------------------------------------------------------------

struct RleCase {
  const char* name;
  std::uint16_t bits;
  std::uint32_t compression;
  std::int32_t width;
  std::vector<const char*> picture;  // top row first: a hex digit is a palette index, '.' a skipped pixel
  // Raw run-length codes, bottom row first, the reverse of the order in picture.
  TBytes stream;
};

// Sixteen distinct colours, from 0x000F11 for index 0 to 0xF00011 for index 15. Blue is 0x11 in
// each, so none of them equals the black of a skipped pixel.
std::vector<std::uint32_t> Palette16() {
  std::vector<std::uint32_t> palette(16);
  for (std::uint32_t i = 0; i < 16; ++i) palette[i] = 0x100000 * i + 0x000100 * (15 - i) + 0x11;
  return palette;
}

// FixtureRle8 takes entry 0 and FixtureRle4 entry 1 by position, with the picture sizes 6 x 4 and
// 6 x 3 written out there. Keep those two in place, and keep their streams ending in 00 01, or the
// truncation test loses its footing.
std::vector<RleCase> RleCases() {
  return {
      {"RLE8: run, padded absolute run, line end, delta, clipped run",
       8,
       1,
       6,
       {"444444", ".....3", "22....", "111234"},
       {
           0x03, 0x01,                          // bottom row: three of 1
           0x00, 0x03, 0x02, 0x03, 0x04, 0x00,  // absolute 2 3 4, padded to 16 bits
           0x00, 0x00,                          // end of line
           0x02, 0x02,                          // second row: two of 2
           0x00, 0x02, 0x03, 0x01,              // delta 3 right, 1 up: (5, 2)
           0x01, 0x03,                          // one 3
           0x00, 0x00,                          // end of line: top row
           0x08, 0x04,                          // eight of 4, cut at the right edge
           0x00, 0x01,                          // end of bitmap
       }},
      {"RLE4: alternating run, odd absolute run with padding, delta",
       4,
       2,
       6,
       {".....6", "34534.", "121212"},
       {
           0x06, 0x12,                          // 1 2 1 2 1 2
           0x00, 0x00,                          // end of line
           0x00, 0x05, 0x34, 0x53, 0x40, 0x00,  // absolute 3 4 5 3 4: three bytes, padded
           0x00, 0x02, 0x00, 0x01,              // delta 0 right, 1 up: (5, 2)
           0x01, 0x60,                          // one 6
           0x00, 0x01,                          // end of bitmap
       }},
      {"RLE8: end of bitmap early leaves the rest black",
       8,
       1,
       3,
       {"...", "...", "12."},
       {0x01, 0x01, 0x01, 0x02, 0x00, 0x01}},
      {"RLE8: the stream may end once the last row is complete",
       8,
       1,
       2,
       {"22", "11"},
       {0x02, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0x00}},
  };
}

class BitmapRleTest : public testing::TestWithParam<RleCase> {};

TEST_P(BitmapRleTest, StreamGivesPicture) {
  const RleCase& c = GetParam();
  TBmpFields s;
  s.Width = c.width;
  s.Height = static_cast<std::int32_t>(c.picture.size());
  s.Bits = c.bits;
  s.Compression = c.compression;
  s.Palette = Palette16();
  s.Palette.resize(std::size_t{1} << c.bits, 0x777777);  // index 0 is not black: skipped pixels must be
  s.Data = c.stream;
  const TPixelImage image = DecodeBitmap(MakeBmp(s));
  std::vector<std::uint32_t> expected;
  for (const char* row : c.picture) {
    for (const char* p = row; *p != 0; ++p) {
      // One character at a time goes to stoul, in base 16, so "12" is index 1 and then index 2,
      // not 0x12.
      expected.push_back(*p == '.' ? Black : 0xFF000000 | s.Palette[std::stoul(std::string(1, *p), nullptr, 16)]);
    }
  }
  EXPECT_EQ(image.Pixels, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Streams, BitmapRleTest, testing::ValuesIn(RleCases()));

// ---- Truncated files and sizes that do not fit -----------------------------------------------------------------

TBytes Fixture24() { return picture_fixtures::MakeBmp24({{0x010203, 0x040506, 0x070809, 0x0A0B0C}, {1, 2, 3, 4}}); }

TBytes FixtureRle8() {
  TBmpFields s;
  s.Width = 6;
  s.Height = 4;
  s.Bits = 8;
  s.Compression = 1;
  // The table has 16 entries although 8 bits allow 256, so the count must be stated; 0 would
  // announce a full table.
  s.ColorsUsed = 16;
  s.Palette = Palette16();
  s.Data = RleCases()[0].stream;
  return MakeBmp(s);
}

TBytes FixtureRle4() {
  TBmpFields s;
  s.Width = 6;
  s.Height = 3;
  s.Bits = 4;
  s.Compression = 2;
  // ColorsUsed stays 0, which at 4 bits means the 16 entries given here.
  s.Palette = Palette16();
  s.Data = RleCases()[1].stream;
  return MakeBmp(s);
}

TBytes Fixture1Bit() {
  TBmpFields s;
  s.Width = 32;
  s.Height = 2;
  s.Bits = 1;
  s.Palette = {0x000000, 0xFFFFFF};
  // 32 pixels of one bit fill exactly 4 bytes, so two rows take these 8 bytes with no padding.
  s.Data = TBytes(8, 0xA5);
  return MakeBmp(s);
}

TEST(BitmapTest, EveryCutOfAFileFails) {
  // Rows of these fixtures have no padding, and the RLE streams end with their end-of-bitmap code: every byte
  // is needed.
  const std::vector<std::pair<const char*, TBytes>> fixtures{
      {"24 bits", Fixture24()}, {"1 bit", Fixture1Bit()}, {"RLE8", FixtureRle8()}, {"RLE4", FixtureRle4()}};
  for (const auto& [name, file] : fixtures) {
    // The whole file must decode first; otherwise the cuts below could fail for a reason that has
    // nothing to do with their length.
    ASSERT_NO_THROW(DecodeBitmap(file)) << name;
    for (std::size_t n = 0; n < file.size(); ++n) {
      const TBytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
      // Only the exception type is checked, because a cut can land in the headers, the colour
      // table or the pixels, from an empty file up to one byte short.
      EXPECT_THROW(DecodeBitmap(cut), EPictureError) << name << " cut to " << n << " bytes";
    }
  }
}

TEST(BitmapTest, LastRowMayLackItsPadding) {
  TBytes file = picture_fixtures::MakeBmp24({{0x112233}});  // 3 bytes of pixel and 1 of padding
  // The size fields in the headers still count the removed byte, so this also requires the decoder
  // to accept a file one byte shorter than it claims.
  file.pop_back();
  const TPixelImage image = DecodeBitmap(file);
  EXPECT_EQ(image.Pixel(0, 0), 0xFF112233u);
  // Pixels are stored blue, green, red, so this drops the red byte of the only pixel.
  file.pop_back();
  EXPECT_EQ(FaultOf(file), TPictureFault::Truncated);
}

struct SizeCase {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  std::uint16_t bits;
  std::uint32_t compression;
  TPictureFault fault;
};

class BitmapSizeTest : public testing::TestWithParam<SizeCase> {};

// The header is refused before the decoder asks for memory.
TEST_P(BitmapSizeTest, RefusedBeforeAllocating) {
  const SizeCase& c = GetParam();
  TBmpFields s;
  s.Width = c.width;
  s.Height = c.height;
  s.Bits = c.bits;
  s.Compression = c.compression;
  // A full colour table, so that an indexed case is refused for its size and not for missing
  // colours.
  if (c.bits <= 8) s.Palette.assign(std::size_t{1} << c.bits, 0x808080);
  s.Data = {0x00, 0x01, 0x00, 0x00};  // an end-of-bitmap code, or four bytes of pixels
  // This target would give memory, so a decoder that asks too early shows up in Calls.
  TRecordingTarget target(true);
  try {
    DecodeBitmap(MakeBmp(s), target);
    ADD_FAILURE() << c.name << ": decoded";
  } catch (const EPictureError& e) {
    EXPECT_EQ(e.Fault(), c.fault) << c.name << ": " << e.what();
  }
  EXPECT_EQ(target.Calls, 0) << c.name;
}

// 16384 x 16384 is exactly 2^28 pixels and passes the limit, so with four bytes of data it is
// Truncated; one more row or column is TooLarge. The 24-bit case over the limit is short of data
// too, so the limit has to be tested first. INT32_MIN has no positive counterpart in 32 bits, and
// the largest width times height needs about 62 bits, so the sizes need wider arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Headers, BitmapSizeTest,
    testing::Values(SizeCase{"RLE8 one pixel over 2^28", 16385, 16384, 8, 1, TPictureFault::TooLarge},
                    SizeCase{"24 bits one row over 2^28", 16384, 16385, 24, 0, TPictureFault::TooLarge},
                    SizeCase{"widest top-down height", 1, INT32_MIN, 24, 0, TPictureFault::TooLarge},
                    SizeCase{"largest width and height", INT32_MAX, INT32_MAX, 1, 0, TPictureFault::TooLarge},
                    SizeCase{"1000 x 1000 in four bytes", 1000, 1000, 24, 0, TPictureFault::Truncated},
                    SizeCase{"exactly 2^28 in four bytes", 16384, 16384, 32, 0, TPictureFault::Truncated},
                    SizeCase{"two rows of 32 bits in four bytes", 1, 2, 32, 0, TPictureFault::Truncated},
                    SizeCase{"no width", 0, 10, 24, 0, TPictureFault::Invalid},
                    SizeCase{"negative width", -5, 10, 24, 0, TPictureFault::Invalid},
                    SizeCase{"no height", 10, 0, 24, 0, TPictureFault::Invalid}));

TEST(BitmapTest, RunLengthPictureOfExactly2To28PixelsIsAccepted) {
  TBmpFields s;
  s.Width = 16384;
  s.Height = 16384;
  s.Bits = 8;
  s.Compression = 1;
  s.ColorsUsed = 1;
  s.Palette = {0x808080};
  // A lone end-of-bitmap code is a complete stream, so the short data is no ground for refusing a
  // run-length picture of this size.
  s.Data = {0x00, 0x01};
  TRecordingTarget target(false);  // refuses, so that nothing of that size is made
  // TRefused coming out shows that the header was accepted and that the decoder lets the target's
  // exception through. The image itself would take 2^28 * 4 bytes, or 1 GiB.
  EXPECT_THROW(DecodeBitmap(MakeBmp(s), target), TRecordingTarget::TRefused);
  EXPECT_EQ(target.Width, 16384);
  EXPECT_EQ(target.Height, 16384);
}

TEST(BitmapTest, CutsInsideRunLengthCodes) {
  TBmpFields s;
  s.Width = 4;
  s.Height = 2;
  s.Bits = 8;
  s.Compression = 1;
  s.Palette = {0x000000, 0xFFFFFF};
  // The first stream announces four pixels and brings two; the second has only one of the two
  // delta offsets. The third fills and closes the bottom row of two, unlike the accepted stream in
  // RleCases, which stops after its top row.
  const std::vector<std::pair<const char*, TBytes>> streams{
      {"absolute run past the end", {0x00, 0x04, 0x01, 0x01}},
      {"delta without its offsets", {0x00, 0x02, 0x01}},
      {"no end of bitmap, rows left", {0x04, 0x01, 0x00, 0x00}},
  };
  for (const auto& [name, stream] : streams) {
    s.Data = stream;
    EXPECT_EQ(FaultOf(MakeBmp(s)), TPictureFault::Truncated) << name;
  }
}

// ---- Headers no decoder takes ----------------------------------------------------------------------------------

TEST(BitmapTest, InvalidHeaders) {
  // Starts from a valid 2 x 2 picture of 8 bits, with two rows padded to 4 bytes, and applies one
  // change, so each file is wrong in the way its name says.
  const auto with = [](auto change) {
    TBmpFields s;
    s.Width = 2;
    s.Height = 2;
    s.Bits = 8;
    s.Palette.assign(256, 0);
    s.Data = TBytes(8, 0);
    change(s);
    return MakeBmp(s);
  };
  // Switches to bit fields (compression 3) with the given depth and masks.
  const auto fields = [](TBmpFields& s, std::uint16_t bits, std::vector<std::uint32_t> masks) {
    s.Bits = bits;
    s.Compression = 3;
    s.Masks = std::move(masks);
  };
  TBytes notBm = with([](TBmpFields&) {});
  // MakeBmp writes the signature itself, so it can only be spoiled in the finished file.
  notBm[0] = 'X';
  TBytes oddHeader = with([](TBmpFields&) {});
  // Byte 14, just after the file header, is the low byte of the info header's size. The rest of
  // the file stays laid out for 40.
  oddHeader[14] = 41;
  // 0xF00F has two separate runs of bits, and 0x1F0000 lies wholly above a 16-bit pixel. The
  // 24-bit picture with bit fields would need 16 bytes of data and has 8, so Invalid must be
  // decided before the data length is judged.
  const std::vector<std::pair<const char*, TBytes>> files{
      {"no BM signature", notBm},
      {"header size 41", oddHeader},
      {"2 bits", with([](TBmpFields& s) { s.Bits = 2; })},
      {"RLE8 of 24 bits", with([](TBmpFields& s) { s.Bits = 24; s.Compression = 1; })},
      {"RLE4 of 8 bits", with([](TBmpFields& s) { s.Compression = 2; })},
      {"top-down RLE8", with([](TBmpFields& s) { s.Height = -2; s.Compression = 1; })},
      {"bit fields on 24 bits", with([&](TBmpFields& s) { fields(s, 24, {0xFF0000, 0xFF00, 0xFF}); })},
      {"mask not one run of bits", with([&](TBmpFields& s) { fields(s, 16, {0xF00F, 0x07E0, 0x001F}); })},
      {"mask wider than 16 bits", with([&](TBmpFields& s) { fields(s, 16, {0x1F0000, 0x07E0, 0x001F}); })},
      {"embedded JPEG", with([](TBmpFields& s) { s.Compression = 4; })},
      {"16 bits in a core header", with([](TBmpFields& s) { s.InfoSize = 12; s.Bits = 16; s.Palette.clear(); })},
  };
  for (const auto& [name, file] : files) EXPECT_EQ(FaultOf(file), TPictureFault::Invalid) << name;
}

}  // namespace
