/*
 * Ties a control object to a window that can come and go. Creation runs from HandleNeeded through
 * CreateHandle and CreateWnd into CreateWindowExW, during which StaticWndProc receives WM_NCCREATE
 * and stores the new handle in FHandle; CreateChildHandles then does the same for the children.
 * FHandle decides nearly everything else: with a window, setters act on it as well as on the
 * fields; without one, the fields wait for the next creation. Messages go from StaticWndProc to
 * WndProc, and those it leaves go on to the procedure kept in FDefWndProc.
 */
#include "toolkit/window_win.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "app/errors.h"
#include "toolkit/error_box_win.h"
#include "toolkit/text_win.h"
#include "toolkit/window_object_win.h"

namespace {

// Covers the reflected CN_ messages as well, since CN_BASE (0xBC00) lies above CM_BASE. From
// 0xC000 on come the system's registered messages, which must still reach the original procedure.
bool IsToolkitMessage(UINT msg) { return msg >= CM_BASE && msg < 0xC000; }

TShiftState MouseShift(WPARAM wParam) {
  TShiftState shift = 0;
  if (wParam & MK_SHIFT) shift |= ssShift;
  if (wParam & MK_CONTROL) shift |= ssCtrl;
  // A mouse message carries no Alt flag, so the key state is asked; negative means down. Shift,
  // Alt and the left button together give 1 + 2 + 8 = 11.
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (wParam & MK_LBUTTON) shift |= ssLeft;
  if (wParam & MK_RBUTTON) shift |= ssRight;
  if (wParam & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

}  // namespace

void TComponent::EndLoading() {
  // Cleared before the call, so that setters used in Loaded no longer see csLoading.
  FComponentState &= static_cast<std::uint8_t>(~csLoading);
  Loaded();
}

void TComponent::SetDesigning(bool designing) {
  if (designing) {
    FComponentState |= csDesigning;
  } else {
    FComponentState &= static_cast<std::uint8_t>(~csDesigning);
  }
}

TWinControl::TWinControl(TWinControl* parent) : FParent(parent) {
  if (FParent) FParent->FControls.push_back(this);
}

// The window goes first, while the links to parent and children still hold. Virtual calls made
// from here stop at this class, because the derived parts are already gone. Children are not
// owned: they are unlinked and live on without a parent.
TWinControl::~TWinControl() {
  SetDestroying();
  DestroyHandle();
  for (TWinControl* child : FControls) child->FParent = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

void TWinControl::RemoveControl(TWinControl* control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
}

void TWinControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // The old window goes before the links change, and its text is saved on the way. Under a parent
  // that has no window yet, or under none, the control stays without one.
  DestroyHandle();
  if (FParent) FParent->RemoveControl(this);
  FParent = parent;
  if (FParent) {
    FParent->FControls.push_back(this);
    if (FParent->HandleAllocated()) HandleNeeded();
  }
}

void TWinControl::SetParentWindow(HWND window) {
  if (window == FParentWindow) return;
  // Nothing is created here; the new host is used at the next creation, and only when FParent is
  // null, which CreateParams checks first.
  DestroyHandle();
  FParentWindow = window;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent && !FParent->FHandle) {
    FParent->HandleNeeded();  // creates this window too, among the parent's children
    if (FHandle) return;
  }
  // Reached when the parent already had a window or there is no parent. If creating the parent
  // left it without a window, CreateParams throws.
  CreateHandle();
}

void TWinControl::CreateHandle() {
  CreateWnd();
  // A window destroyed while it was being made (a preview whose host went while its start-up showed an error)
  // has no place for children.
  if (FHandle) CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
  // Runs over a copy, because creating a window runs handlers that may add or remove controls.
  // Children that already have a window are still searched for descendants that lack one.
  for (TWinControl* child : std::vector<TWinControl*>(FControls)) {
    if (!child->FHandle) {
      child->CreateHandle();
    } else {
      child->CreateChildHandles();
    }
  }
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Destroying a window takes its child windows with it, so the children go first, each through
  // its own DestroyWnd, which saves its text while it can still be read.
  for (TWinControl* child : std::vector<TWinControl*>(FControls)) child->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // Focus and place must be read before the window goes. GW_HWNDPREV is the sibling just above;
  // the new window is inserted behind it, or at the top when there was none. Windows that are not
  // children get no place restored.
  const bool focused = Focused();
  const bool child = (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD) != 0;
  const HWND previous = child ? GetWindow(FHandle, GW_HWNDPREV) : nullptr;
  FRecreating = true;
  try {
    DestroyHandle();
    HandleNeeded();
  } catch (...) {
    // Also reset on failure, or Recreating() would stay true for a control that merely has no
    // window.
    FRecreating = false;
    throw;
  }
  FRecreating = false;
  if (child) {
    SetWindowPos(FHandle, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (focused) ::SetFocus(FHandle);
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Utf8ToWide(FText);
  params.Style = 0;
  if (FParent) {
    params.WndParent = FParent->WindowHandle();
    if (!params.WndParent) throw EInvalidOperation(FormatMessageText("コントロール '%s' に親ウィンドウがありません", {Name}));
    params.Style |= WS_CHILD | WS_CLIPSIBLINGS;
  } else if (FParentWindow) {
    params.WndParent = FParentWindow;
    params.Style |= WS_CHILD | WS_CLIPSIBLINGS;
  }
  if (FVisible) params.Style |= WS_VISIBLE;
  if (!FEnabled) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = FLeft;
  params.Y = FTop;
  params.Width = FWidth;
  params.Height = FHeight;
  WNDCLASSEXW& wc = params.WindowClass;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof(WNDCLASSEXW);
  wc.style = CS_DBLCLKS;
  // The procedure set here is the one unhandled messages go to; CreateWnd registers StaticWndProc
  // in its place.
  wc.lpfnWndProc = DefWindowProcW;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  // The window class is named after the control class, so a TButton gets "Cinelle.TButton" even
  // though its behaviour comes from the system's BUTTON.
  params.WinClassName = L"Cinelle." + Utf8ToWide(ClassName());
}

void TWinControl::CreateSubClass(TCreateParams& params, const wchar_t* systemClass) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(WNDCLASSEXW);
  // Looks among this module's classes first and then among the system's.
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), systemClass, &wc) && !GetClassInfoExW(nullptr, systemClass, &wc)) {
    throw EInvalidOperation("ウィンドウ クラス " + WideToUtf8(systemClass) + " がありません");
  }
  wc.cbSize = sizeof(WNDCLASSEXW);
  // The copy is registered for this module alone, so the system class's global flag must not come
  // along.
  wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  params.WindowClass = wc;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof(WNDCLASSEXW);
  // Only asks whether the name is taken. Control classes that return the same ClassName() share
  // the first registration, with its style, cursor and background.
  if (!GetClassInfoExW(instance, params.WinClassName.c_str(), &registered)) {
    WNDCLASSEXW wc = params.WindowClass;
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = params.WinClassName.c_str();
    wc.lpszMenuName = nullptr;
    if (!RegisterClassExW(&wc)) throw EInvalidOperation("ウィンドウ クラスを登録できません");
  }
  // Must be set before CreateWindowExW, which sends messages before it returns. It comes from
  // params, because the registered class already names StaticWndProc.
  FDefWndProc = params.WindowClass.lpfnWndProc;
  const HWND window = CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(),
                                      params.Style, params.X, params.Y, params.Width, params.Height,
                                      params.WndParent, reinterpret_cast<HMENU>(params.Id), instance, this);
  if (!window) throw EInvalidOperation("ウィンドウを作成できません");
  if (HFONT font = Font()) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void TWinControl::DestroyWnd() {
  // FText may be out of date while the window lives, since a user can type into it; this copy lets
  // the next window start with the current text.
  FText = Text();
  const HWND window = FHandle;
  // FHandle stays set during the call so that the closing messages still reach the original
  // procedure; WM_NCDESTROY clears it.
  DestroyWindow(window);
  FHandle = nullptr;
}

