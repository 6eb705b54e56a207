#pragma once
// Top-level forms, the application object with its message loop, and timers.
//
// TForm: a top-level window (or, with SetParentWindow, a child of a foreign window such as a host's preview
// window), hidden until Show() or ShowModal(). Its window is created with the virtual CreateParams like any
// control; once it exists, FormCreate() runs once in the form's life (its default calls OnCreate). An exception
// from FormCreate is shown in the error box and the form goes on, as for any handler.
//
// Closing: Close() (also WM_CLOSE) is ignored while FormCreate() runs; otherwise it asks CloseQuery() (OnCloseQuery may refuse), then DoClose() with the action
// caFree (OnClose may change it: caNone keeps the form, caHide hides it, caMinimize minimises it); caFree destroys
// the window, and FormDestroy() (default: OnDestroy) runs once, when the form's window is destroyed for good.
// Closing the main form ends Application.Run(). A form whose derived class overrides FormDestroy must call
// DestroyForm() in its own destructor: a base destructor can no longer reach the override.
//
// Owner: the window given by SetOwnerWindow, else the main form, else the application's hidden window.
// ShowModal(): shows the form, disables its owner and
// runs a nested message loop until ModalResult is set (mrOk = 1, mrCancel = 2 ...); Close() sets mrCancel.
// CloseQuery and OnClose (action caHide) run before it ends and may keep the form open. The owner is enabled
// again before the form hides, so activation returns to it. The result is the modal result.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/handles_win.h"
#include "toolkit/window_win.h"

inline constexpr int mrNone = 0;
inline constexpr int mrOk = IDOK;          // 1
inline constexpr int mrCancel = IDCANCEL;  // 2

enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;
  std::string ClassName() const override { return "TForm"; }

  // The window this form stays in front of; ShowModal disables it while the form is up.
  HWND OwnerWindow() const { return FOwnerWindow; }
  void SetOwnerWindow(HWND owner);
  // Sizes the window so that its client area is width x height (with the current styles).
  void SetClientSize(int width, int height);

  int ModalResult() const { return FModalResult; }
  void SetModalResult(int result) { FModalResult = result; }
  bool Modal() const { return FModal; }
  int ShowModal();
  void Close();
  // Runs FormDestroy (once) and destroys the window.
  void DestroyForm();

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  // The form's window moved to a monitor of another scale (WM_DPICHANGED); the form then takes the rectangle the
  // system suggests for the new scale.
  std::function<void(int dpi)> OnDpiChanged;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  virtual void FormCreate();
  virtual void FormDestroy();
  virtual bool CloseQuery();
  virtual void DoClose(TCloseAction& action);

 private:
  bool CloseModal();

  HWND FOwnerWindow = nullptr;
  HWND FFocusedWindow = nullptr;  // the child that had the focus when the form was last deactivated
  int FModalResult = mrNone;
  bool FModal = false;
  bool FCreated = false;
  bool FInFormCreate = false;
  bool FDestroyed = false;
};

// The DPI a window is shown at (its monitor's, for a program aware of each monitor's scale), else the system's.
int WindowDpi(HWND window);
// The system's DPI: the scale of the primary monitor when the program started.
int SystemDpi();

// The form a control lies on, or nullptr.
TForm* GetParentForm(TWinControl* control);

class TApplication {
 public:
  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* form) { FMainForm = form; }

  // Shows the main form and runs the message loop until the main form closes or Terminate() is called.
  void Run();
  // Handles the messages waiting now and returns.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // One message: dialog keys (Tab, Enter, Esc, arrows) for the active form first, then the window.
  void DispatchOne(MSG& msg);

  // The user-interface font of the forms (created on first use, freed at exit).
  HFONT DefaultFont();

 private:
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  TFontGuard FFont;
};

// The one application object of the process.
extern TApplication Application;

// The Japanese user-interface font: "ＭＳ Ｐゴシック" of the given pixel height, else "MS UI Gothic"; where neither
// is installed the first is asked for anyway with the Shift-JIS character set, and the font mapper picks the
// nearest Japanese face.
TFontGuard CreateUIFont(int pixelHeight = 12);
// The user-interface font's height at 96 DPI.
inline constexpr int kUIFontHeight = 12;
// Whether a font family of that name is installed.
bool FontFaceExists(const wchar_t* face);

// A periodic event on the GUI thread (SetTimer on a message-only window of its own). It runs while Enabled,
// Interval > 0 and an OnTimer handler is set; changing any of them restarts the period.
class TTimer : public TComponent {
 public:
  TTimer();
  ~TTimer() override;
  std::string ClassName() const override { return "TTimer"; }

  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned milliseconds);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  void SetOnTimer(TNotifyEvent handler);

 private:
  class TTimerWindow;
  void UpdateTimer();
  void Tick();

  std::unique_ptr<TTimerWindow> FWindow;
  unsigned FInterval = 1000;
  bool FEnabled = true;
  TNotifyEvent FOnTimer;
};
