/*
 * Checks how the saver's area and the preview scale follow from the run mode, the host handle, the
 * virtual screen and the host window's size. All four are shared state, which the fixture puts
 * back after each test.
 */
#include "saver/saver_area.h"

#include <gtest/gtest.h>

#include "app/run_mode.h"
#include "app/virtual_screen.h"

namespace {

class SaverAreaTest : public testing::Test {
 protected:
  void TearDown() override {
    RunMode = rmConfigStandalone;
    SaverParentWnd = 0;
    SetVirtualScreenForTests(0, 0, 1024, 768);
    SetHostWindowForTests(152, 112);
  }
};

TEST_F(SaverAreaTest, SaverCoversTheVirtualScreenWhateverTheHandle) {
  RunMode = rmSaver;
  SaverParentWnd = 1234;
  SetVirtualScreenForTests(-1280, -200, 2304, 1024);
  EXPECT_EQ(SaverAreaLeft(), -1280);
  EXPECT_EQ(SaverAreaTop(), -200);
  EXPECT_EQ(SaverAreaWidth(), 2304);
  EXPECT_EQ(SaverAreaHeight(), 1024);
  EXPECT_DOUBLE_EQ(PreviewScale(), 1.0);
}

TEST_F(SaverAreaTest, PreviewTakesTheHostSizeAtOrigin) {
  RunMode = rmPreview;
  SaverParentWnd = 1234;
  SetVirtualScreenForTests(-1280, 0, 2304, 1024);
  SetHostWindowForTests(152, 112);
  EXPECT_EQ(SaverAreaLeft(), 0);
  EXPECT_EQ(SaverAreaTop(), 0);
  EXPECT_EQ(SaverAreaWidth(), 152);
  EXPECT_EQ(SaverAreaHeight(), 112);
  // The scale is the ratio of the heights: 112 / 1024 is about 0.109, while the widths would give
  // 152 / 2304, about 0.066.
  EXPECT_DOUBLE_EQ(PreviewScale(), 112.0 / 1024.0);
}

TEST_F(SaverAreaTest, PreviewWithoutUsableHostIsEmpty) {
  RunMode = rmPreview;
  SaverParentWnd = 0;
  EXPECT_EQ(SaverAreaWidth(), 0);
  EXPECT_EQ(SaverAreaHeight(), 0);
  SaverParentWnd = 77;
  // A handle is not enough: a host size of -1 by -1 must come out as 0, not as a negative width.
  SetHostWindowForTests(-1, -1);
  EXPECT_EQ(SaverAreaWidth(), 0);
  EXPECT_EQ(SaverAreaHeight(), 0);
  EXPECT_DOUBLE_EQ(PreviewScale(), 0.0);
}

}  // namespace
