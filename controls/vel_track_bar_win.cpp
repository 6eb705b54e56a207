/*
 * Binds the track bar core to a real common-control window. The settings become style bits when
 * the window is created, the remaining state is replayed into it right afterwards, and scroll
 * notifications carry the user's moves back into the core and on to OnChange. Because the core's
 * fields outlive the window, it can be destroyed and rebuilt without losing settings.
 */
#include "controls/vel_track_bar_win.h"

// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include "toolkit/common_controls_win.h"

// The core's header spells these numbers out to stay free of the Windows headers; a mismatch stops
// the build here.
static_assert(TrackBarMsg::GetPos == TBM_GETPOS && TrackBarMsg::SetPos == TBM_SETPOS &&
              TrackBarMsg::SetRangeMin == TBM_SETRANGEMIN && TrackBarMsg::SetRangeMax == TBM_SETRANGEMAX &&
              TrackBarMsg::SetSel == TBM_SETSEL && TrackBarMsg::ClearSel == TBM_CLEARSEL &&
              TrackBarMsg::SetTicFreq == TBM_SETTICFREQ && TrackBarMsg::SetPageSize == TBM_SETPAGESIZE &&
              TrackBarMsg::SetLineSize == TBM_SETLINESIZE && TrackBarMsg::SetThumbLength == TBM_SETTHUMBLENGTH &&
              TrackBarMsg::GetThumbLength == TBM_GETTHUMBLENGTH);
static_assert(TrackBarStyle::Vert == TBS_VERT && TrackBarStyle::AutoTicks == TBS_AUTOTICKS &&
              TrackBarStyle::Top == TBS_TOP && TrackBarStyle::Both == TBS_BOTH &&
              TrackBarStyle::NoTicks == TBS_NOTICKS && TrackBarStyle::EnableSelRange == TBS_ENABLESELRANGE &&
              TrackBarStyle::FixedLength == TBS_FIXEDLENGTH && TrackBarStyle::NoThumb == TBS_NOTHUMB);
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);

TVelTrackBar::TVelTrackBar(TWinControl* parent) : TWinControl(parent) {
  SetBounds(0, 0, 150, 45);
  SetTabStop(true);
}

void TVelTrackBar::CreateParams(TCreateParams& params) {
  // The common control's class must be registered before CreateSubClass can build on it. The style
  // bits are added after the base class has filled in params, so they join its bits.
  EnsureCommonControls(ICC_BAR_CLASSES);
  TWinControl::CreateParams(params);
  CreateSubClass(params, TRACKBAR_CLASSW);
  params.Style |= TrackBarWindowStyle(Orientation(), TickStyle(), TickMarks(), SliderVisible());
  params.WindowClass.style = TrackBarClassStyle(params.WindowClass.style);
}

void TVelTrackBar::CreateWnd() {
  TWinControl::CreateWnd();
  // Must follow the base call, because the replay does nothing until the window exists.
  ReplayIntoWindow();
}

std::intptr_t TVelTrackBar::SendTrackBar(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  return SendMessageW(WindowHandle(), msg, wParam, lParam);
}

void TVelTrackBar::DoChange() {
  if (OnChange) OnChange(this);
}

bool TVelTrackBar::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The base class handles the notification first, then the position is read back. The scroll
      // code is not examined, so one drag can fire OnChange repeatedly, including at its end.
      TWinControl::WndProc(msg, wParam, lParam, result);
      TrackBarScrolled();
      result = 0;
      return true;
    case CM_SYSCOLORCHANGE:
      TWinControl::WndProc(msg, wParam, lParam, result);
      // The rebuilt window gets its position and range back through the replay in CreateWnd.
      RecreateWnd();
      return true;
    case WM_LBUTTONDBLCLK:
      // The class style delivers double clicks, so the second of two quick presses arrives as this
      // message; passing it on as a plain press makes fast clicking move the thumb every time.
      return TWinControl::WndProc(WM_LBUTTONDOWN, wParam, lParam, result);
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}
