#include "program/password_win.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "app/org_unit.h"
#include "app/run_mode.h"

namespace {
using PwdChangePasswordFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);

struct TLibrary {
  HMODULE Handle;
  explicit TLibrary(const std::string& path) : Handle(LoadLibraryA(path.c_str())) {}
  ~TLibrary() {
    if (Handle != nullptr) FreeLibrary(Handle);
  }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
};
}  // namespace

bool ChangeSaverPassword() {
  // By full path: a DLL of that name beside the .scr or in the current folder must never be loaded instead.
  const std::string systemDir = GetSystemDir();
  if (systemDir.empty()) return false;
  TLibrary mpr(systemDir + "\\MPR.DLL");
  if (mpr.Handle == nullptr) return false;
  FARPROC proc = GetProcAddress(mpr.Handle, "PwdChangePasswordA");
  if (proc == nullptr) return false;
  PwdChangePasswordFn change = nullptr;
  std::memcpy(&change, &proc, sizeof change);
  HWND parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(SaverParentWnd));
  change("SCRSAVE", parent, 0, nullptr);
  return true;
}
