#include "saver/main_form_win.h"

#include <windows.h>

#include "app/application_win.h"
#include "app/run_mode.h"
#include "saver/saver_area.h"

// A black window over the saver area that any key or button closes; the movie saver window takes its place.
namespace {
LRESULT CALLBACK BlankWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (RunMode == rmSaver) DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}
}  // namespace

void RunSaverWindow() {
  HINSTANCE instance = ApplicationInstance();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BlankWndProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"TMainForm";
  RegisterClassExW(&wc);
  HWND parent = reinterpret_cast<HWND>(static_cast<INT_PTR>(SaverParentWnd));
  const bool child = SaverParentWnd != 0;
  HWND wnd = CreateWindowExW(child ? 0 : WS_EX_TOPMOST, wc.lpszClassName, L"Cinelle",
                             child ? WS_CHILD : WS_POPUP, SaverAreaLeft(), SaverAreaTop(), SaverAreaWidth(),
                             SaverAreaHeight(), child ? parent : ApplicationHandle(), nullptr, instance, nullptr);
  if (wnd == nullptr) return;
  ShowWindow(wnd, StartupShowCommand());
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
