#pragma once
// Finding the windows of a Cinelle.scr the tests started.

#include <windows.h>

#include <string>

// A visible top-level window of the window class in the process pid, or null.
inline HWND VisibleWindowOf(DWORD pid, const wchar_t* windowClass) {
  struct TSearch {
    DWORD Pid;
    const wchar_t* Class;
    HWND Found;
  } search{pid, windowClass, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (owner == s->Pid && IsWindowVisible(w) && std::wstring(cls) == s->Class) {
          s->Found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The saver's window.
inline HWND SaverWindowOf(DWORD pid) { return VisibleWindowOf(pid, L"Cinelle.TMainForm"); }

// A message box (a dialog of the system's class).
inline HWND MessageBoxOf(DWORD pid) { return VisibleWindowOf(pid, L"#32770"); }
