#include "app/application_win.h"

namespace {
HWND gApplicationWnd = nullptr;
HINSTANCE gInstance = nullptr;

LRESULT CALLBACK ApplicationWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(wnd, msg, wParam, lParam);
}
}  // namespace

void InitializeApplication(HINSTANCE instance) {
  if (gApplicationWnd != nullptr) return;
  gInstance = instance;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ApplicationWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"TCinelleApplication";
  RegisterClassExW(&wc);
  // A zero-size popup that is never shown: it owns the forms, so none of them gets a taskbar button.
  gApplicationWnd = CreateWindowExW(0, wc.lpszClassName, L"Cinelle", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS |
                                    WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

HWND ApplicationHandle() { return gApplicationWnd; }
HINSTANCE ApplicationInstance() { return gInstance != nullptr ? gInstance : GetModuleHandleW(nullptr); }
