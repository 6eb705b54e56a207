#pragma once
// TVelCustomUpDown / TVelUpDown: arrow buttons whose position, limits and number format live in the object as
// signed 32-bit values (vel_up_down.h). The common control is only a source of one-step-up and one-step-down
// events: it rests at 1000 in 0..2000 and is put back there after every step, and it never writes into the
// buddy (UDS_SETBUDDYINT removed); this class writes the formatted position into the buddy itself.
//
// Position: setting it clamps and stores; the buddy text follows at run time only when the buddy is an edit.
// Min and Max pull the position along but leave the buddy text alone. No setter fires an event; OnClick fires
// after each step, with the arrow that follows the change of Position (none when Position did not change),
// and the base adds its own click on the first step and on each change of direction.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/custom_up_down_win.h"
#include "controls/vel_up_down.h"

class TVelCustomUpDown : public TCustomUpDown {
 public:
  explicit TVelCustomUpDown(TWinControl* parent = nullptr) : TCustomUpDown(parent) {}
  std::string ClassName() const override { return "TVelCustomUpDown"; }

  std::int32_t Position() const { return FValue.Position; }
  void SetPosition(std::int32_t value);
  std::int32_t Min() const { return FValue.Min; }
  void SetMin(std::int32_t value) { FValue.SetMin(value); }
  std::int32_t Max() const { return FValue.Max; }
  void SetMax(std::int32_t value) { FValue.SetMax(value); }
  const std::string& Format() const { return FFormat; }
  void SetFormat(std::string_view format);

  // An edit is bound with its redrawing switched off, so it never shows the base's intermediate text.
  void SetAssociate(TWinControl* control) override;

  TUDClickEvent OnClick;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void Click(TUDBtnType button) override;

  // Writes the formatted position into the buddy when forced or when the buddy is an edit.
  void UpdateBuddyText(bool force);

 private:
  TUpDownValue FValue;
  std::string FFormat;
};

class TVelUpDown : public TVelCustomUpDown {
 public:
  explicit TVelUpDown(TWinControl* parent = nullptr) : TVelCustomUpDown(parent) {}
  std::string ClassName() const override { return "TVelUpDown"; }
};
