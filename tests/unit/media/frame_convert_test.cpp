/*
 * Checks how a frame's layout is worked out from the size of its buffer and how the pixels then
 * become a 32-bit picture of the size asked. The tests paint frames whose four quadrants differ in
 * colour, store them as NV12 or RGB32 with foreign colours around the picture, and look at the
 * result in the quadrants' middles and corners. FitLayout comes first, since its completed layout
 * is what ConvertFrame works from. Colours are compared with a tolerance, because the trip through
 * YUV rounds and scaling blends.
 */
#include "media/frame_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TRgb = std::array<int, 3>;

// Fully saturated colours, so that swapped channels or a misplaced quadrant miss by far more than
// the tolerance.
constexpr TRgb kRed{255, 0, 0}, kLime{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kWhite{255, 255, 255};

// The YUV bytes of an RGB colour under the given conversion, from its defining weights.
std::array<std::uint8_t, 3> Yuv(TRgb rgb, TYuvColours colours) {
  // Only the red and blue weights are kept; green takes the rest, here 1 - 0.299 - 0.114 = 0.587,
  // so that white comes to exactly full brightness.
  double kr = 0.299, kb = 0.114;
  if (colours == ycBt709 || colours == ycBt709Full) kr = 0.2126, kb = 0.0722;
  if (colours == ycBt2020) kr = 0.2627, kb = 0.0593;
  // BT.2020 appears here in its limited range only.
  const bool full = colours == ycBt601Full || colours == ycBt709Full;
  const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
  const double y = kr * r + (1 - kr - kb) * g + kb * b;
  // The divisors bring both differences to -0.5..0.5. For pure blue under BT.601, y is 0.114 and
  // cb is 0.886 / (2 * 0.886) = 0.5.
  const double cb = (b - y) / (2 * (1 - kb)), cr = (r - y) / (2 * (1 - kr));
  // The clamp is needed for the full range: a cb of 0.5 gives about 128 + 127.5, which may round
  // to 256 and would wrap to 0 in a byte.
  const auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  if (full) return {byte(255 * y), byte(128 + 255 * cb), byte(128 + 255 * cr)};
  // The limited range: brightness runs from 16 to 235 and the colour differences from 16 to 240.
  return {byte(16 + 219 * y), byte(128 + 224 * cb), byte(128 + 224 * cr)};
}

// An NV12 frame of width x rows pixels in rows of stride bytes, each pixel's colour from paint(x, y); the
// columns past the width (the padding) hold a colour of their own.
template <typename TPaint>
std::vector<std::uint8_t> Nv12(int width, int rows, int stride, TYuvColours colours, TPaint paint) {
  // The colour plane has half as many rows as the brightness plane, rounded up: 30 rows need 45
  // strides in all, 5 rows need 8.
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows + (rows + 1) / 2));
  // Magenta is in none of the palettes, so padding that leaks into the picture shows up as a wrong
  // colour at its edge.
  const auto padding = Yuv({255, 0, 255}, colours);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < stride; ++x) {
      frame[static_cast<std::size_t>(y * stride + x)] = x < width ? Yuv(paint(x, y), colours)[0] : padding[0];
    }
  }
  // The colour plane begins after all the stored rows, including those below the visible picture.
  // Taking the visible height instead would read brightness as colour.
  std::uint8_t* chroma = frame.data() + static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride);
  for (int y = 0; y < rows; y += 2) {
    // Each 2 x 2 block shares one pair, taken from its upper left pixel. In a picture 54 wide the
    // colours change at x = 27, so that column gets the pair of column 26; the checked spots lie
    // away from such borders. The stride has to be even, or the last pair would run past its row.
    for (int x = 0; x < stride; x += 2) {
      const auto c = x < width ? Yuv(paint(x, y), colours) : padding;
      chroma[(y / 2) * stride + x] = c[1];
      chroma[(y / 2) * stride + x + 1] = c[2];
    }
  }
  return frame;
}

