#include <gtest/gtest.h>

#include <string>

#include "controls/vel_extdlgs.h"

namespace {

struct TPreviewCase {
  std::string Name;
  std::int32_t BoxWidth, BoxHeight, Width, Height;
  TScreenRect Expected;
};

class DialogsPreviewTest : public ::testing::TestWithParam<TPreviewCase> {};

TEST_P(DialogsPreviewTest, DrawsPictureAt) {
  const TPreviewCase& c = GetParam();
  EXPECT_EQ(PreviewPictureRect(c.BoxWidth, c.BoxHeight, c.Width, c.Height), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Box141x153, DialogsPreviewTest,
    ::testing::Values(
        // 480 * 141 / 640 = 105.75, rounded.
        TPreviewCase{"WideScaledToFullWidth", 141, 153, 640, 480, {0, 0, 141, 106}},
        TPreviewCase{"SmallCentred", 141, 153, 100, 80, {20, 36, 100, 80}},
        TPreviewCase{"ExactFitCentred", 141, 153, 141, 153, {0, 0, 141, 153}},
        // Square and tall pictures take the full height, even where that overhangs a narrower box.
        TPreviewCase{"SquareTakesFullHeight", 141, 153, 400, 400, {0, 0, 153, 153}},
        TPreviewCase{"TallScaledToFullHeight", 141, 153, 100, 300, {0, 0, 51, 153}},
        // Wider than the box but not higher: still scaled to the full width.
        TPreviewCase{"WiderOnly", 141, 153, 200, 50, {0, 0, 141, 35}},
        TPreviewCase{"TallerOnly", 141, 153, 60, 200, {0, 0, 46, 153}},
        TPreviewCase{"EmptyPicture", 141, 153, 0, 0, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<TPreviewCase>& p) { return p.param.Name; });

TEST(DialogsPreview, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDivRound(1, 1, 2), 1);
  EXPECT_EQ(MulDivRound(5, 1, 2), 3);
  EXPECT_EQ(MulDivRound(1, 1, 3), 0);
  EXPECT_EQ(MulDivRound(65536, 65536, 65536), 65536);  // the product does not overflow
}

TEST(DialogsPreview, LabelText) {
  EXPECT_EQ(PictureLabelText(false, 640, 480), "画像:");
  EXPECT_EQ(PictureLabelText(true, 640, 480), "画像: (640x480)");
}

}  // namespace
