// Hosts the saver's preview in a window of its own process, as the display settings host it in theirs: under
// Wine 8 nothing one process draws into a child of another process's window shows, so a preview seen from
// outside must be drawn by the process that owns the host. The settings file is this program's (its name with
// ".ini"), beside it.
//
//   preview_host <width> <height> <seconds>
//
// The host stands at the desk's top left corner; after the seconds the preview is closed. Exit code 0 when the
// preview ran, 1 when it could not be made, 2 for a wrong call.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <exception>

#include "app/run_mode.h"
#include "saver/main_form_win.h"
#include "toolkit/handles_win.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const int width = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
  const int height = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  const DWORD seconds = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  if (width <= 0 || height <= 0 || seconds == 0) return 2;
  const TWindowGuard host(CreateWindowExW(0, L"STATIC", L"preview host", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  if (!host) return 1;
  RunMode = rmPreview;
  SaverParentWnd = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(host.get()));
  try {
    TMainForm form;
    form.HandleNeeded();
    form.Show();
    std::printf("preview up\n");
    std::fflush(stdout);
    const ULONGLONG end = GetTickCount64() + seconds * 1000ull;
    while (GetTickCount64() < end) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    form.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "preview failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