using TPalette = std::array<TRgb, 4>;
constexpr TPalette kPure{kRed, kLime, kBlue, kYellow};

// Quadrants of a w x h picture in the palette's colours: top left, top right, bottom left, bottom right.
auto Quadrants(int w, int h, TPalette palette = kPure) {
  // The lower half adds 2 and the right half adds 1, which gives the palette's order. Everything
  // is captured by value, because the returned function outlives the arguments.
  return [w, h, palette](int x, int y) { return palette[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)]; };
}

TRgb Pixel(const std::vector<std::uint8_t>& out, TMfSize size, int x, int y) {
  // The result has no padding between rows: each takes the width times 4 bytes, with the top row
  // first.
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.Width) + static_cast<std::size_t>(x)) * 4;
  // The bytes lie in the order blue, green, red, so they are turned round here. The fourth byte is
  // not looked at.
  return {out[i + 2], out[i + 1], out[i]};
}

// The tolerance holds for each channel by itself and includes its bound; one channel that is off
// by 25 fails the default.
bool Near(TRgb got, TRgb want, int tolerance = 24) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > tolerance) return false;
  }
  return true;
}

std::string Text(TRgb c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// Each quadrant's colour at its middle and at the corner of the picture it holds.
void ExpectQuadrants(const std::vector<std::uint8_t>& out, TMfSize size, TPalette palette = kPure, int tolerance = 24) {
  const int w = size.Width, h = size.Height;
  // The middles show that the quadrants are in place and the right way up. The corners are the
  // very first and last pixels, where a wrong stride, offset or area would let in what lies around
  // the picture.
  const struct {
    int X, Y, Quadrant;
  } spots[] = {{w / 4, h / 4, 0}, {3 * w / 4, h / 4, 1}, {w / 4, 3 * h / 4, 2}, {3 * w / 4, 3 * h / 4, 3},
               {0, 0, 0},         {w - 1, 0, 1},         {0, h - 1, 2},         {w - 1, h - 1, 3}};
  for (const auto& s : spots) {
    const TRgb got = Pixel(out, size, s.X, s.Y);
    const TRgb want = palette[static_cast<std::size_t>(s.Quadrant)];
    EXPECT_TRUE(Near(got, want, tolerance))
        << "at (" << s.X << ", " << s.Y << "): " << Text(got) << ", not " << Text(want);
  }
}

TEST(FrameConvert, ColoursFollowTheTypeElseThePictureSize) {
  // A known matrix decides by itself: 1 and 3 give BT.709, 2 gives BT.601, 4 and 5 give BT.2020.
  // For 0 and the unknown 99 the height decides, with 576 lines still BT.601 and 720 already
  // BT.709. Range 1 selects the full variant, while 0 and 2 stay with the limited one.
  struct TCase {
    std::uint32_t Matrix, Range;
    int Height;
    TYuvColours Colours;
  } const cases[] = {
      {1, 2, 480, ycBt709},     {2, 2, 1080, ycBt601},  {1, 1, 480, ycBt709Full}, {2, 1, 1080, ycBt601Full},
      {3, 0, 480, ycBt709},     {4, 2, 2160, ycBt2020}, {5, 0, 480, ycBt2020},    {0, 0, 480, ycBt601},
      {0, 0, 576, ycBt601},     {0, 0, 720, ycBt709},   {0, 2, 1080, ycBt709},    {0, 1, 1080, ycBt709Full},
      {0, 1, 240, ycBt601Full}, {99, 0, 1080, ycBt709},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ColoursOf(c.Matrix, c.Range, c.Height), c.Colours)
        << "matrix " << c.Matrix << ", range " << c.Range << ", " << c.Height << " lines";
  }
}

