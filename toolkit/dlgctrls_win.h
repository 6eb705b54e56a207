#pragma once
// The dialog controls of the settings side: labels, group boxes, check boxes, radio buttons and list boxes.
//
// TLabel: a text drawn by the toolkit (not a system static), so it can be right-aligned, coloured, underlined,
// greyed and embossed while disabled, show a screen cursor, and fire OnClick on a click (button released over
// it). With AutoSize it takes the size of its text in its font whenever the text or font changes. It never takes
// the focus.
// TGroupBox ("BUTTON", BS_GROUPBOX): a frame with a caption that holds controls; dialog keys reach into it.
// TCheckBox ("BUTTON", BS_CHECKBOX): Checked lives in the object. A click toggles it; setting a different value,
// by click or by program, fires OnClick.
// TRadioButton ("BUTTON", BS_RADIOBUTTON): checking one clears the other radio buttons of the same parent. A
// click checks it; becoming checked, by click or by program, fires OnClick (becoming unchecked does not). Only
// the checked button of a group is a tab stop.
// TListBox ("LISTBOX"): lines of UTF-8 text kept in the object with their selection, optionally several lines
// selected at once (extended selection: Shift and Ctrl), all lines ItemHeight pixels high when it is set.
// TComboBox ("COMBOBOX", CBS_DROPDOWNLIST): a choice of one of its lines of UTF-8 text, kept in the object; the
// list it drops is at least as wide as its widest line, so no line is cut however narrow the box.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/window_win.h"

enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TWinControl {
 public:
  explicit TLabel(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TLabel"; }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // 0x00BBGGRR; CLR_INVALID: the system's button text colour.
  COLORREF FontColor() const { return FFontColor; }
  void SetFontColor(COLORREF value);
  // Screen cursor number shown over the label (crDefault: the arrow).
  int Cursor() const { return FCursor; }
  void SetCursor(int value) { FCursor = value; }
  // Sizes the label to its text now (AutoSize does it by itself).
  void AdjustBounds();

  TNotifyEvent OnClick;
  virtual void Click();

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void Paint(HDC dc);
  SIZE TextExtent();

  TAlignment FAlignment = TAlignment::taLeftJustify;
  bool FAutoSize = false;
  COLORREF FFontColor = CLR_INVALID;
  int FCursor = 0;
  bool FPressed = false;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TGroupBox"; }

 protected:
  void CreateParams(TCreateParams& params) override;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TCheckBox"; }

  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  TNotifyEvent OnClick;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  bool FChecked = false;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TRadioButton"; }

  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  TNotifyEvent OnClick;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  bool FChecked = false;
};

class TListBox : public TWinControl {
 public:
  explicit TListBox(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TListBox"; }

  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  // 0: the height the font gives.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Item(int index) const;
  void Add(std::string_view text);
  void Delete(int index);
  void Clear();
  // Between BeginItemsUpdate and EndItemsUpdate the window does not redraw (nested calls count).
  void BeginItemsUpdate();
  void EndItemsUpdate();

  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  // The current line (the focus rectangle; in a single-selection box also the selected one), -1 when none.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // The width of a text in pixels in the list box's font.
  int TextWidth(std::wstring_view text) const;

  // Files and folders dragged from the shell are taken (DragAcceptFiles) while this is true; each drop reaches
  // OnDropFiles with their full paths in the order the drop lists them.
  bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool value);
  std::function<void(TObject* sender, const std::vector<std::wstring>& paths)> OnDropFiles;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void CheckIndex(int index) const;

  bool FMultiSelect = false;
  bool FAcceptFiles = false;
  int FItemHeight = 0;
  int FUpdateCount = 0;
  std::vector<std::string> FItems;
  std::vector<bool> FSelected;  // while there is no window
  int FItemIndex = -1;          // while there is no window
};

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TComboBox"; }

  int Count() const { return static_cast<int>(FItems.size()); }
  void Add(std::string_view text);
  // The chosen line, -1 when none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The width of a text in pixels in the box's font.
  int TextWidth(std::wstring_view text) const;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void FitDroppedWidth();

  std::vector<std::string> FItems;
  int FItemIndex = -1;  // while there is no window
};
