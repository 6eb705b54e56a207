#pragma once
// Window base of the toolkit.
//
// TWinControl keeps every setting of a control in its own fields and replays them into a window each time the
// window is created, so the window can be destroyed and created again (RecreateWnd) when a setting needs other
// window styles, without losing anything.
//
// Creating a window: Handle() / HandleNeeded() create it on demand (the parent's first, which creates its
// children), Show() creates a form's window with its children. A control constructed with a parent is only
// linked to it: a constructor cannot reach the overrides yet, so its window waits for the parent's creation,
// for Show(), or for HandleNeeded(); SetParent() on a live control creates the window at once when the new
// parent has one. CreateWnd() asks the
// virtual CreateParams() for class, styles and bounds, registers the class once (a superclass of a system class
// when CreateParams called CreateSubClass), creates the window and replays the base settings (font, enabled,
// visible, text, bounds). A derived class overrides CreateWnd(), calls the base first and then replays its own
// settings in its fixed order. DestroyWnd() saves what only the window knows (the text) and destroys it.
//
// Messages: one trampoline (StaticWndProc) binds the object at WM_NCCREATE (window_object_win.h) and hands every
// message to the virtual WndProc(), which answers whether it handled the message; the rest goes to the original
// procedure of the class (DefaultHandler). The trampoline is the noexcept boundary: an exception escaping a
// handler is shown by ShowException and the program goes on.
//
// Reflection: WM_COMMAND, WM_NOTIFY, WM_HSCROLL and WM_VSCROLL that a child window sends to its parent are sent
// back to the object owning the child as CN_BASE + the message (CN_COMMAND, CN_NOTIFY, CN_HSCROLL, CN_VSCROLL),
// with the same parameters; its answer is the parent's answer.
//
// Notifications (CM_*): enabled and visible changes, focus enter (after the default WM_SETFOCUS handling) and
// focus exit (before the default WM_KILLFOCUS handling), and the system colour change passed down from a form.
// Mouse buttons fire OnMouseDown / OnMouseUp, and WM_MOUSEMOVE OnMouseMove, after the default handling of the
// message.
//
// Component states: csLoading (between BeginLoading and EndLoading, which then calls Loaded), csUpdating
// (BeginUpdate / EndUpdate), csDesigning (never set at run time; SetDesigning exists for tests and tools).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Toolkit notifications; the numbers are fixed because controls match on them.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;  // 0xB00B
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;  // 0xB00C
inline constexpr UINT CM_ENTER = CM_BASE + 26;           // 0xB01A
inline constexpr UINT CM_EXIT = CM_BASE + 27;            // 0xB01B
inline constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;  // 0xB024
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;  // 0xBD11
inline constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;    // 0xBC4E
inline constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;  // 0xBD14
inline constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;  // 0xBD15

class TObject {
 public:
  virtual ~TObject() = default;
  // The class name as messages show it ("TVelTrackBar").
  virtual std::string ClassName() const { return "TObject"; }
};

using TNotifyEvent = std::function<void(TObject* sender)>;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle, mbX1, mbX2 };
// Keys and buttons held during a mouse event.
enum TShiftFlag : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = std::uint8_t;
// x, y: client coordinates of the control.
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

enum TComponentStateFlag : std::uint8_t {
  csLoading = 1 << 0,
  csDesigning = 1 << 1,
  csUpdating = 1 << 2,
  csDestroying = 1 << 3,
};

class TComponent : public TObject {
 public:
  std::string ClassName() const override { return "TComponent"; }
  bool InState(TComponentStateFlag flag) const { return (FComponentState & flag) != 0; }
  std::uint8_t ComponentState() const { return FComponentState; }

  // Loading from layout data: setters may skip work that the finished layout makes unnecessary.
  void BeginLoading() { FComponentState |= csLoading; }
  void EndLoading();
  void BeginUpdate() { FComponentState |= csUpdating; }
  void EndUpdate() { FComponentState &= static_cast<std::uint8_t>(~csUpdating); }
  // Design state: a form designer would set it; the program never does.
  void SetDesigning(bool designing);

  std::string Name;

 protected:
  // After EndLoading: every property has its final value.
  virtual void Loaded() {}
  void SetDestroying() { FComponentState |= csDestroying; }

 private:
  std::uint8_t FComponentState = 0;
};

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TWinControl* parent = nullptr);
  ~TWinControl() override;
  TWinControl(const TWinControl&) = delete;
  TWinControl& operator=(const TWinControl&) = delete;

  std::string ClassName() const override { return "TWinControl"; }

  TWinControl* Parent() const { return FParent; }
  void SetParent(TWinControl* parent);
  // A window of another program or of no control object as the parent (a host's preview window).
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND window);
  const std::vector<TWinControl*>& Controls() const { return FControls; }

  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  HWND WindowHandle() const { return FHandle; }  // without creating it
  void HandleNeeded();
  void DestroyHandle();
  // Destroys the window and creates it again from the fields; keeps its place among its siblings and the focus.
  void RecreateWnd();

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  // The client area of the window when it exists, else the bounds.
  int ClientWidth() const;
  int ClientHeight() const;
  RECT ClientRect() const;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool tabStop);
  // Caption or text, UTF-8; read from the window while it exists.
  std::string Text() const;
  void SetText(std::string_view text);
  // Not owned; nullptr takes the parent's font when the window is created.
  HFONT Font() const;
  void SetFont(HFONT font);

  bool Focused() const;
  void SetFocus();

  // Sends a message to the window, or hands it to WndProc directly while there is no window.
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

  // The control object that owns a window of this thread, or nullptr.
  static TWinControl* FindControl(HWND window);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  // After the default handling of WM_MOUSEMOVE.
  TMouseMoveEvent OnMouseMove;

 protected:
  struct TCreateParams {
    std::wstring Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    UINT_PTR Id = 0;  // child-window identifier (IDOK / IDCANCEL let dialog keys find a button)
    // The class as registered for this control class; lpfnWndProc is the original procedure.
    WNDCLASSEXW WindowClass{};
    std::wstring WinClassName;
  };

  // Fills Params from the fields: a child of the parent (or of ParentWindow) with the base styles.
  virtual void CreateParams(TCreateParams& params);
  // Makes the window a superclass of a system class (its class style and procedure become the base).
  static void CreateSubClass(TCreateParams& params, const wchar_t* systemClass);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The original procedure of the class (for a superclass the system control's, else DefWindowProcW).
  LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);

  virtual void DoEnter();
  virtual void DoExit();

  // True while RecreateWnd is between destroying and creating the window.
  bool Recreating() const { return FRecreating; }
  // The initial visibility of a class whose objects start hidden (forms), without any notification.
  void InitVisible(bool visible) { FVisible = visible; }

 private:
  static LRESULT CALLBACK StaticWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  void CreateHandle();
  void CreateChildHandles();
  bool MouseButton(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool MouseMove(WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool Reflect(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void RemoveControl(TWinControl* control);

  TWinControl* FParent = nullptr;
  HWND FParentWindow = nullptr;
  std::vector<TWinControl*> FControls;
  HWND FHandle = nullptr;
  WNDPROC FDefWndProc = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FTabStop = false;
  bool FRecreating = false;
  std::string FText;
  HFONT FFont = nullptr;
};