TEST(FrameConvert, FitLayoutFindsTheRowsTheBufferHolds) {
  // An area left empty stands for the whole frame, and a stride of 0 means that it is not known.
  const auto nv12 = [](int w, int h, int stride, TMfArea area = {}) {
    TFrameLayout l;
    l.Format = ffNv12;
    l.Frame = {w, h};
    l.Stride = stride;
    l.Area = area;
    return l;
  };
  // Format is left at its default, which the cases below treat as RGB32.
  const auto rgb = [](int w, int h, int stride, TMfArea area = {}) {
    TFrameLayout l;
    l.Frame = {w, h};
    l.Stride = stride;
    l.Area = area;
    return l;
  };
  struct TCase {
    // A frame of 480 NV12 rows fills 720 strides, so 856 * 720 bytes reveal a stride of 856 for a
    // width of 854. With 4096 spare bytes the size matches neither 856 nor 864, and the rows are
    // taken as unpadded. NV12 that is too short is refused, because its colour plane would be
    // incomplete, whereas RGB32 is cut to its whole rows: 2560 * 100 bytes give 100. An area of
    // 100 x 100 at (600, 400) shrinks to 40 x 80.
    const char* Name;
    TFrameLayout Layout;
    std::size_t Bytes;
    TMfSize Frame;  // {0, 0}: not drawable
    int Stride;
    TMfArea Area;
  } const cases[] = {
      {"NV12 unpadded", nv12(854, 480, 0), 854u * 720, {854, 480}, 854, {0, 0, 854, 480}},
      {"NV12 rows padded to 4 bytes, unsaid", nv12(854, 480, 0), 856u * 720, {854, 480}, 856, {0, 0, 854, 480}},
      {"NV12 rows padded to 16 bytes, unsaid", nv12(854, 480, 0), 864u * 720, {854, 480}, 864, {0, 0, 854, 480}},
      {"NV12 with slack after the frame: unpadded",
       nv12(854, 480, 0),
       854u * 720 + 4096,
       {854, 480},
       854,
       {0, 0, 854, 480}},
      {"NV12 stride as given", nv12(854, 480, 1024), 1024u * 720, {854, 480}, 1024, {0, 0, 854, 480}},
      {"NV12 1088 rows, 1080 of them drawn",
       nv12(1920, 1088, 1920, {0, 0, 1920, 1080}),
       1920u * 1632,
       {1920, 1088},
       1920,
       {0, 0, 1920, 1080}},
      {"NV12 odd width: chroma pairs round it up", nv12(5, 4, 0), 6u * 6, {5, 4}, 6, {0, 0, 5, 4}},
      {"NV12 shorter than its frame", nv12(854, 480, 0), 854u * 700, {}, 0, {}},
      {"NV12 stride narrower than the width", nv12(854, 480, 800), 800u * 720, {}, 0, {}},
      {"NV12 without a height", nv12(854, 0, 854), 854u * 720, {}, 0, {}},
      {"RGB32 top down", rgb(640, 480, 2560), 2560u * 480, {640, 480}, 2560, {0, 0, 640, 480}},
      {"RGB32 bottom up keeps its sign", rgb(640, 480, -2560), 2560u * 480, {640, 480}, -2560, {0, 0, 640, 480}},
      {"RGB32 without a stride: unpadded", rgb(640, 480, 0), 2560u * 480, {640, 480}, 2560, {0, 0, 640, 480}},
      {"RGB32 short frame: the rows it has", rgb(640, 480, 0), 2560u * 100, {640, 100}, 2560, {0, 0, 640, 100}},
      {"RGB32 without a height: the buffer's rows", rgb(640, 0, 0), 2560u * 360, {640, 360}, 2560, {0, 0, 640, 360}},
      {"RGB32 area cut to the frame",
       rgb(640, 480, 0, {600, 400, 100, 100}),
       2560u * 480,
       {640, 480},
       2560,
       {600, 400, 40, 80}},
      {"RGB32 area outside", rgb(640, 480, 0, {640, 0, 10, 10}), 2560u * 480, {}, 0, {}},
      {"RGB32 no whole row", rgb(640, 480, 0), 2000, {}, 0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFrameLayout fit = FitLayout(c.Layout, c.Bytes);
    EXPECT_EQ(fit.Frame, c.Frame);
    // For a layout that cannot be drawn, the empty frame is the whole answer; stride and area are
    // not compared.
    if (c.Frame.Width == 0) continue;
    EXPECT_EQ(fit.Stride, c.Stride);
    EXPECT_EQ(fit.Area, c.Area);
  }
}

// A decoder's NV12 frame, its rows padded, shows only its picture: every quadrant at its place, none of what lies
// around it at its edges, also scaled up and down and cut out at an offset.
TEST(FrameConvert, Nv12ShowsThePictureWithoutItsPadding) {
  struct TCase {
    const char* Name;
    int Width, Rows, Stride;
    // With an NV12 frame the area starts at even coordinates here, so that its edge does not cut
    // through a 2 x 2 block and pick up the colour from outside.
    TMfArea Area;
    TMfSize Target;
  } const cases[] = {
      {"at its size", 54, 30, 64, {0, 0, 54, 30}, {54, 30}},
      {"doubled", 54, 30, 64, {0, 0, 54, 30}, {108, 60}},
      {"halved", 54, 32, 64, {0, 0, 54, 32}, {27, 16}},
      {"to another shape", 54, 30, 64, {0, 0, 54, 30}, {100, 24}},
      {"rows below the picture left out", 54, 36, 64, {0, 0, 54, 30}, {54, 30}},
      {"cut out at an even offset, scaled", 54, 30, 64, {4, 2, 48, 26}, {96, 13}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFrameLayout layout;
    layout.Format = ffNv12;
    layout.Frame = {c.Width, c.Rows};
    layout.Stride = c.Stride;
    layout.Area = c.Area;
    layout.Colours = ycBt601;
    const std::vector<std::uint8_t> frame = Nv12(c.Width, c.Rows, c.Stride, ycBt601, [&](int x, int y) {
      const TMfArea& a = c.Area;
      // Everything outside the area is magenta as well, rows below the picture included, and the
      // quadrants are counted from the area's own corner.
      const bool inside = x >= a.X && x < a.X + a.Width && y >= a.Y && y < a.Y + a.Height;
      return inside ? Quadrants(a.Width, a.Height)(x - a.X, y - a.Y) : TRgb{255, 0, 255};
    });
    const TFrameLayout fit = FitLayout(layout, frame.size());
    // An assertion, because converting with a layout that was refused would make the later
    // failures meaningless.
    ASSERT_EQ(fit.Frame.Width, c.Width);
    std::vector<std::uint8_t> out, scratch;
    ASSERT_TRUE(ConvertFrame(fit, frame.data(), frame.size(), c.Target, out, scratch));
    // Checked before the pixels are read, since Pixel indexes the buffer without a bounds check.
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.Target.Width * c.Target.Height * 4));
    ExpectQuadrants(out, c.Target);
  }
}

