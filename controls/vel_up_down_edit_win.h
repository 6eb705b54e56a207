#pragma once
// TVelUpDownEdit: a one-line box for a whole number with arrows at its right end. It owns a TVelUpDown (the
// arrows, a sibling window lying over the edit's right border at run time) that keeps the range, step, wrap
// flag and committed position; the edit's text is the number as the user types it.
//
// Typing and pasting let in only digits and, where Min < 0, one leading "-" (vel_up_down_edit.h); a refused
// typed character beeps. Position reads the text (clamped), so it follows typing at once; leaving the edit
// commits the text to the arrows' position, which rewrites it formatted and in range. A step through the
// arrows or the Up and Down keys starts from the typed number, or first corrects an out-of-range text to the
// nearer limit without stepping. OnChange fires for each change of the text and after each step.
//
// The edit is multi-line only so that its text area can be narrowed (EM_SETRECTNP) to keep typed text from
// running under the arrows; it leaves Tab and Esc to the dialog. Enter is kept and refused like a letter: it
// beeps and changes nothing, and never presses the dialog's default button.

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/vel_up_down_win.h"
#include "toolkit/stdctrls_win.h"

class TVelUpDownEdit : public TCustomEdit {
 public:
  explicit TVelUpDownEdit(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TVelUpDownEdit"; }

  std::int32_t Increment() const { return FUpDown.Increment(); }
  void SetIncrement(std::int32_t value) { FUpDown.SetIncrement(value); }
  std::int32_t Min() const { return FUpDown.Min(); }
  void SetMin(std::int32_t value) { FUpDown.SetMin(value); }
  std::int32_t Max() const { return FUpDown.Max(); }
  void SetMax(std::int32_t value) { FUpDown.SetMax(value); }
  bool Wrap() const { return FUpDown.Wrap(); }
  void SetWrap(bool value);
  // The text's number, clamped to [Min, Max] (an unreadable text: 0 when empty, Min after "-", else Max).
  std::int32_t Position() const;
  void SetPosition(std::int32_t value);

  TVelUpDown& UpDown() { return FUpDown; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  virtual bool IsValidChar(unsigned code);
  virtual void UpDownClick(TObject* sender, TUDBtnType button);
  virtual void UpDownChanging(TObject* sender, bool& allowChange);
  virtual void UpDownMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  virtual void UpDownMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  // The sound of a refused key.
  virtual void Beep();

  void UpdateButtonBounds();
  void ApplyTextArea();
  int MinimumHeight();
  // UTF-8; the selection of the window taken out.
  std::string TextWithoutSelection();

 private:
  void Commit();
  bool TypedChar(unsigned code);
  void Paste();

  TVelUpDown FUpDown;
};
