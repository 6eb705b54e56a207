// Presses a key for the saver window (or moves the pointer) and measures, in this one process, how long the
// window stays on the screen after it: starting an X tool per look takes longer under load than the time being
// measured.
//   key_to_gone       prints the milliseconds from the key to the window's end (hidden or destroyed);
//                     exit code 1 when there is no saver window, 2 when it is still there after 5 s
//   key_to_gone move  the same for the pointer moved 6 pixels to the right of where it is
//   key_to_gone after <file>
//                     sends nothing: prints "ready" once it has found the window, and times from the moment the
//                     file exists (the caller creates it, then sends X input). Wine reads X input in the thread
//                     of the window it is for, when that thread looks for it, while SendInput reaches Wine's
//                     server directly: only X input shows a thread that does not look.
#include <windows.h>

#include <cstdio>
#include <cwchar>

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

// The pointer 6 pixels right of where it is, as an absolute move: a relative one goes through the system's
// pointer speed and acceleration.
INPUT PointerMove() {
  POINT at{};
  GetCursorPos(&at);
  const LONG width = GetSystemMetrics(SM_CXSCREEN);
  const LONG height = GetSystemMetrics(SM_CYSCREEN);
  // The middle of the pixel in the 0 to 65535 scale, so that rounding either way lands on it.
  const auto scale = [](LONG pixel, LONG size) { return static_cast<LONG>((pixel * 65536LL + 32768) / size); };
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = scale(at.x + 6, width);
  move.mi.dy = scale(at.y, height);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return move;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool pointer = argc > 1 && std::wcscmp(argv[1], L"move") == 0;
  const wchar_t* trigger = argc > 2 && std::wcscmp(argv[1], L"after") == 0 ? argv[2] : nullptr;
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
  INPUT move = PointerMove();
  LARGE_INTEGER frequency{}, start{}, now{};
  QueryPerformanceFrequency(&frequency);
  if (trigger != nullptr) {
    std::puts("ready");
    std::fflush(stdout);
    const ULONGLONG giveUp = GetTickCount64() + 60000;
    while (GetFileAttributesW(trigger) == INVALID_FILE_ATTRIBUTES) {
      if (GetTickCount64() > giveUp) {
        std::fputs("key_to_gone: the file never came\n", stderr);
        return 1;
      }
      Sleep(1);
    }
  }
  QueryPerformanceCounter(&start);
  if (trigger != nullptr) {
    // The input is the caller's.
  } else if (pointer) {
    SendInput(1, &move, sizeof(INPUT));
  } else {
    SendInput(2, keys, sizeof(INPUT));
  }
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
