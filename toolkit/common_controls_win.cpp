#include "toolkit/common_controls_win.h"

#include <commctrl.h>

#include <bit>

#include "toolkit/handles_win.h"

bool EnsureCommonControls(DWORD classes) noexcept {
  // Loaded once and kept: the controls' window procedures live in it. By its name with the system folder as the
  // only place to look: the program's manifest still redirects the name to version 6 of the controls.
  static const TLibraryGuard library = LoadSystemLibrary(L"comctl32.dll");
  if (!library) return false;
  using TInitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  using TInit = void(WINAPI*)();
  static const auto initEx = std::bit_cast<TInitEx>(GetProcAddress(library.get(), "InitCommonControlsEx"));
  static const auto init = std::bit_cast<TInit>(GetProcAddress(library.get(), "InitCommonControls"));
  const INITCOMMONCONTROLSEX icc{sizeof icc, classes};
  if (initEx != nullptr && initEx(&icc)) return true;
  if (init == nullptr) return false;
  init();
  return true;
}
