#include <windows.h>

#include <gtest/gtest.h>

#include "app/org_unit.h"
#include "program/password_win.h"

namespace {

// Wine's MPR has no PwdChangePasswordA (only Windows 95/98/Me had it): nothing is shown and the call says so.
TEST(ChangeSaverPasswordWin, WithoutTheProviderFunctionNothingIsCalled) {
  HMODULE systemMpr = LoadLibraryA((GetSystemDir() + "\\MPR.DLL").c_str());
  ASSERT_NE(systemMpr, nullptr);
  const bool systemHasIt = GetProcAddress(systemMpr, "PwdChangePasswordA") != nullptr;
  FreeLibrary(systemMpr);
  EXPECT_EQ(ChangeSaverPassword(), systemHasIt);
}

}  // namespace
