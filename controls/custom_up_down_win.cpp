/*
 * Wraps the system up-down control so that its settings outlive the window: setters store into
 * fields, and CreateParams and CreateWnd replay those fields whenever a window is made. A step
 * reaches WndProc first as UDN_DELTAPOS, which may cancel it, and then as a scroll notification,
 * which turns the change of position into a Click. FStepCancelled links the two messages, and
 * FPosition holds the value the next report is compared with.
 */
#include "controls/custom_up_down_win.h"

// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <utility>

#include "app/errors.h"
#include "toolkit/common_controls_win.h"
#include "toolkit/stdctrls_win.h"

TCustomUpDown::TCustomUpDown(TWinControl* parent) : TWinControl(parent) {
  // No mouse capture of our own on a button press: the common control captures the mouse itself.
  SetBounds(0, 0, 16, 24);
}

void TCustomUpDown::SetAlignButton(TUDAlignButton value) {
  if (value == FAlignButton) return;
  FAlignButton = value;
  RecreateWnd();
}

void TCustomUpDown::SetArrowKeys(bool value) {
  if (value == FArrowKeys) return;
  FArrowKeys = value;
  RecreateWnd();
}

void TCustomUpDown::SetOrientation(TUDOrientation value) {
  if (value == FOrientation) return;
  FOrientation = value;
  RecreateWnd();
}

void TCustomUpDown::SetWrap(bool value) {
  if (value == FWrap) return;
  FWrap = value;
  RecreateWnd();
}

void TCustomUpDown::SetIncrement(std::int32_t value) {
  if (value == FIncrement) return;
  FIncrement = value;
  // Without a window the value just waits in the field; CreateWnd sends it later.
  if (HandleAllocated()) ApplyIncrement();
}

void TCustomUpDown::ApplyIncrement() {
  UDACCEL accel{0, static_cast<UINT>(FIncrement)};
  SendMessageW(WindowHandle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

void TCustomUpDown::CreateParams(TCreateParams& params) {
  EnsureCommonControls(ICC_UPDOWN_CLASS);
  TWinControl::CreateParams(params);
  CreateSubClass(params, UPDOWN_CLASSW);
  params.Style |= UDS_SETBUDDYINT;
  params.Style |= FAlignButton == udRight ? UDS_ALIGNRIGHT : UDS_ALIGNLEFT;
  if (FOrientation == udHorizontal) params.Style |= UDS_HORZ;
  if (FArrowKeys) params.Style |= UDS_ARROWKEYS;
  if (FWrap) params.Style |= UDS_WRAP;
}

void TCustomUpDown::CreateWnd() {
  TWinControl::CreateWnd();
  // The buddy is bound before the position is set, so that UDS_SETBUDDYINT can write the number
  // into it; the range precedes the position because the control clamps to it.
  if (FAssociate) BindBuddy(FAssociate);
  SendMessageW(WindowHandle(), UDM_SETRANGE, 0, MAKELONG(FMax, FMin));
  SendMessageW(WindowHandle(), UDM_SETPOS, 0, MAKELONG(FPosition, 0));
  ApplyIncrement();
}

void TCustomUpDown::BindBuddy(TWinControl* control) {
  // The bounds are read before UDM_SETBUDDY, which resizes the buddy.
  const int left = control->Left();
  const int top = control->Top();
  const int width = control->Width();
  const int height = control->Height();
  SendMessageW(WindowHandle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(control->Handle()), 0);
  control->SetBounds(left, top, width, height);
}

void TCustomUpDown::SetAssociate(TWinControl* control) {
  // This check precedes every change, so a throw leaves the old association intact.
  if (control && Parent()) {
    for (TWinControl* sibling : Parent()->Controls()) {
      auto* other = dynamic_cast<TCustomUpDown*>(sibling);
      if (other && other != this && other->Associate() == control) {
        throw EInvalidOperation(FormatMessageText("%s は既に %s に関連付けられています", {control->Name, other->Name}));
      }
    }
  }
  if (FAssociate && HandleAllocated()) SendMessageW(WindowHandle(), UDM_SETBUDDY, 0, 0);
  if (control && control->Parent() == Parent() && !dynamic_cast<TCustomUpDown*>(control)) {
    if (HandleAllocated()) BindBuddy(control);
    FAssociate = control;
    if (auto* edit = dynamic_cast<TCustomEdit*>(control)) edit->SetText(std::to_string(FPosition));
  } else {
    // A control with another parent, or one that is itself an up-down, ends here without an error,
    // like null.
    FAssociate = nullptr;
  }
}

bool TCustomUpDown::CanChange() {
  bool allowChange = true;
  if (OnChanging) OnChanging(this, allowChange);
  return allowChange;
}

void TCustomUpDown::Click(TUDBtnType) {}

bool TCustomUpDown::TakeCancelledStep() { return std::exchange(FStepCancelled, false); }

bool TCustomUpDown::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case CN_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS) {
        FStepCancelled = !CanChange();
        // A nonzero answer makes the control keep its position.
        result = FStepCancelled ? 1 : 0;
        return true;
      }
      break;
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The flag is taken only for SB_THUMBPOSITION; other scroll codes, such as SB_ENDSCROLL,
      // leave it set.
      if (LOWORD(wParam) == SB_THUMBPOSITION && !TakeCancelledStep()) {
        const auto reported = static_cast<std::int16_t>(HIWORD(wParam));
        // With 5 as the last position, a report of 6 gives btNext, 4 gives btPrev and 5 no click.
        // Click runs before FPosition is updated, so the field still holds 5 during the call.
        if (reported > FPosition) {
          Click(btNext);
        } else if (reported < FPosition) {
          Click(btPrev);
        }
        FPosition = reported;
      }
      result = 0;
      return true;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wParam, lParam, result);
}