// Each conversion turns the YUV that its own weights make of a colour back into it: the frame's colours reach the
// conversion they were made for. Muted colours, where the conversions differ most (a pure one clips to the same).
TEST(FrameConvert, EachColourConversionGivesBackItsColours) {
  constexpr TPalette muted{TRgb{192, 64, 64}, TRgb{64, 160, 96}, TRgb{80, 96, 192}, TRgb{200, 180, 60}};
  for (const TYuvColours colours : {ycBt601, ycBt709, ycBt601Full, ycBt709Full, ycBt2020}) {
    SCOPED_TRACE(static_cast<int>(colours));
    TFrameLayout layout;
    layout.Format = ffNv12;
    // The colours change at 8, an even coordinate, so no 2 x 2 block mixes two of them.
    layout.Frame = {16, 16};
    layout.Stride = 16;
    layout.Colours = colours;
    const std::vector<std::uint8_t> frame = Nv12(16, 16, 16, colours, Quadrants(16, 16, muted));
    std::vector<std::uint8_t> out, scratch;
    ASSERT_TRUE(ConvertFrame(FitLayout(layout, frame.size()), frame.data(), frame.size(), {16, 16}, out, scratch));
    // Nothing is scaled here, so rounding is the main error and the tolerance can be 8. The usual
    // 24 could hide the difference between two related conversions.
    ExpectQuadrants(out, {16, 16}, muted, 8);
  }
}

