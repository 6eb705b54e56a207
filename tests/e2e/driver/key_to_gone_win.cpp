// Sends the saver window an input that ends it (a key, a left button, or a 5-pixel move of the pointer) and
// measures, in this one process, how long the window stays on the screen after it: starting an X tool per look
// takes longer under load than the time being measured.
//   key_to_gone [key|button|move]   prints the milliseconds from the input to the window's end (hidden or
//                                   destroyed); exit code 1 when there is no saver window, 2 when it is still
//                                   there after 5 s, 3 on a usage error
//   key_to_gone after <file>        sends nothing: prints "ready" once it has found the window, and times from
//                                   the moment the file exists (the caller creates it, then sends X input). Wine
//                                   reads X input in the thread of the window it is for, when that thread looks
//                                   for it, while SendInput reaches Wine's server directly: only X input shows a
//                                   thread that does not look.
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

// A press and a release of the left button where the pointer is.
int ButtonInput(INPUT* input) {
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return 2;
}

// The pointer 5 pixels to the right of where it is (to the left at the screen's right edge), as an absolute
// move: a relative one would go through the system's pointer acceleration.
int MoveInput(INPUT* input) {
  POINT at{};
  GetCursorPos(&at);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const int x = at.x + 5 < width ? at.x + 5 : at.x - 5;
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // The middle of the pixel in the 0..65535 scale of the primary monitor.
  input[0].mi.dx = static_cast<LONG>((x * 65536LL + 32768) / width);
  input[0].mi.dy = static_cast<LONG>((at.y * 65536LL + 32768) / height);
  return 1;
}

int KeyInput(INPUT* input) {
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = VK_SPACE;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return 2;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* kind = argc > 1 ? argv[1] : L"key";
  INPUT input[2] = {};
  int count = 0;
  if (std::wcscmp(kind, L"key") == 0) {
    count = KeyInput(input);
  } else if (std::wcscmp(kind, L"button") == 0) {
    count = ButtonInput(input);
  } else if (std::wcscmp(kind, L"move") == 0) {
    count = MoveInput(input);
  } else if (std::wcscmp(kind, L"after") != 0 || argc < 3) {
    std::fputs("usage: key_to_gone [key|button|move|after <file>]\n", stderr);
    return 3;
  }
  HWND saver = nullptr;
  EnumWindows(&FindSaver, reinterpret_cast<LPARAM>(&saver));
  if (saver == nullptr) {
    std::fputs("key_to_gone: no saver window\n", stderr);
    return 1;
  }
  LARGE_INTEGER frequency{}, start{}, now{};
  QueryPerformanceFrequency(&frequency);
  if (count == 0) {
    std::puts("ready");
    std::fflush(stdout);
    const ULONGLONG giveUp = GetTickCount64() + 60000;
    while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) {
      if (GetTickCount64() > giveUp) {
        std::fputs("key_to_gone: the file never came\n", stderr);
        return 1;
      }
      Sleep(1);
    }
  }
  QueryPerformanceCounter(&start);
  // After a file, the input is the caller's.
  if (count > 0) SendInput(static_cast<UINT>(count), input, sizeof(INPUT));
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
