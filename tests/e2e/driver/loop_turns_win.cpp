// Lets the message loop of the saver's window come round many times, for a script that must know that the saver
// has seen something (a pointer moved) and let it pass: a wait of so many seconds says nothing on a machine
// busy enough to leave the saver unscheduled for all of them.
//   loop_turns        exit code 0 when the window answered every turn and stayed on the screen, 1 when there is
//                     no saver window, 2 when it went (hidden, destroyed or no longer answering)
// Each message sent returns only once the saver's loop takes messages again; between two of them its timers
// (the movement poll ticks every millisecond) come due and are delivered, as timer messages come whenever the
// queue holds nothing else.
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
    std::fputs("loop_turns: no saver window\n", stderr);
    return 1;
  }
  for (int turn = 0; turn < 50; ++turn) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(saver, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) || !IsWindowVisible(saver)) {
      std::printf("loop_turns: the saver window went after %d turns\n", turn);
      return 2;
    }
    Sleep(2);
  }
  return 0;
}
