/*
 * Checks how a picture's format is chosen from its path and how the icon, enhanced metafile and
 * placeable metafile readers answer good and damaged input. The path tests ask a format table; the
 * reader tests build small files in memory, spoil a field or cut the end, and compare the size,
 * offset or fault that comes back. FaultOf turns a thrown EPictureError into a value, so that a
 * table of broken files can run in one loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/picture_decode.h"
#include "unit/picture/picture_fixtures.h"

namespace {

using picture_fixtures::MakeIco;
using picture_fixtures::PlaceableHeader;
using picture_fixtures::Put16;
using picture_fixtures::Put32;
using picture_fixtures::TBytes;

// Returns the fault of the EPictureError that the call throws. Without a throw it records a
// failure and returns System, which none of the tests here expects. An exception of another type
// passes through and gtest reports it.
template <typename F>
TPictureFault FaultOf(F&& call) {
  try {
    call();
  } catch (const EPictureError& e) {
    return e.Fault();
  }
  ADD_FAILURE() << "no failure";
  return TPictureFault::System;
}

// ---- Extensions -----------------------------------------------------------------------------------------------

struct ExtensionCase {
  const char* path;
  bool known;
  TPictureFormat format;
};

class PictureExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(PictureExtensionTest, FormatFromTheLastElementsExtension) {
  const ExtensionCase& c = GetParam();
  const TPictureFormats formats;
  if (c.known) {
    EXPECT_EQ(formats.ForPath(c.path), c.format) << c.path;
  } else {
    EXPECT_EQ(FaultOf([&] { formats.ForPath(c.path); }), TPictureFault::Unknown) << c.path;
  }
}

constexpr auto B = TPictureFormat::Bitmap;
INSTANTIATE_TEST_SUITE_P(
    Paths, PictureExtensionTest,
    testing::Values(ExtensionCase{"C:\\Pictures\\sea.bmp", true, B}, ExtensionCase{"C:\\Pictures\\SEA.BMP", true, B},
                    ExtensionCase{"a.Bmp", true, B}, ExtensionCase{".bmp", true, B},
                    ExtensionCase{"C:\\p\\a.ico", true, TPictureFormat::Icon},
                    ExtensionCase{"C:\\p\\a.WMF", true, TPictureFormat::Metafile},
                    ExtensionCase{"C:\\p\\a.Emf", true, TPictureFormat::EnhancedMetafile},
                    ExtensionCase{"C:\\p\\a.jpg", true, TPictureFormat::Jpeg},
                    ExtensionCase{"C:\\p\\a.JPEG", true, TPictureFormat::Jpeg},
                    ExtensionCase{"C:\\a.b.c\\photo.jpeg", true, TPictureFormat::Jpeg},
                    // A double-byte name whose second byte is a backslash (Shift-JIS "表").
                    ExtensionCase{"C:\\\x95\x5C.jpg", true, TPictureFormat::Jpeg},
                    ExtensionCase{"C:\\p\\a.gif", false, B}, ExtensionCase{"C:\\p\\a.png", false, B},
                    ExtensionCase{"C:\\p\\a.jpe", false, B}, ExtensionCase{"C:\\p\\a.bmpx", false, B},
                    ExtensionCase{"C:\\p\\a.bmp.txt", false, B}, ExtensionCase{"C:\\p\\a.", false, B},
                    ExtensionCase{"C:\\p\\bmp", false, B}, ExtensionCase{"C:\\p.bmp\\a", false, B},
                    ExtensionCase{"C:\\p.bmp\\", false, B}, ExtensionCase{"x.bmp:stream", false, B},
                    ExtensionCase{"", false, B},
                    // Known only once registered.
                    ExtensionCase{"C:\\p\\a.rle", false, B}, ExtensionCase{"C:\\p\\a.dib", false, B}));

TEST(PictureFormatsTest, RegisteredExtensionsAreBitmapsInAnyCase) {
  TPictureFormats formats;
  formats.Register("rle", TPictureFormat::Bitmap);
  formats.Register("dib", TPictureFormat::Bitmap);
  for (const char* path : {"a.rle", "a.RLE", "a.Dib", "C:\\x\\y.DIB"}) {
    EXPECT_EQ(formats.ForPath(path), TPictureFormat::Bitmap) << path;
  }
  EXPECT_EQ(formats.ForPath("a.jpg"), TPictureFormat::Jpeg);
  // A second registration of a known extension wins.
  formats.Register("JPG", TPictureFormat::Bitmap);
  EXPECT_EQ(formats.ForPath("a.jpg"), TPictureFormat::Bitmap);
}

TEST(PictureFormatsTest, UnknownExtensionIsNamedInTheMessage) {
  try {
    // FAIL leaves the test without throwing, so the handler below sees just the lookup's own
    // error.
    TPictureFormats().ForPath("C:\\p\\a.gif");
    FAIL();
  } catch (const EPictureError& e) {
    EXPECT_NE(std::string(e.what()).find(".gif"), std::string::npos) << e.what();
  }
}

// ---- Icons ----------------------------------------------------------------------------------------------------

TEST(IconFileTest, ChoosesTheLargestImage) {
  // The largest image stands in the middle, so that taking the first or the last entry fails.
  const TBytes file = MakeIco({{16, 16, 0xFF0000}, {48, 48, 0x00FF00}, {32, 32, 0x0000FF}});
  const TIconImage image = ChooseIconImage(file);
  EXPECT_EQ(image.Width, 48);
  EXPECT_EQ(image.Height, 48);
  // Its bytes are the second image's: its header gives width 48 and twice the height.
  ASSERT_LE(image.Offset + image.Size, file.size());
  // Offsets 4 and 8 are the low bytes of the width and height in a bitmap info header. The height
  // counts colour rows and mask rows, hence 2 x 48 = 96.
  EXPECT_EQ(file[image.Offset + 4], 48);
  EXPECT_EQ(file[image.Offset + 8], 96);
}

TEST(IconFileTest, WidthZeroMeans256) {
  // A directory entry has one byte for each side, so 256 is stored as 0. Read literally, the
  // second image would lose to the 32 x 32 one.
  const TIconImage image = ChooseIconImage(MakeIco({{32, 32, 0}, {256, 256, 0}}));
  EXPECT_EQ(image.Width, 256);
  EXPECT_EQ(image.Height, 256);
}

TEST(IconFileTest, DeeperImageWinsBetweenEqualSizes) {
  TBytes file = MakeIco({{32, 32, 0}, {32, 32, 0}});
  file[6 + 6] = 8;  // the first entry claims 8 bits
  const TIconImage image = ChooseIconImage(file);
  // The first image begins at 6 + 2 x 16 = 38. Both images have the same dimensions and so the
  // same length, which is why the chosen image's Size can be used for the first one's.
  EXPECT_EQ(image.Offset, 6u + 2 * 16 + (image.Size));  // the second image, after the first's bytes
}

TEST(IconFileTest, BrokenFiles) {
  const TBytes good = MakeIco({{16, 16, 0}});
  TBytes cursor = good;
  cursor[2] = 2;
  TBytes none = good;
  none[4] = 0;
  TBytes pastEnd = good;
  // The entry's byte count is a 32-bit little-endian number at offset 8; with both low bytes at
  // 0xFF it is at least 65535, more than this file holds.
  pastEnd[6 + 8] = 0xFF;  // bytes in the image
  pastEnd[6 + 9] = 0xFF;
  TBytes empty = good;
  std::fill(empty.begin() + 6 + 8, empty.begin() + 6 + 12, 0);
  // Both cuts fall inside the directory: 12 bytes hold the 6-byte header and 6 of the entry's 16,
  // and 4 bytes do not even hold the header. Wrong values are Invalid, data that ends too soon is
  // Truncated.
  const std::vector<std::tuple<const char*, TBytes, TPictureFault>> cases{
      {"cursor file", cursor, TPictureFault::Invalid},
      {"no images", none, TPictureFault::Invalid},
      {"empty image", empty, TPictureFault::Invalid},
      {"image past the end", pastEnd, TPictureFault::Truncated},
      {"directory cut", TBytes(good.begin(), good.begin() + 12), TPictureFault::Truncated},
      {"header cut", TBytes(good.begin(), good.begin() + 4), TPictureFault::Truncated},
  };
  for (const auto& [name, file, fault] : cases) {
    EXPECT_EQ(FaultOf([&] { ChooseIconImage(file); }), fault) << name;
  }
}

// ---- Metafiles ------------------------------------------------------------------------------------------------

struct TEmfHeader {
  std::int32_t Frame[4] = {0, 0, 10000, 5000};  // 100 mm x 50 mm
  std::int32_t Device[2] = {1024, 768};
  std::int32_t Millimetres[2] = {320, 240};
  std::uint32_t Bytes = 88;
  std::uint32_t Signature = 0x464D4520;
};

// Writes an enhanced metafile header with no further records. The fields come to 88 bytes, which
// agrees with the record size written second and with the default of Bytes.
TBytes MakeEmfHeader(const TEmfHeader& h) {
  TBytes b;
  Put32(b, 1);
  Put32(b, 88);
  for (int v : {0, 0, 319, 159}) Put32(b, static_cast<std::uint32_t>(v));
  for (int v : h.Frame) Put32(b, static_cast<std::uint32_t>(v));
  Put32(b, h.Signature);
  Put32(b, 0x10000);
  Put32(b, h.Bytes);
  Put32(b, 1);
  Put16(b, 1);
  Put16(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  for (int v : h.Device) Put32(b, static_cast<std::uint32_t>(v));
  for (int v : h.Millimetres) Put32(b, static_cast<std::uint32_t>(v));
  return b;
}

TEST(MetafileTest, EnhancedMetafileSizeFromFrameAndReferenceDevice) {
  // For the height, 5000 hundredths of a millimetre are 50 mm, and 768 pixels per 240 mm make that
  // 160 pixels.
  const TPictureSize size = EnhancedMetafileSize(MakeEmfHeader({}));
  EXPECT_EQ(size.Width, 320);  // 100 mm at 1024 pixels per 320 mm
  EXPECT_EQ(size.Height, 160);
}

TEST(MetafileTest, BrokenEnhancedMetafiles) {
  TEmfHeader longer;
  longer.Bytes = 89;
  TEmfHeader signature;
  signature.Signature = 0x20202020;
  TEmfHeader noMillimetres;
  noMillimetres.Millimetres[0] = 0;
  TEmfHeader reversed;
  reversed.Frame[0] = 20000;
  TEmfHeader huge;
  // At 3.2 pixels per millimetre this frame would be 64 million pixels a side.
  huge.Frame[2] = 2000000000;
  huge.Frame[3] = 2000000000;
  // The 87 zero bytes have no signature either, yet Truncated is expected: the length has to be
  // checked before the fields.
  const std::vector<std::tuple<const char*, TBytes, TPictureFault>> cases{
      {"more bytes declared than held", MakeEmfHeader(longer), TPictureFault::Truncated},
      {"no signature", MakeEmfHeader(signature), TPictureFault::Invalid},
      {"no millimetres", MakeEmfHeader(noMillimetres), TPictureFault::Invalid},
      {"frame right of its end", MakeEmfHeader(reversed), TPictureFault::Invalid},
      {"frame of 20 km", MakeEmfHeader(huge), TPictureFault::TooLarge},
      {"header cut", TBytes(87, 0), TPictureFault::Truncated},
  };
  for (const auto& [name, file, fault] : cases) {
    EXPECT_EQ(FaultOf([&] { EnhancedMetafileSize(file); }), fault) << name;
  }
}

// A placeable header, then a metafile of its 9-word header and the 3-word end record.
TBytes MakeWmf(TBytes header, std::uint32_t declaredWords = 12) {
  TBytes b = std::move(header);
  Put16(b, 1);
  Put16(b, 9);
  Put16(b, 0x300);
  // Counted in 16-bit words without the placeable header: 18 bytes of header and 6 of end record
  // make 24 bytes, or 12 words.
  Put32(b, declaredWords);
  Put16(b, 0);
  Put32(b, 3);
  Put16(b, 0);
  Put32(b, 3);
  Put16(b, 0);
  return b;
}

TEST(MetafileTest, PlaceableHeaderGivesSizeAtScreenResolution) {
  // 1440 units at 1440 per inch are one inch, 720 are half an inch. The horizontal and vertical
  // resolutions apply separately, as the 120 by 72 case shows.
  const TPlaceableMetafile wmf = ReadPlaceableMetafile(MakeWmf(PlaceableHeader(0, 0, 1440, 720, 1440)));
  EXPECT_EQ(wmf.Offset, 22u);
  EXPECT_EQ(wmf.SizeAt(96, 96).Width, 96);
  EXPECT_EQ(wmf.SizeAt(96, 96).Height, 48);
  EXPECT_EQ(wmf.SizeAt(120, 72).Width, 120);
  EXPECT_EQ(wmf.SizeAt(120, 72).Height, 36);
  // A box given bottom to top, in an odd unit: 100 units at 1000 per inch are 9.6 pixels.
  const TPlaceableMetafile flipped = ReadPlaceableMetafile(MakeWmf(PlaceableHeader(-50, 100, 50, 0, 1000)));
  // The 9.6 pixels are rounded, not cut to 9, and the reversed top and bottom still give a
  // positive height.
  EXPECT_EQ(flipped.SizeAt(96, 96).Width, 10);
  EXPECT_EQ(flipped.SizeAt(96, 96).Height, 10);
}

TEST(MetafileTest, BrokenWindowsMetafiles) {
  TBytes noKey = MakeWmf(PlaceableHeader(0, 0, 10, 10, 1440));
  noKey[0] = 0;
  // A unit of 0 would be a divisor. 13 words is one more than MakeWmf writes, and the last file
  // ends right after the placeable header, with no metafile header behind it.
  const std::vector<std::tuple<const char*, TBytes, TPictureFault>> cases{
      {"no placeable header", noKey, TPictureFault::Invalid},
      {"no unit", MakeWmf(PlaceableHeader(0, 0, 10, 10, 0)), TPictureFault::Invalid},
      {"more words declared than held", MakeWmf(PlaceableHeader(0, 0, 10, 10, 1440), 13), TPictureFault::Truncated},
      {"header cut", PlaceableHeader(0, 0, 10, 10, 1440), TPictureFault::Truncated},
  };
  for (const auto& [name, file, fault] : cases) {
    EXPECT_EQ(FaultOf([&] { ReadPlaceableMetafile(file); }), fault) << name;
  }
}

}  // namespace
