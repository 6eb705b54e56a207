#pragma once
// Finding the window of a Cinelle.scr the tests started.

#include <windows.h>

#include <string>

// The saver's visible top-level window in the process pid, or null.
inline HWND SaverWindowOf(DWORD pid) {
  struct TSearch {
    DWORD Pid;
    HWND Found;
  } search{pid, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (owner == s->Pid && IsWindowVisible(w) && std::wstring(cls) == L"Cinelle.TMainForm") {
          s->Found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}
