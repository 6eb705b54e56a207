/*
 * Checks the rectangle a movie gets from its picture size, a sizing rule, a percentage and the
 * area it is shown in. A helper turns those into a placement input, and a table pairs each input
 * with scripted random answers. One loop then compares the rectangle and also the ranges asked
 * for, so an extra, missing or reordered draw fails even where the rectangle agrees. Separate
 * tests cover lengths beyond 32 bits, turned video and the rounding of halves.
 */
#include "saver/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/mf_picture.h"
#include "placement_scripted_random.h"

namespace {

// The saver's own area, then the whole screen; their ratio is what scales a recorded size down in
// a preview.
struct TArea {
  std::int32_t Width, Height, ScreenWidth, ScreenHeight;
};
constexpr TArea kScreen{1024, 768, 1024, 768};
// An eighth of the screen each way, so 320 by 240 at 100 percent becomes 40 by 30, centred at (128
// - 40) / 2 = 44 and (96 - 30) / 2 = 33.
constexpr TArea kPreview{128, 96, 1024, 768};

TPlacementInput Input(TArea area, std::int32_t w, std::int32_t h, TPlaySize size, std::int32_t rate,
                      bool randomPos = false) {
  TPlacementInput in;
  in.MovieWidth = w;
  in.MovieHeight = h;
  in.PlaySize = size;
  in.SaveSizeRate = size == psSaveSize ? rate : -7;  // the rate of the other rule must not be looked at
  // Random size takes this branch too, so its rate lands in ScreenSizeRate and SaveSizeRate holds
  // -7.
  in.ScreenSizeRate = size == psSaveSize ? -7 : rate;
  in.RandomPos = randomPos;
  in.SaverAreaWidth = area.Width;
  in.SaverAreaHeight = area.Height;
  in.VirtualScreenWidth = area.ScreenWidth;
  in.VirtualScreenHeight = area.ScreenHeight;
  return in;
}

struct TCase {
  std::string Name;
  TPlacementInput In;
  // Once these run out the source answers 0 instead of failing, so an unplanned draw is caught by
  // Asked.
  std::deque<std::int32_t> Answers;
  TPlacement Expected;
  std::vector<std::int32_t> Asked;  // the ranges drawn from, in order
};

// Random size draws the length of the tighter side, from a fifth of the recorded length up to the
// area's. For 320 by 240 that is 768 - 48 = 720 values; an answer of 152 gives height 200 and
// width 267, and the position then draws from 1024 - 267 = 757 and 768 - 200 = 568.
std::vector<TCase> Cases() {
  // Lengths are rounded but offsets truncated: at 21 percent 250 gives 52.5 and so 52, 350 gives
  // 73.5 and so 74, while an excess of -5 is halved to -2. A movie that fills the area in either
  // direction is centred in both, without a draw.
  return {
      {"recorded size at 100 percent, centred", Input(kScreen, 320, 240, psSaveSize, 100), {}, {true, 352, 264, 320, 240}, {}},
      {"rate 19 is out of range: recorded size", Input(kScreen, 320, 240, psSaveSize, 19), {}, {true, 352, 264, 320, 240}, {}},
      {"rate 401 is out of range: recorded size", Input(kScreen, 320, 240, psSaveSize, 401), {}, {true, 352, 264, 320, 240}, {}},
      {"rate 20", Input(kScreen, 320, 240, psSaveSize, 20), {}, {true, 480, 360, 64, 48}, {}},
      {"rate 400 overflows and centres negatively", Input(kScreen, 320, 240, psSaveSize, 400), {}, {true, -128, -96, 1280, 960}, {}},
      {"an odd excess truncates toward zero", Input(kScreen, 1029, 773, psSaveSize, 100), {}, {true, -2, -2, 1029, 773}, {}},
      {"halves go to the even neighbour", Input(kScreen, 250, 350, psSaveSize, 21), {}, {true, 486, 347, 52, 74}, {}},
      {"preview scales the recorded size", Input(kPreview, 320, 240, psSaveSize, 100), {}, {true, 44, 33, 40, 30}, {}},
      {"preview rate out of range is not scaled", Input(kPreview, 320, 240, psSaveSize, 401), {}, {true, -96, -72, 320, 240}, {}},
      // 16 x 50/768 x 0.01 x 336 is 3.5 exactly; taken in extended precision in this order it falls just short.
      {"extended precision in the written order", Input({66, 50, 1024, 768}, 16, 16, psSaveSize, 336), {}, {true, 31, 23, 3, 3}, {}},
      {"screen size takes the screen's proportions", Input(kScreen, 640, 240, psScreenSize, 50), {}, {true, 256, 192, 512, 384}, {}},
      {"screen size rate 101: recorded size", Input(kScreen, 640, 240, psScreenSize, 101), {}, {true, 192, 264, 640, 240}, {}},
      {"screen size in a preview uses the preview", Input(kPreview, 640, 240, psScreenSize, 50), {}, {true, 32, 24, 64, 48}, {}},
      {"random size, equal fits: height decides, lowest", Input(kScreen, 320, 240, psRandomSize, 100), {0}, {true, 480, 360, 64, 48}, {720}},
      {"random size, equal fits: height decides, highest", Input(kScreen, 320, 240, psRandomSize, 100), {719}, {true, 0, 0, 1023, 767}, {720}},
      {"random size, width tighter: width decides", Input(kScreen, 640, 240, psRandomSize, 100), {0}, {true, 448, 360, 128, 48}, {896}},
      {"random size in a preview: lower bound not scaled", Input(kPreview, 320, 240, psRandomSize, 100), {47}, {true, 0, 0, 127, 95}, {48}},
      {"random size, upper equals lower: no draw", Input(kScreen, 5120, 3840, psRandomSize, 100), {}, {true, 0, 0, 1024, 768}, {}},
      {"random size, upper below lower: the screen length", Input(kScreen, 6000, 4000, psRandomSize, 100), {}, {true, 0, 42, 1024, 683}, {}},
      {"random position draws left then top", Input(kScreen, 320, 240, psSaveSize, 100, true), {5, 7}, {true, 5, 7, 320, 240}, {704, 528}},
      {"random position, as wide as the area: centred", Input(kScreen, 512, 240, psScreenSize, 100, true), {}, {true, 0, 0, 1024, 768}, {}},
      {"random position, as high as the area: centred", Input(kScreen, 320, 768, psSaveSize, 100, true), {}, {true, 352, 0, 320, 768}, {}},
      {"random size then position, in that order", Input(kScreen, 320, 240, psRandomSize, 100, true), {152, 3, 4}, {true, 3, 4, 267, 200}, {720, 757, 568}},
      {"no picture width: hidden, no draw", Input(kScreen, 0, 240, psRandomSize, 100, true), {}, {false, 0, 0, 0, 0}, {}},
      {"no picture height: hidden, no draw", Input(kScreen, 320, 0, psSaveSize, 100, true), {}, {false, 0, 0, 0, 0}, {}},
  };
}

TEST(PlaceMovieRect, Table) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    // A fresh source for each case, so Asked holds only this case's draws.
    TScriptedRandom random(c.Answers);
    EXPECT_EQ(PlaceMovieRect(c.In, random), c.Expected);
    EXPECT_EQ(random.Asked, c.Asked);
  }
}

