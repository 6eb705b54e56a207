#pragma once
// Standard controls over the system classes.
//
// TButton ("BUTTON"): OnClick on BN_CLICKED (reflected from the parent), then, when ModalResult is not mrNone,
// the form's ModalResult is set to it, which ends ShowModal. Default makes it the default push button with the
// identifier IDOK (Enter), Cancel gives it IDCANCEL (Esc); the dialog-key handling finds them by identifier.

#include <windows.h>

#include <string>

#include "toolkit/window_win.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TButton"; }

  int ModalResult = 0;
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value);
  TNotifyEvent OnClick;

  // What a press does: OnClick, then the form's modal result.
  virtual void Click();

 protected:
  void CreateParams(TCreateParams& params) override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  bool FDefault = false;
  bool FCancel = false;
};
