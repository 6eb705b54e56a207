// Presses a key for the saver window and measures, in this one process, how long the window stays on the
// screen after it: starting an X tool per look takes longer under load than the time being measured.
//   key_to_gone       prints the milliseconds from the key to the window's end (hidden or destroyed);
//                     exit code 1 when there is no saver window, 2 when it is still there after 5 s
#include <windows.h>

#include <cstdio>

namespace {
BOOL CALLBACK FindSaver(HWND window, LPARAM found) noexcept {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (lstrcmpW(name, L"Cinelle.TMainForm") == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

int wmain() {
  HWND saver = nullptr;
  EnumWindows(&FindSaver, reinterpret_cast<LPARAM>(&saver));
  if (saver == nullptr) {
    std::fputs("key_to_gone: no saver window\n", stderr);
    return 1;
  }
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_SPACE;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  LARGE_INTEGER frequency{}, start{}, now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  SendInput(2, keys, sizeof(INPUT));
  for (;;) {
    QueryPerformanceCounter(&now);
    const long long ms = (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
    if (!IsWindow(saver) || !IsWindowVisible(saver)) {
      std::printf("%lld\n", ms);
      return 0;
    }
    if (ms > 5000) {
      std::puts("5000");
      return 2;
    }
    Sleep(1);
  }
}
