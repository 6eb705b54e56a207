// Tells a running saver that the monitors changed, as Windows does when one is added or removed: a
// WM_DISPLAYCHANGE sent to its window. Wine 8 sends none when the X server's RandR outputs change.
//
//   display_change
//
// Prints the number of monitors this process sees. The exit code is 0 when the saver's window took the message,
// 1 when there is no saver.

#include <windows.h>

#include <cstdio>

int wmain() {
  std::printf("monitors %d\n", GetSystemMetrics(SM_CMONITORS));
  const HWND saver = FindWindowW(L"Cinelle.TMainForm", nullptr);
  if (saver == nullptr) {
    std::fprintf(stderr, "no saver window\n");
    return 1;
  }
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutW(saver, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height), SMTO_NORMAL, 10000,
                                           &answer);
  return sent != 0 ? 0 : 1;
}
