#pragma once
// TVelTrackBar: a slider over the common control ("msctls_trackbar32") whose settings live in the object
// (vel_track_bar.h) and survive every re-creation of the window. The parent's scroll notifications come back
// reflected; each one reads the position from the window and fires OnChange, so one drag fires OnChange once
// per notification, the end-of-scroll one included. A system colour change re-creates the window so the
// common control draws with the new colours. A double-click arrives as a plain button press.

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/vel_track_bar.h"
#include "toolkit/window_win.h"

class TVelTrackBar : public TWinControl, public TTrackBarCore {
 public:
  explicit TVelTrackBar(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TVelTrackBar"; }

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  void DoChange() override;
  bool HasTrackBarWindow() const override { return HandleAllocated(); }
  std::intptr_t SendTrackBar(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  void RecreateTrackBar() override { RecreateWnd(); }
  void SwapTrackBarSize() override { SetBounds(Left(), Top(), Height(), Width()); }
  bool TrackBarLoadingOrUpdating() const override { return InState(csLoading) || InState(csUpdating); }
};
