#include "media/mf_picture.h"

#include <gtest/gtest.h>

namespace {

TMfPicture Picture(int width, int height, TMfArea aperture = {}, std::uint32_t aspectX = 1, std::uint32_t aspectY = 1,
                   unsigned rotation = 0) {
  TMfPicture picture;
  picture.Frame = {width, height};
  picture.Aperture = aperture;
  picture.AspectX = aspectX;
  picture.AspectY = aspectY;
  picture.Rotation = rotation;
  return picture;
}

TMfPicture Turned(int width, int height, unsigned rotation) { return Picture(width, height, {}, 1, 1, rotation); }

// The display aperture and the pixel aspect ratio decide the size the placement rules see.
TEST(MfPicture, NaturalSizeIsTheDisplayApertureAtItsPixelAspectRatio) {
  struct TCase {
    const char* Name;
    TMfPicture Picture;
    TMfSize Natural;
  } const cases[] = {
      {"square pixels, no aperture: the frame", Picture(640, 480), {640, 480}},
      {"1080 lines in 1088 coded", Picture(1920, 1088, {0, 0, 1920, 1080}), {1920, 1080}},
      {"854 columns in 864 coded", Picture(864, 480, {0, 0, 854, 480}), {854, 480}},
      {"phone video 1080 columns in 1088", Picture(1088, 1920, {0, 0, 1080, 1920}), {1080, 1920}},
      {"aperture inside, offset", Picture(720, 576, {8, 4, 704, 568}), {704, 568}},
      {"aperture past the frame: cut at its edge", Picture(640, 480, {600, 0, 100, 480}), {40, 480}},
      {"aperture outside the frame: the frame", Picture(640, 480, {700, 0, 100, 480}), {640, 480}},
      {"wide pixels (PAL 16:9 anamorphic)", Picture(720, 576, {}, 64, 45), {1024, 576}},
      {"narrow pixels", Picture(720, 480, {}, 8, 9), {640, 480}},
      {"aperture and pixels: the aperture widened", Picture(720, 576, {8, 0, 704, 576}, 16, 15), {751, 576}},
      {"no ratio given: square", Picture(320, 240, {}, 0, 0), {320, 240}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(NaturalSize(c.Picture, false), c.Natural);
  }
}

// Landscape and portrait pictures, each of the four turns, with and without a processor that turns them.
TEST(MfPicture, TurnsSwapTheSidesForAQuarterOnlyWhereTheProcessorTurns) {
  struct TCase {
    TMfPicture Picture;
    bool Upright;
    TMfSize Natural;
    TMfSize Delivered;  // what the processor is asked for
  } const cases[] = {
      {Turned(1920, 1080, 0), true, {1920, 1080}, {1920, 1080}},
      {Turned(1920, 1080, 90), true, {1080, 1920}, {1080, 1920}},
      {Turned(1920, 1080, 180), true, {1920, 1080}, {1920, 1080}},
      {Turned(1920, 1080, 270), true, {1080, 1920}, {1080, 1920}},
      {Turned(1080, 1920, 0), true, {1080, 1920}, {1080, 1920}},
      {Turned(1080, 1920, 90), true, {1920, 1080}, {1920, 1080}},
      {Turned(1080, 1920, 180), true, {1080, 1920}, {1080, 1920}},
      {Turned(1080, 1920, 270), true, {1920, 1080}, {1920, 1080}},
      // No processor: shown as stored.
      {Turned(1920, 1080, 90), false, {1920, 1080}, {1080, 1920}},
      {Turned(1080, 1920, 270), false, {1080, 1920}, {1920, 1080}},
      // The processor's frames are the aperture alone, turned, in square pixels.
      {Picture(1920, 1088, {0, 0, 1920, 1080}, 1, 1, 90), true, {1080, 1920}, {1080, 1920}},
      {Picture(720, 576, {}, 64, 45, 270), true, {576, 1024}, {576, 1024}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Picture.Frame.Width << "x" << c.Picture.Frame.Height << " turned "
                                      << c.Picture.Rotation << (c.Upright ? " by the processor" : " by nobody"));
    EXPECT_EQ(NaturalSize(c.Picture, c.Upright), c.Natural);
    EXPECT_EQ(TurnedFrameSize(c.Picture), c.Delivered);
  }
}

// Never the decoder's padding: the part drawn is the picture's, in the frames as they come.
TEST(MfPicture, DrawnAreaIsThePictureInsideTheDeliveredFrames) {
  struct TCase {
    const char* Name;
    TMfPicture Picture;
    bool FromProcessor;
    TMfSize Delivered;
    TMfArea DeliveredAperture;
    TMfArea Drawn;
  } const cases[] = {
      {"as stored", Picture(160, 120), false, {160, 120}, {}, {0, 0, 160, 120}},
      {"padded frames, the delivered type names the picture",
       Picture(1920, 1080),
       false,
       {1920, 1088},
       {0, 0, 1920, 1080},
       {0, 0, 1920, 1080}},
      {"padded frames, the source names it",
       Picture(864, 480, {0, 0, 854, 480}),
       false,
       {864, 480},
       {},
       {0, 0, 854, 480}},
      {"padded frames, the source's size only", Picture(1920, 1080), false, {1920, 1088}, {}, {0, 0, 1920, 1080}},
      {"offset aperture", Picture(720, 576, {8, 4, 704, 568}), false, {720, 576}, {}, {8, 4, 704, 568}},
      {"size not told: the source's", Picture(160, 120), false, {0, 0}, {}, {0, 0, 160, 120}},
      {"delivered smaller than the source says: cut to the frames",
       Picture(1920, 1080),
       false,
       {960, 540},
       {},
       {0, 0, 960, 540}},
      {"from the processor: the whole frame",
       Picture(1920, 1088, {0, 0, 1920, 1080}, 1, 1, 90),
       true,
       {1080, 1920},
       {},
       {0, 0, 1080, 1920}},
      {"from the processor, size not told: the turned picture",
       Turned(1920, 1080, 270),
       true,
       {0, 0},
       {},
       {0, 0, 1080, 1920}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DrawnArea(c.Picture, c.FromProcessor, c.Delivered, c.DeliveredAperture), c.Drawn);
  }
}

}  // namespace