LRESULT TWinControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!FHandle || IsToolkitMessage(msg)) return 0;
  return CallWindowProcW(FDefWndProc ? FDefWndProc : DefWindowProcW, FHandle, msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  auto* self = WindowObject<TWinControl>(window);
  if (!self && msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // CreateWnd passes its this pointer as a TWinControl*, so the void pointer is cast back to
    // exactly that type.
    self = static_cast<TWinControl*>(create->lpCreateParams);
    if (self) {
      BindWindowObject(window, self);
      self->FHandle = window;
    }
  }
  // Before WM_NCCREATE only a top-level window gets messages (WM_GETMINMAXINFO), and those windows are ours.
  if (!self) return DefWindowProcW(window, msg, wParam, lParam);

  LRESULT result = 0;
  try {
    if (!self->WndProc(msg, wParam, lParam, result)) {
      // A handler may have destroyed this window (RecreateWnd): the original procedure must not see it again.
      if (self->FHandle == window) {
        result = self->DefaultHandler(msg, wParam, lParam);
      } else if (IsWindow(window) && !IsToolkitMessage(msg)) {
        result = DefWindowProcW(window, msg, wParam, lParam);
      }
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
  if (msg == WM_NCDESTROY) {
    UnbindWindowObject(window);
    // A handler may already have given the object a new window, whose handle must not be wiped by
    // the old one's last message.
    if (self->FHandle == window) self->FHandle = nullptr;
  }
  return result;
}

TWinControl* TWinControl::FindControl(HWND window) {
  // The property holds a bare pointer, which means nothing for a window of another process, so
  // windows of other threads are refused before it is read.
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
  return WindowObject<TWinControl>(window);
}

bool TWinControl::Reflect(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND child = nullptr;
  if (msg == WM_NOTIFY) {
    child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
  } else {
    child = reinterpret_cast<HWND>(lParam);
  }
  // Commands from menus and accelerators, and the window's own scroll bars, come with a null
  // lParam and stay with this window, as do senders with no control object.
  if (!child || child == FHandle || !FindControl(child)) return false;
  result = SendMessageW(child, CN_BASE + msg, wParam, lParam);
  return true;
}

bool TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return Reflect(msg, wParam, lParam, result);
    case WM_SETFOCUS:
      result = DefaultHandler(msg, wParam, lParam);
      Perform(CM_ENTER, 0, 0);
      // True because the default handling has already run; false would make StaticWndProc run it
      // again.
      return true;
    case WM_KILLFOCUS:
      Perform(CM_EXIT, 0, 0);
      result = DefaultHandler(msg, wParam, lParam);
      return true;
    case WM_WINDOWPOSCHANGED: {
      // Keeps the fields in step with moves made by the user or the system, so that a recreated
      // window returns to the same place. Coordinates whose NOMOVE or NOSIZE flag is set are not
      // used. False lets the default handling follow, which derives WM_MOVE and WM_SIZE from this
      // message.
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!(pos->flags & SWP_NOMOVE)) {
        FLeft = pos->x;
        FTop = pos->y;
      }
      if (!(pos->flags & SWP_NOSIZE)) {
        FWidth = pos->cx;
        FHeight = pos->cy;
      }
      return false;
    }
    case WM_SYSCOLORCHANGE:
      for (TWinControl* child : std::vector<TWinControl*>(FControls)) child->Perform(CM_SYSCOLORCHANGE, 0, 0);
      return false;
    case CM_SYSCOLORCHANGE:
      // Common controls learn of the change only from their parent.
      if (FHandle) CallWindowProcW(FDefWndProc, FHandle, WM_SYSCOLORCHANGE, 0, 0);
      for (TWinControl* child : std::vector<TWinControl*>(FControls)) child->Perform(CM_SYSCOLORCHANGE, 0, 0);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      return MouseButton(msg, wParam, lParam, result);
    case WM_MOUSEMOVE:
      return MouseMove(wParam, lParam, result);
    case CM_ENTER:
      DoEnter();
      return true;
    case CM_EXIT:
      DoExit();
      return true;
    default:
      return false;
  }
}

