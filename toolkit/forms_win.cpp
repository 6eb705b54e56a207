/*
 * Runs top-level windows from creation to destruction, pumps the thread's messages for them, and
 * supplies their font, DPI values and timers. Messages reach a form through DispatchOne, either
 * from the outer loop or from the nested loop of a modal form, and closing ends in a posted quit
 * request or a modal result that those loops look for. The global application object links the
 * parts: forms ask it for the main form and the default font, and tell it when the main form goes.
 * One-time flags in each form keep its start and end handlers from running again when the window
 * is recreated.
 */
#include "toolkit/forms_win.h"

#include <bit>

#include "app/application_win.h"
#include "app/errors.h"
#include "toolkit/error_box_win.h"

TApplication Application;

TForm::TForm() {
  InitVisible(false);
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  DestroyForm();
  if (Application.MainForm() == this) Application.SetMainForm(nullptr);
}

// The owner is passed to the system only through CreateParams, so a change takes effect by
// building the window again.
void TForm::SetOwnerWindow(HWND owner) {
  if (owner == FOwnerWindow) return;
  FOwnerWindow = owner;
  RecreateWnd();
}

void TForm::SetClientSize(int width, int height) {
  TCreateParams params;
  CreateParams(params);
  // The rectangle starts as the client area at 0,0 and grows outwards, so left and top become
  // negative. If the frame added 3 pixels on each side, a width of 320 would give -3 to 323, hence
  // 326.
  RECT rect{0, 0, width, height};
  AdjustWindowRectEx(&rect, params.Style, FALSE, params.ExStyle);
  SetBounds(Left(), Top(), rect.right - rect.left, rect.bottom - rect.top);
}

void TForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // A form placed inside a foreign parent keeps its child style and gets no caption, frame or
  // owner.
  if (!(params.Style & WS_CHILD)) {
    params.Style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
    if (FOwnerWindow) {
      params.WndParent = FOwnerWindow;
    } else if (TForm* main = Application.MainForm(); main && main != this && main->HandleAllocated()) {
      params.WndParent = main->WindowHandle();
    } else {
      params.WndParent = ApplicationHandle();
    }
  }
}

void TForm::CreateWnd() {
  // The default font is chosen before the window is created and only if none was set, so a font
  // set earlier stays.
  if (!Font()) SetFont(Application.DefaultFont());
  TWinControl::CreateWnd();
  if (!FCreated) {
    // Set before FormCreate runs, so a window recreated from inside the handler doesn't start it a
    // second time.
    FCreated = true;
    FInFormCreate = true;
    try {
      FormCreate();
    } catch (const std::exception& e) {
      // The error box runs a message loop: timers and input of this form arrive in it, and a close they ask for
      // would destroy the form under its own half-run start-up.
      ShowException(e);
    }
    FInFormCreate = false;
  }
}

