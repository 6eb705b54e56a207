// The hidden window that receives the mixer driver's notifications on the thread that made it.

#include <windows.h>

#include <exception>
#include <string>

#include "mixer/callback_window.h"

namespace {

// Names the class both when it is registered and when a window is created; the two must match, or
// CreateWindowExA finds no class.
constexpr char kClassName[] = "CinelleMixerCallbackWindow";

// An exception out of an event handler must not unwind through the system's dispatch code.
void ShowHandlerFailure(const std::exception& failure) {
  const char* text = failure.what();
  // With -1 as the length the terminator is counted, so "abc" gives 4; a result of 0 leaves an
  // empty one-character string for the message box.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  MessageBoxW(nullptr, wide.c_str(), L"Cinelle", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

LRESULT CALLBACK CallbackWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // The constructor's target pointer arrives here and is stored before the lookup below, so the
    // target sees this message too; anything delivered earlier finds 0 and gets default handling.
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* target = reinterpret_cast<TMixerMessageTarget*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  // The pointer was read above, so the target still receives this last message, while anything
  // later falls through to DefWindowProcA.
  if (msg == WM_NCDESTROY) SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
  if (target != nullptr) {
    try {
      std::intptr_t result = 0;
      if (target->MixerMessage(msg, wParam, lParam, result)) return result;
    } catch (const std::exception& failure) {
      ShowHandlerFailure(failure);
      return 0;
    }
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

bool RegisterCallbackClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CallbackWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  // A class that already exists under this name counts as success.
  return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

class TWinCallbackWindow final : public TCallbackWindow {
 public:
  explicit TWinCallbackWindow(TMixerMessageTarget& target) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Registration is tried once per process and its result kept; after a failure each later
    // window has a null handle.
    static const bool registered = RegisterCallbackClass(instance);
    if (!registered) return;
    FHandle = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                              static_cast<void*>(&target));
  }
  ~TWinCallbackWindow() override {
    // DestroyWindow sends messages to the target before it returns, so the target must outlive
    // this object, and the call must come from the thread that created the window.
    if (FHandle != nullptr) DestroyWindow(FHandle);
  }
  TWinCallbackWindow(const TWinCallbackWindow&) = delete;
  TWinCallbackWindow& operator=(const TWinCallbackWindow&) = delete;

  TMixerWnd Handle() const override { return reinterpret_cast<TMixerWnd>(FHandle); }

 private:
  HWND FHandle = nullptr;
};

class TWinCallbackWindows final : public TCallbackWindowFactory {
 public:
  std::unique_ptr<TCallbackWindow> Allocate(TMixerMessageTarget& target) override {
    return std::make_unique<TWinCallbackWindow>(target);
  }
};

}  // namespace

TCallbackWindowFactory& SystemCallbackWindows() {
  static TWinCallbackWindows windows;
  return windows;
}
