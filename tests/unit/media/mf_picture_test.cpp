/*
 * Pins down picture geometry: the size at which a frame is meant to be seen, and the part of a
 * delivered frame that is drawn. Each test runs a table of pictures through one function, with
 * Upright telling whether the session turned the picture itself.
 */
#include "media/mf_picture.h"

#include <gtest/gtest.h>

namespace {

// The defaults are square pixels and no rotation, so a table row spells out only what it departs
// from.
TMfPicture Picture(int width, int height, std::uint32_t aspectX = 1, std::uint32_t aspectY = 1,
                   unsigned rotation = 0) {
  TMfPicture picture;
  picture.Frame = {width, height};
  picture.AspectX = aspectX;
  picture.AspectY = aspectY;
  picture.Rotation = rotation;
  return picture;
}

// The pixel ratio scales the width alone: 720 * 64 / 45 = 1024 and 720 * 8 / 9 = 640, while 0:0
// leaves the width as it is. Widening must come before the swap, giving 1024x576 and then
// 576x1024; swapping first would stretch the 576 side instead.
TEST(MfPicture, NaturalSizeWidensNonSquarePixelsAndSwapsSidesOnlyForAQuarterTurnTheSessionMakes) {
  struct TCase {
    const char* Name;
    TMfPicture Picture;
    bool Upright;
    TMfSize Natural;
  } const cases[] = {
      {"square pixels", Picture(640, 480), false, {640, 480}},
      {"wide pixels (PAL 16:9 anamorphic)", Picture(720, 576, 64, 45), false, {1024, 576}},
      {"narrow pixels", Picture(720, 480, 8, 9), false, {640, 480}},
      {"no ratio given", Picture(320, 240, 0, 0), false, {320, 240}},
      {"90, turned", Picture(1920, 1080, 1, 1, 90), true, {1080, 1920}},
      {"270, turned", Picture(1920, 1080, 1, 1, 270), true, {1080, 1920}},
      {"180, turned", Picture(1920, 1080, 1, 1, 180), true, {1920, 1080}},
      {"90, not turned (no processor)", Picture(1920, 1080, 1, 1, 90), false, {1920, 1080}},
      {"90, turned, wide pixels: widened before the turn", Picture(720, 576, 64, 45, 90), true, {576, 1024}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(NaturalSize(c.Picture, c.Upright), c.Natural);
  }
}

// An upright picture is cut to its own rows, 1080 of the 1088 delivered. After a quarter turn the
// extra 8 lie in the width, which is kept whole at 1088. A delivered size of 0x0 falls back to the
// picture's size, with its sides swapped if it was turned.
TEST(MfPicture, DrawnAreaLeavesOutRowsPastThePicture) {
  struct TCase {
    const char* Name;
    TMfPicture Picture;
    bool Upright;
    TMfSize Delivered;
    TMfArea Drawn;
  } const cases[] = {
      {"as stored", Picture(160, 120), false, {160, 120}, {0, 0, 160, 120}},
      {"padded rows below", Picture(1920, 1080), false, {1920, 1088}, {0, 0, 1920, 1080}},
      {"size not told: the source's", Picture(160, 120), false, {0, 0}, {0, 0, 160, 120}},
      {"turned: the source's columns are the rows", Picture(1920, 1080, 1, 1, 90), true, {1088, 1920},
       {0, 0, 1088, 1920}},
      {"turned, size not told", Picture(1920, 1080, 1, 1, 270), true, {0, 0}, {0, 0, 1080, 1920}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DrawnArea(c.Picture, c.Upright, c.Delivered), c.Drawn);
  }
}

}  // namespace