TEST(PlaceMovieRect, SizeBeyondThe32BitRangeIsAFailure) {
  TScriptedRandom random;
  // Four times 2^30 is 2^32, more than a signed 32-bit length can hold.
  EXPECT_THROW(PlaceMovieRect(Input(kScreen, 1 << 30, 240, psSaveSize, 400), random), EPlacementRange);
}

// A Media Foundation movie is placed by the size it shows at: its display aperture, upright where the system
// turns it. At 40 percent of the recorded size a sideways phone video stands upright in the screen's middle.
TEST(PlaceMovieRect, TurnedMoviesArePlacedUpright) {
  TMfPicture landscape;
  landscape.Frame = {1920, 1088};
  landscape.Aperture = {0, 0, 1920, 1080};
  TMfPicture portrait;
  portrait.Frame = {1088, 1920};
  portrait.Aperture = {0, 0, 1080, 1920};
  // 40 percent of 1920 by 1080. Using the frame's 1088 lines instead would give 435, not 432.
  const TPlacement wide{true, 128, 168, 768, 432};
  const TPlacement tall{true, 296, 0, 432, 768};
  // Quarter turns swap the sides only when Upright is set; without it the rotation is ignored and
  // the picture keeps its stored shape.
  struct TTurnCase {
    TMfPicture Picture;
    unsigned Rotation;
    bool Upright;
    TPlacement Expected;
  } const cases[] = {
      {landscape, 0, true, wide},  {landscape, 90, true, tall},  {landscape, 180, true, wide},
      {landscape, 270, true, tall}, {portrait, 0, true, tall},    {portrait, 90, true, wide},
      {portrait, 180, true, tall},  {portrait, 270, true, wide},  {landscape, 90, false, wide},
      {portrait, 270, false, tall},
  };
  // Taken by copy because the table is const and the rotation is filled in here.
  for (TTurnCase c : cases) {
    c.Picture.Rotation = c.Rotation;
    SCOPED_TRACE(::testing::Message() << c.Picture.Frame.Width << "x" << c.Picture.Frame.Height << " turned "
                                      << c.Rotation << (c.Upright ? " by the processor" : " by nobody"));
    const TMfSize natural = NaturalSize(c.Picture, c.Upright);
    TScriptedRandom random;
    EXPECT_EQ(PlaceMovieRect(Input(kScreen, natural.Width, natural.Height, psSaveSize, 40), random), c.Expected);
  }
}

TEST(RoundExtended, HalvesToEven) {
  EXPECT_EQ(RoundExtended(0.5L), 0);
  EXPECT_EQ(RoundExtended(1.5L), 2);
  EXPECT_EQ(RoundExtended(-2.5L), -2);
  // Just above the half must go up. Where long double is wider than double, narrowing the argument
  // would make it 2.5 again and give 2.
  EXPECT_EQ(RoundExtended(std::nextafter(2.5L, 3.0L)), 3);
}

}  // namespace
