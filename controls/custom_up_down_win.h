#pragma once
// The up-down base over the common control ("msctls_updown32"), which TVelCustomUpDown builds on.
//
// It keeps its settings in fields and replays them into the window: alignment, arrow keys, orientation and wrap
// are window styles (a change re-creates the window); the step (Increment) is the one entry of the accelerator
// table. The buddy (Associate) must have the same parent; the common control's habit of shrinking the buddy
// to make room for the arrows is undone. Another up-down on the same parent may not already use the buddy.
// UDN_DELTAPOS asks OnChanging (AllowChange false cancels the step). The common control reports a cancelled
// step all the same, with its unchanged position; that report is dropped, so a cancelled step has no
// notification at all. A reflected scroll notification with
// SB_THUMBPOSITION compares the reported position with the last one reported and calls Click with btNext when
// it is larger, btPrev when smaller; that last position starts at 0.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "controls/vel_up_down.h"
#include "toolkit/window_win.h"

enum TUDAlignButton : std::uint8_t { udLeft, udRight };
enum TUDOrientation : std::uint8_t { udHorizontal, udVertical };

using TUDChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;
using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;

class TCustomUpDown : public TWinControl {
 public:
  explicit TCustomUpDown(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TCustomUpDown"; }

  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool value);
  std::int32_t Increment() const { return FIncrement; }
  void SetIncrement(std::int32_t value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool value);

  virtual TWinControl* Associate() const { return FAssociate; }
  // Throws EInvalidOperation when another up-down on the same parent is bound to the control.
  virtual void SetAssociate(TWinControl* control);

  TUDChangingEvent OnChanging;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Before a step; false cancels it.
  virtual bool CanChange();
  // The click notification of a step.
  virtual void Click(TUDBtnType button);
  // True (once) for the scroll notification that follows a step OnChanging cancelled.
  bool TakeCancelledStep();

 private:
  void BindBuddy(TWinControl* control);
  void ApplyIncrement();

  TUDAlignButton FAlignButton = udRight;
  bool FArrowKeys = true;
  std::int32_t FIncrement = 1;
  TUDOrientation FOrientation = udVertical;
  bool FWrap = false;
  TWinControl* FAssociate = nullptr;
  std::int16_t FPosition = 0;  // the common control's position as last reported
  bool FStepCancelled = false;
  std::int16_t FMin = 0;
  std::int16_t FMax = 100;
};
