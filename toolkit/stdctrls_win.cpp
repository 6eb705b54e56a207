#include "toolkit/stdctrls_win.h"

#include "toolkit/forms_win.h"

TButton::TButton(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool value) {
  if (value == FDefault) return;
  FDefault = value;
  RecreateWnd();
}

void TButton::SetCancel(bool value) {
  if (value == FCancel) return;
  FCancel = value;
  RecreateWnd();
}

void TButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  if (FDefault) {
    params.Id = IDOK;
  } else if (FCancel) {
    params.Id = IDCANCEL;
  }
}

bool TButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg == CN_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Click();
    result = 0;
    return true;
  }
  return TWinControl::WndProc(msg, wParam, lParam, result);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
  if (ModalResult != mrNone) {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  }
}