bool TWinControl::MouseButton(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const bool xButton = msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP;
  // The default handling comes first, so a system button reports its click, and OnClick runs,
  // before OnMouseUp. Each path below returns true so that it does not run a second time.
  result = DefaultHandler(msg, wParam, lParam);
  // A window that handles the side buttons says so; otherwise the system turns them into "back" and "forward".
  if (xButton) result = TRUE;
  const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_XBUTTONDOWN;
  const TMouseEvent& event = down ? OnMouseDown : OnMouseUp;
  if (!event) return true;
  TMouseButton button = mbLeft;
  if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) button = mbRight;
  if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) button = mbMiddle;
  if (xButton) button = GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? mbX2 : mbX1;
  // The coordinates are extracted as signed values: with the mouse captured, a point left of or
  // above the client area is negative.
  event(this, button, MouseShift(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  return true;
}

bool TWinControl::MouseMove(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Without a handler the default handling is left to StaticWndProc.
  if (!OnMouseMove) return false;
  result = DefaultHandler(WM_MOUSEMOVE, wParam, lParam);
  OnMouseMove(this, MouseShift(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  return true;
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (FHandle) return SendMessageW(FHandle, msg, wParam, lParam);
  LRESULT result = 0;
  // An override of WndProc thus sees notifications even before the window exists; a message it
  // leaves unhandled simply gives 0.
  WndProc(msg, wParam, lParam, result);
  return result;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // The resulting WM_WINDOWPOSCHANGED writes the bounds back, so the fields end up with what the
  // system granted if it adjusted the request.
  if (FHandle) SetWindowPos(FHandle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TWinControl::ClientRect() const {
  RECT rect{0, 0, FWidth, FHeight};
  if (FHandle) GetClientRect(FHandle, &rect);
  return rect;
}

int TWinControl::ClientWidth() const {
  const RECT rect = ClientRect();
  return rect.right - rect.left;
}

int TWinControl::ClientHeight() const {
  const RECT rect = ClientRect();
  return rect.bottom - rect.top;
}

void TWinControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  if (FHandle) EnableWindow(FHandle, enabled ? TRUE : FALSE);
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TWinControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  if (FHandle) {
    // Children linked since the window was made get theirs before it is shown, and so appear
    // together with it.
    if (visible) CreateChildHandles();
    ShowWindow(FHandle, visible ? SW_SHOW : SW_HIDE);
  } else if (visible && (!FParent || FParent->HandleAllocated())) {
    HandleNeeded();  // a form, or a control on a parent that is already there
  }
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0, 0);
}

void TWinControl::SetTabStop(bool tabStop) {
  if (tabStop == FTabStop) return;
  FTabStop = tabStop;
  if (FHandle) {
    // This style can be changed on a live window, so no recreation is needed.
    LONG_PTR style = GetWindowLongPtrW(FHandle, GWL_STYLE);
    style = tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(FHandle, GWL_STYLE, style);
  }
}

std::string TWinControl::Text() const {
  if (!FHandle) return FText;
  const int length = GetWindowTextLengthW(FHandle);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(FHandle, text.data(), length + 1);
  // The reported length may exceed the real one, so the string is cut to the count copied, which
  // also drops the terminator. A failed read gives empty text.
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return WideToUtf8(text);
}

void TWinControl::SetText(std::string_view text) {
  FText = text;
  if (FHandle) SetWindowTextW(FHandle, Utf8ToWide(text).c_str());
}

HFONT TWinControl::Font() const {
  if (FFont) return FFont;
  // Climbs until an ancestor has a font. With none, nullptr comes back and CreateWnd leaves the
  // window its default font.
  return FParent ? FParent->Font() : nullptr;
}

void TWinControl::SetFont(HFONT font) {
  FFont = font;
  // With nullptr a live window keeps its present font. Children that inherit are not told; they
  // ask Font() when their own windows are created.
  if (FHandle && font) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

// Handle() creates the window when there is none. The :: reaches the system function, which this
// method's name hides.
void TWinControl::SetFocus() { ::SetFocus(Handle()); }
