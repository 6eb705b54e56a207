#pragma once
// Standard controls over the system classes.
//
// TButton ("BUTTON"): OnClick on BN_CLICKED (reflected from the parent), then, when ModalResult is not mrNone,
// the form's ModalResult is set to it, which ends ShowModal. Default makes it the default push button with the
// identifier IDOK (Enter), Cancel gives it IDCANCEL (Esc); the dialog-key handling finds them by identifier.
//
// TCustomEdit ("EDIT"): the base of one-line edits. OnChange fires on every change of the text (EN_CHANGE,
// including changes the program makes, which a multi-line edit does not report by itself). With AutoSelect, entering a one-line edit by keyboard selects its
// text; entering it with a mouse click does not (MouseButtonDown() is true meanwhile). Selection indices are
// in UTF-16 units of the window text.

#include <windows.h>

#include <cstdint>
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

enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TCustomEdit"; }

  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  // Stored for layout data; the height is the creator's.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value) { FAutoSize = value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // The sunken 3-D border (with bsSingle); off: a flat line.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value);

  int SelStart();
  int SelLength();
  void SetSelection(int start, int length);
  void SelectAll();
  // Replaces the selection (or inserts at the caret), as typing would.
  void SetSelText(std::string_view text);

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  virtual void Change();
  bool MouseButtonDown() const { return FMouseButtonDown; }

 private:
  bool FAutoSelect = true;
  bool FAutoSize = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  bool FHideSelection = true;
  int FMaxLength = 0;
  bool FMouseButtonDown = false;
};