// An RGB frame, stored either way up, shows upright, its area cut out, at the size asked.
TEST(FrameConvert, Rgb32ShowsUprightAtTheSizeAsked) {
  struct TCase {
    const char* Name;
    bool BottomUp;
    TMfSize Target;
  } const cases[] = {
      {"top down, as it is", false, {40, 20}},
      {"bottom up, as it is", true, {40, 20}},
      {"top down, doubled", false, {80, 40}},
      {"bottom up, halved", true, {20, 10}},
  };
  // A 40 x 20 picture inside a 48 x 24 frame at (4, 2), white around it.
  const int width = 48, rows = 24, stride = width * 4;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(stride * rows));
    const auto paint = Quadrants(40, 20);
    for (int y = 0; y < rows; ++y) {
      // For a bottom-up frame the top row of the picture is stored last: row 0 goes to row 23 of
      // 24.
      const int stored = c.BottomUp ? rows - 1 - y : y;
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= 4 && x < 44 && y >= 2 && y < 22;
        const TRgb rgb = inside ? paint(x - 4, y - 2) : kWhite;
        std::uint8_t* p = frame.data() + stored * stride + x * 4;
        p[0] = static_cast<std::uint8_t>(rgb[2]);
        p[1] = static_cast<std::uint8_t>(rgb[1]);
        p[2] = static_cast<std::uint8_t>(rgb[0]);
      }
    }
    TFrameLayout layout;
    layout.Frame = {width, rows};
    // The sign alone tells the direction. The pointer handed to ConvertFrame is the start of the
    // buffer in both cases.
    layout.Stride = c.BottomUp ? -stride : stride;
    // The margins above and below are both 2 rows, so the same area fits the frame either way up.
    layout.Area = {4, 2, 40, 20};
    std::vector<std::uint8_t> out, scratch;
    ASSERT_TRUE(ConvertFrame(FitLayout(layout, frame.size()), frame.data(), frame.size(), c.Target, out, scratch));
    ExpectQuadrants(out, c.Target);
  }
}

TEST(FrameConvert, NothingToDrawLeavesTheBufferAlone) {
  TFrameLayout layout;
  layout.Format = ffNv12;
  layout.Frame = {16, 16};
  layout.Stride = 16;
  const std::vector<std::uint8_t> frame = Nv12(16, 16, 16, ycBt601, Quadrants(16, 16));
  const TFrameLayout fit = FitLayout(layout, frame.size());
  // Twelve bytes of 7 as a marker: a resize or a write before the refusal would show in the last
  // comparison.
  std::vector<std::uint8_t> out(12, 7), scratch;
  EXPECT_FALSE(ConvertFrame(fit, frame.data(), frame.size(), {0, 10}, out, scratch));
  // The layout was fitted to the full 16 * 24 = 384 bytes, but one byte fewer is passed.
  // ConvertFrame has to check the size again instead of relying on the layout.
  EXPECT_FALSE(ConvertFrame(fit, frame.data(), frame.size() - 1, {16, 16}, out, scratch));
  // Here the shortage is already known to FitLayout, which returns an empty frame, and
  // ConvertFrame has to turn that down as well.
  EXPECT_FALSE(
      ConvertFrame(FitLayout(layout, frame.size() - 1), frame.data(), frame.size() - 1, {16, 16}, out, scratch));
  EXPECT_EQ(out, std::vector<std::uint8_t>(12, 7));
}

}  // namespace
