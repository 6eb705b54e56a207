// The saver window's background image drawn into a bitmap: every piece scaled to its bounds and cut at the edges of
// its display area, so that a picture laid out for one monitor never shows on the next.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "saver/main_form_win.h"

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// A top-down 32-bit DIB section of one colour (0xRRGGBB).
TBitmapGuard Solid(int width, int height, std::uint32_t colour, std::uint32_t** bits = nullptr) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  TBitmapGuard bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (bitmap && pixels) {
    auto* p = static_cast<std::uint32_t*>(pixels);
    for (int i = 0; i < width * height; ++i) p[i] = colour;
    if (bits) *bits = p;
  }
  return bitmap;
}

class BackImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FTarget = Solid(kWidth, kHeight, kBlack, &FPixels);
    ASSERT_TRUE(FTarget);
    FDC = TMemoryDC(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(FDC);
    FSelect = std::make_unique<TSelectObject>(FDC.get(), FTarget.get());
  }
  void Paint(const TBackImage& image) {
    image.Paint(FDC.get());
    GdiFlush();
  }
  std::uint32_t At(int x, int y) const { return FPixels[y * kWidth + x] & 0xFFFFFF; }

  static constexpr int kWidth = 64;
  static constexpr int kHeight = 32;

 private:
  TBitmapGuard FTarget;
  std::uint32_t* FPixels = nullptr;
  TMemoryDC FDC;
  std::unique_ptr<TSelectObject> FSelect;
};

TEST_F(BackImageTest, EachPieceIsScaledToItsBoundsAndCutAtItsArea) {
  // Two areas side by side, 32 pixels wide each: the red piece reaches 8 pixels into the right-hand area and the
  // blue one 8 pixels into the left-hand one, as a picture centred on a monitor narrower than itself does.
  std::vector<TBitmapGuard> bitmaps;
  bitmaps.push_back(Solid(2, 2, kRed));
  bitmaps.push_back(Solid(2, 2, kBlue));
  TBackImage image;
  image.SetPicture(std::move(bitmaps),
                   {{RECT{0, 4, 40, 28}, RECT{0, 0, 32, 32}, 0}, {RECT{24, 8, 64, 24}, RECT{32, 0, 64, 32}, 1}});
  Paint(image);
  struct TSpot {
    const char* What;
    int X, Y;
    std::uint32_t Colour;
  };
  const TSpot spots[] = {
      {"red inside its area", 0, 4, kRed},
      {"red at its area's right edge", 31, 27, kRed},
      {"above the red piece", 0, 3, kBlack},
      {"the left area where blue would reach", 28, 16, kRed},
      {"blue at its area's left edge", 32, 16, kBlue},
      {"the right area where red would reach", 36, 4, kBlack},
      {"blue at its right edge", 63, 23, kBlue},
      {"below the blue piece", 63, 24, kBlack},
  };
  for (const TSpot& spot : spots) {
    EXPECT_EQ(At(spot.X, spot.Y), spot.Colour) << spot.What << " (" << spot.X << ", " << spot.Y << ")";
  }
}

TEST_F(BackImageTest, PiecesShareABitmapAndNoPiecesClearThePicture) {
  std::vector<TBitmapGuard> bitmaps;
  bitmaps.push_back(Solid(1, 1, kBlue));
  TBackImage image;
  image.SetPicture(std::move(bitmaps),
                   {{RECT{0, 0, 16, 16}, RECT{0, 0, 32, 32}, 0}, {RECT{40, 8, 56, 24}, RECT{32, 0, 64, 32}, 0}});
  EXPECT_FALSE(image.Empty());
  Paint(image);
  EXPECT_EQ(At(8, 8), kBlue);
  EXPECT_EQ(At(48, 16), kBlue);
  EXPECT_EQ(At(24, 24), kBlack);
  image.SetPicture({}, {});
  EXPECT_TRUE(image.Empty());
}

}  // namespace
