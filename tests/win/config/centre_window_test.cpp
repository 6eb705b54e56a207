// CentreWindow with real windows on the test display (Xvfb, 1024 x 768).

#include <gtest/gtest.h>
#include <windows.h>

#include "config/centre_window_win.h"
#include "toolkit/handles_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

// A bare WS_POPUP has no frame added to it, so the outer rectangle is exactly the width and height
// passed in. The guard owns the window, and the tests below rely on reset() destroying it.
TWindowGuard Popup(int left, int top, int width, int height) {
  return TWindowGuard(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, left, top, width, height, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr));
}

RECT Rect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

class CentreWindowTest : public TWindowsTest {
 protected:
  void SetUp() override {
    // Every expected coordinate below is worked out for this display. A failed ASSERT in SetUp
    // also skips the test body, so another screen size gives one clear message.
    ASSERT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1024) << "the tests expect the 1024 x 768 test display";
    ASSERT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 768);
  }
};

TEST_F(CentreWindowTest, WithoutReferenceTheDialogIsCentredOnTheDesktop) {
  TWindowGuard dialog = Popup(5, 5, 457, 405);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(CentreWindow(dialog.get(), nullptr));
  const RECT rect = Rect(dialog.get());
  // (1024 - 457) / 2 = 283.5 and (768 - 405) / 2 = 181.5, both rounded down.
  EXPECT_EQ(rect.left, 283);
  EXPECT_EQ(rect.top, 181);
  EXPECT_EQ(rect.right - rect.left, 457) << "the size is kept";
  EXPECT_EQ(rect.bottom - rect.top, 405);
}

TEST_F(CentreWindowTest, OverAReferenceAndPushedBackInsideTheScreen) {
  struct TCase {
    const char* Name;
    RECT Reference;  // left, top, width, height
    int Width, Height;
    int Left, Top;
  };
  // Corner: 0 + (100 - 300) / 2 = -100 is raised to 0. Right edge: 900 - 100 = 800 would end at
  // 1100, so left becomes 1024 - 300 = 724. Inside: 300 + (400 - 200) / 2 = 400.
  const TCase cases[] = {
      {"corner reference", {0, 0, 100, 100}, 300, 200, 0, 0},
      {"reference near the right edge", {900, 100, 100, 100}, 300, 200, 724, 50},
      {"inside", {300, 200, 400, 300}, 200, 100, 400, 300},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindowGuard reference = Popup(c.Reference.left, c.Reference.top, c.Reference.right, c.Reference.bottom);
    TWindowGuard dialog = Popup(5, 5, c.Width, c.Height);
    EXPECT_TRUE(CentreWindow(dialog.get(), reference.get()));
    const RECT rect = Rect(dialog.get());
    EXPECT_EQ(rect.left, c.Left);
    EXPECT_EQ(rect.top, c.Top);
  }
}

TEST_F(CentreWindowTest, AnInvalidWindowMovesNothing) {
  TWindowGuard gone = Popup(5, 5, 100, 100);
  // The handle is copied first, because the guard no longer holds it after reset().
  const HWND stale = gone.get();
  gone.reset();
  EXPECT_FALSE(CentreWindow(stale, nullptr));
  EXPECT_FALSE(CentreWindow(nullptr, nullptr));
}

TEST_F(CentreWindowTest, ADestroyedReferenceMeansTheDesktop) {
  TWindowGuard gone = Popup(5, 5, 100, 100);
  const HWND stale = gone.get();
  gone.reset();
  TWindowGuard dialog = Popup(5, 5, 457, 405);
  EXPECT_TRUE(CentreWindow(dialog.get(), stale));
  EXPECT_EQ(Rect(dialog.get()).left, 283);
}

}  // namespace