void TForm::FormCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::FormDestroy() {
  if (OnDestroy) OnDestroy(this);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::DestroyForm() {
  if (FCreated && !FDestroyed) {
    // Set before the call, so the WM_DESTROY that DestroyHandle causes finds the work done and
    // doesn't run FormDestroy again.
    FDestroyed = true;
    FormDestroy();
  }
  DestroyHandle();
}

void TForm::Close() {
  if (FInFormCreate) return;
  // A modal form is not closed here: setting the result makes the ShowModal loop call CloseModal,
  // which asks the queries. A result already chosen, such as mrOk, is kept.
  if (FModal) {
    if (FModalResult == mrNone) FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caFree;
  DoClose(action);
  if (action == caNone) return;
  // Any action but caNone on the main form ends the program's loop, even caHide or caMinimize.
  if (Application.MainForm() == this) Application.Terminate();
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      if (HandleAllocated()) ShowWindow(WindowHandle(), SW_MINIMIZE);
      break;
    case caFree:
      DestroyForm();
      break;
    case caNone:
      break;
  }
}

bool TForm::CloseModal() {
  if (!CloseQuery()) {
    // Clearing the result sends the ShowModal loop back to waiting for messages; a result left set
    // would ask the same question again at once.
    FModalResult = mrNone;
    return false;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) {
    FModalResult = mrNone;
    return false;
  }
  return true;
}

int TForm::ShowModal() {
  if (Visible() || FModal) throw EInvalidOperation("表示中のウィンドウをモーダルにはできません");
  HandleNeeded();
  const HWND window = WindowHandle();
  const HWND owner = GetWindow(window, GW_OWNER);
  // Only an owner that was enabled is disabled and later enabled. An owner that something else had
  // already disabled stays so when this form ends.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  FModalResult = mrNone;
  FModal = true;
  if (disableOwner) EnableWindow(owner, FALSE);
  // Restoring in a destructor covers every way out of the loop, including an exception from a
  // handler.
  struct TRestore {
    TForm& Form;
    HWND Owner;
    bool EnableOwner;
    ~TRestore() {
      // The owner first: a window hidden while its owner is disabled would hand activation to another program.
      if (EnableOwner) EnableWindow(Owner, TRUE);
      Form.FModal = false;
      Form.Hide();
      if (Owner && IsWindowVisible(Owner)) SetActiveWindow(Owner);
    }
  } restore{*this, owner, disableOwner};

  Show();
  SetForegroundWindow(window);
  for (;;) {
    // A handler may have destroyed the window during the last dispatch. No close query is asked
    // then, and a missing result counts as mrCancel.
    if (!HandleAllocated()) {
      if (FModalResult == mrNone) FModalResult = mrCancel;
      break;
    }
    if (FModalResult != mrNone) {
      if (CloseModal()) break;
      continue;
    }
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The process is ending: leave the quit request for the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      FModalResult = mrCancel;
      break;
    }
    if (got < 0) {
      FModalResult = mrCancel;
      break;
    }
    Application.DispatchOne(msg);
  }
  return FModalResult;
}

bool TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_CLOSE:
      // Reporting the message as handled keeps the default procedure from destroying the window,
      // so Close alone decides.
      Close();
      result = 0;
      return true;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(WindowHandle(), focus)) FFocusedWindow = focus;
        return false;
      } else {
        HWND target = nullptr;
        // The remembered child may have been destroyed or moved elsewhere since, so it is checked
        // before use; otherwise the first tab stop takes the focus.
        if (FFocusedWindow && IsWindow(FFocusedWindow) && IsChild(WindowHandle(), FFocusedWindow)) {
          target = FFocusedWindow;
        } else {
          target = GetNextDlgTabItem(WindowHandle(), nullptr, FALSE);
        }
        if (!target) return false;
        ::SetFocus(target);
        result = 0;
        return true;
      }
    case WM_DPICHANGED: {
      if (!OnDpiChanged) return false;
      // The handler runs before the window is resized. The high word is the new DPI, for example
      // 144 for a scale of 150%. Without a handler the suggested rectangle is not applied here.
      OnDpiChanged(HIWORD(wParam));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(WindowHandle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      result = 0;
      return true;
    }
    case WM_DESTROY:
      // Recreating the window also sends WM_DESTROY, but the form lives on, so neither FormDestroy
      // nor Terminate may run then.
      if (!Recreating() && !InState(csDestroying)) {
        if (FCreated && !FDestroyed) {
          FDestroyed = true;
          FormDestroy();
        }
        if (Application.MainForm() == this) Application.Terminate();
      }
      return false;
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}

// Climbs to the topmost parent. The result is nullptr for a null control or when that topmost
// control is not a form.
TForm* GetParentForm(TWinControl* control) {
  while (control && control->Parent()) control = control->Parent();
  return dynamic_cast<TForm*>(control);
}

void TApplication::Run() {
  if (FMainForm && !FTerminated && !FMainForm->Visible()) FMainForm->Show();
  // Ends at the quit request that Terminate posts (already waiting when the main form closed before Run).
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchOne(msg);
  FTerminated = true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      FTerminated = true;
      // PM_REMOVE has taken the quit request from the queue, so it is posted again for the loop
      // that called into this code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(msg);
  }
}

void TApplication::Terminate() {
  if (FTerminated) return;
  FTerminated = true;
  PostQuitMessage(0);
}

