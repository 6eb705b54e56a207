/*
 * Turns the common control's scroll reports into steps of a 32-bit position held in the object and
 * writes the formatted result into the buddy. Each report is applied to the position, shown,
 * passed to Click and the base class, and then the control is put back at its rest value so that
 * the next report can again go either way.
 */
#include "controls/vel_up_down_win.h"

// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include "toolkit/stdctrls_win.h"
#include "toolkit/text_win.h"

static_assert(UpDownRestPosition == 1000 && UpDownRangeMax == 2000);

void TVelCustomUpDown::SetPosition(std::int32_t value) {
  if (!FValue.SetPosition(value)) return;
  UpdateBuddyText(InState(csDesigning));
}

void TVelCustomUpDown::SetFormat(std::string_view format) {
  if (format == FFormat) return;
  FFormat = format;
  UpdateBuddyText(false);
}

void TVelCustomUpDown::UpdateBuddyText(bool force) {
  TWinControl* associate = Associate();
  if (!associate) return;
  // The window is asked of the control itself, so the text goes to the buddy it is bound to at
  // that moment.
  const auto buddy = reinterpret_cast<HWND>(SendMessageW(Handle(), UDM_GETBUDDY, 0, 0));
  if (force || dynamic_cast<TCustomEdit*>(associate)) {
    const std::wstring text = Utf8ToWide(FormatUpDownText(FFormat, FValue.Position));
    SendMessageW(buddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void TVelCustomUpDown::SetAssociate(TWinControl* control) {
  auto* edit = dynamic_cast<TCustomEdit*>(control);
  if (!edit) {
    TCustomUpDown::SetAssociate(control);
    return;
  }
  const HWND window = edit->Handle();
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  // The destructor turns redrawing on again even if binding throws. Switching it on does not
  // repaint by itself, hence the invalidation.
  struct TRedrawAgain {
    HWND Window;
    ~TRedrawAgain() {
      SendMessageW(Window, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(Window, nullptr, TRUE);
    }
  } redrawAgain{window};
  TCustomUpDown::SetAssociate(control);
  UpdateBuddyText(false);
}

void TVelCustomUpDown::CreateParams(TCreateParams& params) {
  TCustomUpDown::CreateParams(params);
  params.Style &= ~static_cast<DWORD>(UDS_SETBUDDYINT);
}

void TVelCustomUpDown::CreateWnd() {
  TCustomUpDown::CreateWnd();
  UpdateBuddyText(true);
  // The low word is the upper limit and the high word the lower one.
  SendMessageW(WindowHandle(), UDM_SETRANGE, 0, MAKELONG(UpDownRangeMax, 0));
  SendMessageW(WindowHandle(), UDM_SETPOS, 0, MAKELONG(UpDownRestPosition, 0));
}

bool TVelCustomUpDown::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if ((msg == CN_HSCROLL || msg == CN_VSCROLL) && LOWORD(wParam) == SB_THUMBPOSITION) {
    // Leaves before Step, so a cancelled step changes neither position nor text.
    if (TakeCancelledStep()) {
      result = 0;
      return true;
    }
    const auto reported = static_cast<std::int16_t>(HIWORD(wParam));
    const std::optional<TUDBtnType> button = FValue.Step(reported, Increment(), Wrap());
    // Written before Click, so a handler already finds the new number in the buddy.
    UpdateBuddyText(true);
    if (button) Click(*button);
    TCustomUpDown::WndProc(msg, wParam, lParam, result);
    // Without this the control would stay at, say, 1001, and a step down to 1000 would count as no
    // step.
    SendMessageW(WindowHandle(), UDM_SETPOS, 0, MAKELONG(UpDownRestPosition, 0));
    result = 0;
    return true;
  }
  return TCustomUpDown::WndProc(msg, wParam, lParam, result);
}

void TVelCustomUpDown::Click(TUDBtnType button) {
  if (OnClick) OnClick(this, button);
}
