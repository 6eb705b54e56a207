/*
 * Puts the system's push button and edit box behind control objects. Setters store the value in a
 * field; where the setting is a window style or identifier they rebuild the window through
 * RecreateWnd, and CreateParams reads the fields again. Presses and text changes come back from
 * the parent's window as CN_COMMAND and end in Click or Change, which run the assigned handlers.
 */
#include "toolkit/stdctrls_win.h"

#include "toolkit/forms_win.h"
#include "toolkit/text_win.h"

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

// The base call comes first because it resets WindowClass, which CreateSubClass then fills from
// the system class. A window has one identifier, so a button that is both default and cancel gets
// IDOK and not IDCANCEL.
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
  // Read after OnClick, so a handler can still choose the result, or set mrNone to leave the
  // form's result alone.
  if (ModalResult != mrNone) {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
  }
}

TCustomEdit::TCustomEdit(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomEdit::SetCtl3D(bool value) {
  if (value == FCtl3D) return;
  FCtl3D = value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value) {
  if (value == FHideSelection) return;
  FHideSelection = value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(int value) {
  if (value == FMaxLength) return;
  FMaxLength = value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), EM_LIMITTEXT, static_cast<WPARAM>(value), 0);
}

int TCustomEdit::SelStart() {
  DWORD start = 0;
  // The position is taken through the pointer because the message's return value has only 16 bits
  // for each end.
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

int TCustomEdit::SelLength() {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

void TCustomEdit::SetSelection(int start, int length) {
  // The message wants an end position and not a length: start 3 and length 4 select from 3 up to
  // 7.
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), start + length);
}

void TCustomEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::SetSelText(std::string_view text) {
  const std::wstring wide = Utf8ToWide(text);
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"EDIT");
  params.Style |= ES_LEFT | ES_AUTOHSCROLL;
  if (!FHideSelection) params.Style |= ES_NOHIDESEL;
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) {
      params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      params.Style |= WS_BORDER;
    }
  }
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // A new edit control starts with a limit of its own, so the stored one is sent after each
  // creation. Zero asks for the largest limit the control allows.
  SendMessageW(WindowHandle(), EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

bool TCustomEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case CN_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) Change();
      result = 0;
      return true;
    case WM_SETTEXT:
      // A multi-line edit sends no EN_CHANGE for text set by the program; OnChange must not miss it.
      if (GetWindowLongPtrW(WindowHandle(), GWL_STYLE) & ES_MULTILINE) {
        result = DefaultHandler(msg, wParam, lParam);
        Change();
        return true;
      }
      break;
    case WM_LBUTTONDOWN:
      // Set before the base passes the press to the edit control, which takes the focus while
      // handling it: CM_ENTER then finds the flag true and leaves the caret where the click put
      // it.
      FMouseButtonDown = true;
      break;
    case WM_LBUTTONUP:
      FMouseButtonDown = false;
      break;
    case CM_ENTER:
      if (FAutoSelect && !FMouseButtonDown && !(GetWindowLongPtrW(WindowHandle(), GWL_STYLE) & ES_MULTILINE)) {
        SelectAll();
      }
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wParam, lParam, result);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}