void TApplication::DispatchOne(MSG& msg) {
  // Only keys take the dialog path. Every query here goes to the window server under Wine, and the saver's
  // movement poll dispatches a message each time the system's timers fire.
  if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
    const HWND active = GetActiveWindow();
    // When IsDialogMessageW returns true it has already processed the key, and translating or
    // dispatching it again would handle it twice.
    if (active && dynamic_cast<TForm*>(TWinControl::FindControl(active)) && IsDialogMessageW(active, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

HFONT TApplication::DefaultFont() {
  if (!FFont) FFont = CreateUIFont();
  // FFont keeps ownership, so callers must not delete the handle.
  return FFont.get();
}

namespace {

int ScreenPixelsPerInch() {
  TWindowDC screen(nullptr);
  return screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
}

// Windows 10 1607 and later; user32 is loaded in every process with a window, so no load of a library by name.
template <class TFn>
TFn User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // A null result means this system lacks the function, and callers must test for it.
  return user32 ? std::bit_cast<TFn>(GetProcAddress(user32, name)) : nullptr;
}

}  // namespace

int WindowDpi(HWND window) {
  using TGetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    // Zero means the window handle was not valid; the system value is used instead.
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

int SystemDpi() {
  using TGetDpiForSystem = UINT(WINAPI*)();
  static const auto getDpiForSystem = User32Function<TGetDpiForSystem>("GetDpiForSystem");
  if (getDpiForSystem) {
    if (const UINT dpi = getDpiForSystem(); dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenPixelsPerInch();
}

namespace {

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 stops the enumeration, as one match is enough.
  return 0;
}

}  // namespace

bool FontFaceExists(const wchar_t* face) {
  LOGFONTW query{};
  // DEFAULT_CHARSET lets the search match the name in every character set.
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  TWindowDC screen(nullptr);
  if (screen) EnumFontFamiliesExW(screen.get(), &query, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

TFontGuard CreateUIFont(int pixelHeight) {
  const wchar_t* face = L"ＭＳ Ｐゴシック";
  if (!FontFaceExists(face) && FontFaceExists(L"MS UI Gothic")) face = L"MS UI Gothic";
  LOGFONTW font{};
  // A negative height asks for the character height without internal leading: 12 becomes -12.
  font.lfHeight = -pixelHeight;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  TFontGuard result(CreateFontIndirectW(&font));
  // The stock font ignores pixelHeight. The guard may hold it, since deleting a stock object does
  // nothing.
  if (!result) result.reset(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  return result;
}

// Receives WM_TIMER for one TTimer and passes it on. It holds a plain reference, which stays valid
// because the timer owns this window.
class TTimer::TTimerWindow : public TWinControl {
 public:
  explicit TTimerWindow(TTimer& timer) : FTimer(timer) {}
  std::string ClassName() const override { return "TTimerWindow"; }

 protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    params.Style = 0;
    params.WndParent = HWND_MESSAGE;
  }
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (msg == WM_TIMER) {
      FTimer.Tick();
      result = 0;
      return true;
    }
    return TWinControl::WndProc(msg, wParam, lParam, result);
  }

 private:
  TTimer& FTimer;
};

TTimer::TTimer() : FWindow(std::make_unique<TTimerWindow>(*this)) {}

TTimer::~TTimer() {
  if (FWindow->HandleAllocated()) KillTimer(FWindow->WindowHandle(), 1);
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == FInterval) return;
  FInterval = milliseconds;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  // Handlers can't be compared, so setting one restarts the period even if it is the same.
  FOnTimer = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // The old timer is killed first, so disabling, an interval of 0 or an empty handler simply
  // leaves it stopped.
  if (FWindow->HandleAllocated()) KillTimer(FWindow->WindowHandle(), 1);
  if (FEnabled && FInterval > 0 && FOnTimer) {
    if (!SetTimer(FWindow->Handle(), 1, FInterval, nullptr)) throw EInvalidOperation("タイマーが足りません");
  }
}

void TTimer::Tick() {
  // Calling an empty std::function would throw, hence the test.
  if (FOnTimer) FOnTimer(this);
}
