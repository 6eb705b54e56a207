#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/org_unit.h"
#include "app/org_unit_win.h"

namespace {

// Against what the system tells through other ways: Wine puts the user's name into USERNAME, and the system
// folder is where the system's own libraries are.
TEST(OrgUnitWin, LoginNameIsTheUsersAndSystemDirHoldsTheSystemsLibraries) {
  const char* user = std::getenv("USERNAME");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(GetLoginName(), std::string(user));
  EXPECT_NE(GetFileAttributesA((GetSystemDir() + "\\user32.dll").c_str()), INVALID_FILE_ATTRIBUTES) << GetSystemDir();
}

POINT HotSpot(HCURSOR cursor) {
  ICONINFO info{};
  if (!GetIconInfo(cursor, &info)) return {-1, -1};
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return {static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
}

TEST(OrgUnitWin, TheSystemsHandCursorOrElseTheProgramsOwn) {
  EXPECT_EQ(LoadHandCursor(), LoadCursorW(nullptr, IDC_HAND));
  // Where the system has none, the cursor comes from the program's resources: resources/hand.cur has its hot
  // spot at the finger tip, (6, 0).
  const HCURSOR own = HandCursor(nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, LoadCursorW(nullptr, IDC_HAND));
  const POINT spot = HotSpot(own);
  EXPECT_EQ(spot.x, 6);
  EXPECT_EQ(spot.y, 0);
}

}  // namespace
