#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/org_unit.h"
#include "app/org_unit_win.h"
#include "app/virtual_screen.h"

namespace {

TEST(VirtualScreenWin, MatchesTheDisplay) {
  // scripts/wine-env.sh starts Xvfb with one screen (CINELLE_SCREEN, 1024x768 by default).
  EXPECT_EQ(VirtualScreenLeft(), 0);
  EXPECT_EQ(VirtualScreenTop(), 0);
  EXPECT_EQ(VirtualScreenWidth(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(VirtualScreenHeight(), GetSystemMetrics(SM_CYSCREEN));
  const char* screen = std::getenv("CINELLE_SCREEN");
  if (screen == nullptr || std::string(screen) == "1024x768x24") {
    EXPECT_EQ(VirtualScreenWidth(), 1024);
    EXPECT_EQ(VirtualScreenHeight(), 768);
  }
}

TEST(OrgUnitWin, LoginNameAndSystemDirComeFromTheSystem) {
  char user[260] = {};
  DWORD size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  EXPECT_EQ(GetLoginName(), std::string(user));
  EXPECT_FALSE(GetLoginName().empty());

  char dir[260] = {};
  const UINT n = GetSystemDirectoryA(dir, sizeof dir);
  EXPECT_EQ(GetSystemDir(), std::string(dir, n));
  EXPECT_NE(GetSystemDir().back(), '\\');
}

}  // namespace

namespace {

TEST(OrgUnitWin, HandCursorAndTheProgramsOwnHandResource) {
  EXPECT_NE(LoadHandCursor(), nullptr);
  EXPECT_EQ(LoadHandCursor(), LoadCursorW(nullptr, IDC_HAND));
}

}  // namespace
