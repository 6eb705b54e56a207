/*
 * Keeps the state of the dialog controls in objects, so that it can be set before a window exists
 * and outlive one that is destroyed. CreateWnd replays the stored fields into each new window, and
 * the list and combo boxes' DestroyWnd copies the user's choices back before the old one goes.
 * While a list box has a window, its selection is read from there and not from the fields. TLabel
 * paints itself and tracks the mouse; the others put a system class under the toolkit's window
 * procedure and get clicks or selections from it.
 */
#include "toolkit/dlgctrls_win.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

#include "app/errors.h"
#include "toolkit/dialog_form_win.h"
#include "toolkit/text_win.h"

// ---------------------------------------------------------------------------------------------------- TLabel

TLabel::TLabel(TWinControl* parent) : TWinControl(parent) { SetBounds(0, 0, 65, 13); }

void TLabel::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

// Turning it off leaves the label at the size it has.
void TLabel::SetAutoSize(bool value) {
  FAutoSize = value;
  if (value) AdjustBounds();
}

void TLabel::SetFontColor(COLORREF value) {
  FFontColor = value;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TLabel::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass.hbrBackground = nullptr;  // WM_PAINT draws every pixel
  // Without double-click messages a quick second press arrives as another WM_LBUTTONDOWN, so two
  // fast clicks fire OnClick twice.
  params.WindowClass.style &= ~static_cast<UINT>(CS_DBLCLKS);
}

void TLabel::CreateWnd() {
  TWinControl::CreateWnd();
  // Text or font may have been set while there was no window to receive WM_SETTEXT or WM_SETFONT,
  // so the size is brought up to date here.
  if (FAutoSize) AdjustBounds();
}

// Measures on the screen's device context, so it works without a window. The drawing flags match
// Paint's single line with no prefix characters; otherwise an ampersand would be measured
// differently from how it is drawn.
SIZE TLabel::TextExtent() {
  const std::wstring text = Utf8ToWide(Text());
  TWindowDC screen(nullptr);
  TSelectObject font(screen.get(), Font());
  RECT rect{0, 0, 0, 0};
  // An empty text is measured as one space to get the line height; the width is then reported as
  // 0, so the label keeps its height but takes no room across.
  DrawTextW(screen.get(), text.empty() ? L" " : text.c_str(), -1, &rect,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return SIZE{text.empty() ? 0 : rect.right - rect.left, rect.bottom - rect.top};
}

void TLabel::AdjustBounds() {
  const SIZE size = TextExtent();
  int left = Left();
  // Keeps the right edge in place: with Left 100, Width 65 and a text 40 wide, the label moves to
  // 125 and still ends at 165.
  if (FAlignment == TAlignment::taRightJustify) left += Width() - size.cx;
  SetBounds(left, Top(), size.cx, size.cy);
}

void TLabel::Click() {
  if (OnClick) OnClick(this);
}

void TLabel::Paint(HDC dc) {
  RECT client{};
  GetClientRect(WindowHandle(), &client);
  // The whole area is filled even for an empty text, because the erase message is answered without
  // drawing anything.
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const std::wstring text = Utf8ToWide(Text());
  if (text.empty()) return;
  TSelectObject font(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_TOP;
  switch (FAlignment) {
    case TAlignment::taLeftJustify: format |= DT_LEFT; break;
    case TAlignment::taRightJustify: format |= DT_RIGHT; break;
    case TAlignment::taCenter: format |= DT_CENTER; break;
  }
  // A disabled label ignores FFontColor and uses the two system colours of the embossed look.
  if (IsWindowEnabled(WindowHandle())) {
    SetTextColor(dc, FFontColor != CLR_INVALID ? FFontColor : GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, text.c_str(), -1, &client, format);
  } else {
    // Embossed: a highlight one pixel down and right, the shadow over it.
    RECT shifted = client;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, text.c_str(), -1, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawTextW(dc, text.c_str(), -1, &client, format);
  }
}

bool TLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(WindowHandle(), &ps);
      if (dc) Paint(dc);
      EndPaint(WindowHandle(), &ps);
      result = 0;
      return true;
    }
    case WM_SETTEXT:
    case WM_SETFONT:
      // The default handler goes first so that the new text or font is in place before
      // AdjustBounds measures it.
      result = DefaultHandler(msg, wParam, lParam);
      if (FAutoSize) AdjustBounds();
      InvalidateRect(WindowHandle(), nullptr, TRUE);
      return true;
    case WM_ENABLE:
      InvalidateRect(WindowHandle(), nullptr, TRUE);
      return false;
    case WM_SETCURSOR:
      // Only a cursor other than the default is set here, and only over the client area; the rest
      // is left unhandled.
      if (FCursor != crDefault && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(Screen.Cursor(FCursor));
        result = TRUE;
        return true;
      }
      return false;
    case WM_LBUTTONDOWN:
      FPressed = true;
      // Capture brings the button release here even when the pointer has left the label; without
      // it FPressed could stay set.
      SetCapture(WindowHandle());
      return TWinControl::WndProc(msg, wParam, lParam, result);
    case WM_LBUTTONUP: {
      // Copied before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED, which
      // clears FPressed.
      const bool wasPressed = FPressed;
      FPressed = false;
      if (GetCapture() == WindowHandle()) ReleaseCapture();
      RECT client{};
      GetClientRect(WindowHandle(), &client);
      // With capture the position can be negative, which these macros keep by reading signed
      // values. On a label 65 by 13, a release at (70, 5) or (-3, 5) is no click.
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool clicked = wasPressed && PtInRect(&client, at);
      TWinControl::WndProc(msg, wParam, lParam, result);
      // Called last: the handler is the program's own code, and nothing of the label is used after
      // it returns.
      if (clicked) Click();
      return true;
    }
    case WM_CAPTURECHANGED:
      // When another window takes the capture the press is void, and a later button release does
      // not count as a click.
      FPressed = false;
      return false;
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}

// ------------------------------------------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TWinControl* parent) : TWinControl(parent) { SetBounds(0, 0, 185, 105); }

void TGroupBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  // WS_CLIPCHILDREN keeps the frame's painting off the controls inside it.
  params.Style |= BS_GROUPBOX | WS_CLIPCHILDREN;
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

// ------------------------------------------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

// FChecked is stored and the window updated before OnClick, so a handler that reads Checked sees
// the new value. A handler may set the same value again without looping, because of the early
// return.
void TCheckBox::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  if (HandleAllocated()) SendMessageW(WindowHandle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (OnClick) OnClick(this);
}

void TCheckBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  // The plain style, not the automatic one: the system reports the click but does not change the
  // mark, so SetChecked alone decides the state.
  params.Style |= BS_CHECKBOX;
}

void TCheckBox::CreateWnd() {
  TWinControl::CreateWnd();
  // Sent directly, since SetChecked would return early on an unchanged value and never reach the
  // new window.
  SendMessageW(WindowHandle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // A double-click notification counts as a click of its own and toggles once more.
  if (msg == CN_COMMAND && (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)) {
    SetChecked(!FChecked);
    result = 0;
    return true;
  }
  return TWinControl::WndProc(msg, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(TWinControl* parent) : TWinControl(parent) { SetBounds(0, 0, 113, 17); }

// Clearing a sibling calls this same method with false, which returns before the loop and before
// OnClick, so the calls do not spread. With A checked, checking B sets B, unchecks A and takes its
// tab stop, then fires B's OnClick once.
void TRadioButton::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  SetTabStop(value);
  if (HandleAllocated()) SendMessageW(WindowHandle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!value) return;
  if (TWinControl* parent = Parent()) {
    // Walks a copy of the parent's list, so a change to that list during the loop cannot
    // invalidate the iteration.
    for (TWinControl* sibling : std::vector<TWinControl*>(parent->Controls())) {
      if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this) radio->SetChecked(false);
    }
  }
  if (OnClick) OnClick(this);
}

void TRadioButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CreateWnd() {
  TWinControl::CreateWnd();
  // Restores the mark only; the siblings and OnClick were dealt with when the value was set.
  SendMessageW(WindowHandle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TRadioButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg == CN_COMMAND && (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)) {
    SetChecked(true);
    result = 0;
    return true;
  }
  return TWinControl::WndProc(msg, wParam, lParam, result);
}

// -------------------------------------------------------------------------------------------------- TListBox

TListBox::TListBox(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
}

void TListBox::SetMultiSelect(bool value) {
  if (value == FMultiSelect) return;
  FMultiSelect = value;
  // Extended selection is a style a list box takes at creation, so an existing window has to be
  // replaced.
  RecreateWnd();
}

void TListBox::SetItemHeight(int value) {
  FItemHeight = value;
  if (HandleAllocated() && value > 0) SendMessageW(WindowHandle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(value, 0));
}

// Accepts 0 to Count() - 1; in an empty list even 0 throws. Methods that take a line number call
// this before they touch the vectors or the window.
void TListBox::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw EInvalidOperation(FormatMessageText("リスト インデックスが範囲を超えています (%s)", {std::to_string(index)}));
  }
}

const std::string& TListBox::Item(int index) const {
  CheckIndex(index);
  return FItems[static_cast<std::size_t>(index)];
}

void TListBox::Add(std::string_view text) {
  FItems.emplace_back(text);
  // FSelected grows and shrinks with FItems, so one index serves both.
  FSelected.push_back(false);
  if (HandleAllocated()) {
    // The temporary wide string lives until SendMessageW returns, and a list box with
    // LBS_HASSTRINGS keeps its own copy of the text.
    SendMessageW(WindowHandle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(text).c_str()));
  }
}

void TListBox::Delete(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
  FSelected.erase(FSelected.begin() + index);
  if (HandleAllocated()) {
    SendMessageW(WindowHandle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  } else if (FItemIndex >= Count()) {
    // With three lines and index 2, deleting one leaves Count() 2 and the index becomes 1;
    // deleting the sole line gives -1, meaning none.
    FItemIndex = Count() - 1;
  }
}

void TListBox::Clear() {
  FItems.clear();
  FSelected.clear();
  FItemIndex = -1;
  if (HandleAllocated()) SendMessageW(WindowHandle(), LB_RESETCONTENT, 0, 0);
}

void TListBox::BeginItemsUpdate() {
  // Only the outermost call stops the redraw. The count is kept without a window too, and
  // CreateWnd acts on it.
  if (FUpdateCount++ == 0 && HandleAllocated()) SendMessageW(WindowHandle(), WM_SETREDRAW, FALSE, 0);
}

void TListBox::EndItemsUpdate() {
  // A surplus call is ignored, so the count cannot go below zero and upset the next pair.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && HandleAllocated()) {
    SendMessageW(WindowHandle(), WM_SETREDRAW, TRUE, 0);
    // Changes made while redraw was off were not painted, so the entire list is repainted once.
    InvalidateRect(WindowHandle(), nullptr, TRUE);
  }
}

// With a window the answer comes from the window, because the user changes the selection there
// without the fields being told.
bool TListBox::Selected(int index) const {
  CheckIndex(index);
  if (!HandleAllocated()) return FSelected[static_cast<std::size_t>(index)];
  const HWND window = WindowHandle();
  // LB_GETSEL answers a positive number for a selected line, 0 for an unselected one and -1 on
  // error, so only a positive answer counts.
  if (FMultiSelect) return SendMessageW(window, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
  return SendMessageW(window, LB_GETCURSEL, 0, 0) == index;
}

void TListBox::SetSelected(int index, bool value) {
  CheckIndex(index);
  if (!HandleAllocated()) {
    // A single-selection box holds one selected line at most, so the others are cleared first.
    if (!FMultiSelect && value) FSelected.assign(FSelected.size(), false);
    FSelected[static_cast<std::size_t>(index)] = value;
    return;
  }
  const HWND window = WindowHandle();
  if (FMultiSelect) {
    // This message takes the flag first and the line number second, the reverse of LB_SETCURSEL.
    SendMessageW(window, LB_SETSEL, value ? TRUE : FALSE, static_cast<LPARAM>(index));
  } else if (value) {
    SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  } else if (SendMessageW(window, LB_GETCURSEL, 0, 0) == index) {
    SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

int TListBox::ItemIndex() const {
  if (!HandleAllocated()) return FItemIndex;
  const UINT msg = FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL;
  const auto index = static_cast<int>(SendMessageW(WindowHandle(), msg, 0, 0));
  // Should the window answer 0 for the caret of an empty list, 0 is not below Count() and the
  // result is -1.
  return index < Count() ? index : -1;
}

// Here -1 is allowed and means no line. In a multi-selection box only the caret moves and the
// selected lines stay; in a single-selection box the line is also selected.
void TListBox::SetItemIndex(int index) {
  if (index != -1) CheckIndex(index);
  if (!HandleAllocated()) {
    FItemIndex = index;
    if (!FMultiSelect) {
      FSelected.assign(FSelected.size(), false);
      if (index >= 0) FSelected[static_cast<std::size_t>(index)] = true;
    }
    return;
  }
  if (FMultiSelect) {
    SendMessageW(WindowHandle(), LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
  } else {
    SendMessageW(WindowHandle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

int TListBox::TextWidth(std::wstring_view text) const {
  const HWND window = WindowHandle();
  TWindowDC dc(window);
  // A fresh device context holds the system's default font, so the control's own must be selected
  // before measuring.
  TSelectObject font(dc.get(), Font());
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void TListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"LISTBOX");
  // LBS_NOINTEGRALHEIGHT keeps the height the form gave; otherwise the box would shrink to a whole
  // number of lines.
  params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
  if (FMultiSelect) params.Style |= LBS_EXTENDEDSEL;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The order matters: lines first, since selection messages refer to existing ones, then the
// selection, then the current line, which thus stands whatever SetSelected did to the caret.
void TListBox::CreateWnd() {
  TWinControl::CreateWnd();
  const HWND window = WindowHandle();
  if (FItemHeight > 0) SendMessageW(window, LB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
  for (const std::string& item : FItems) {
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
  }
  for (std::size_t i = 0; i < FSelected.size(); ++i) {
    if (FSelected[i]) SetSelected(static_cast<int>(i), true);
  }
  if (FItemIndex >= 0 && FItemIndex < Count()) SetItemIndex(FItemIndex);
  // A new window starts with redraw on; an update still in progress turns it off again until the
  // matching EndItemsUpdate.
  if (FUpdateCount > 0) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  if (FAcceptFiles) DragAcceptFiles(window, TRUE);
}

void TListBox::SetAcceptFiles(bool value) {
  FAcceptFiles = value;
  if (HandleAllocated()) DragAcceptFiles(WindowHandle(), value ? TRUE : FALSE);
}

bool TListBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg != WM_DROPFILES) return TWinControl::WndProc(msg, wParam, lParam, result);
  const auto drop = reinterpret_cast<HDROP>(wParam);
  std::vector<std::wstring> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The first query gives the length without the terminator. A path of 12 characters gets a
    // buffer of 13, and the second query's answer trims it back to 12.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(std::move(path));
  }
  // The drop's memory is the receiver's to free, whatever the handler does.
  DragFinish(drop);
  result = 0;
  if (OnDropFiles) OnDropFiles(this, paths);
  return true;
}

void TListBox::DestroyWnd() {
  // Must run before the base destroys the window: Selected and ItemIndex still ask it here, and
  // answer from these fields afterwards.
  if (HandleAllocated()) {
    for (int i = 0; i < Count(); ++i) FSelected[static_cast<std::size_t>(i)] = Selected(i);
    FItemIndex = ItemIndex();
  }
  TWinControl::DestroyWnd();
}

// ---- TComboBox

TComboBox::TComboBox(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
}

void TComboBox::Add(std::string_view text) {
  FItems.emplace_back(text);
  if (HandleAllocated()) {
    SendMessageW(WindowHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(text).c_str()));
    FitDroppedWidth();
  }
}

int TComboBox::ItemIndex() const {
  if (!HandleAllocated()) return FItemIndex;
  // CB_GETCURSEL answers -1 when nothing is chosen, which is also this method's value for none.
  return static_cast<int>(SendMessageW(WindowHandle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= Count()) {
    throw EInvalidOperation(FormatMessageText("リスト インデックスが範囲を超えています (%s)", {std::to_string(index)}));
  }
  FItemIndex = index;
  if (HandleAllocated()) SendMessageW(WindowHandle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::TextWidth(std::wstring_view text) const {
  TWindowDC screen(nullptr);
  TSelectObject font(screen.get(), Font());
  SIZE size{};
  GetTextExtentPoint32W(screen.get(), text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Needs a window. It measures each line again, so a removed or changed font is reflected in full;
// with a widest line of 100, an edge of 2 and a scroll bar of 17, the list becomes 100 + 4 + 17 +
// 8 = 129 wide.
void TComboBox::FitDroppedWidth() {
  int widest = 0;
  for (const std::string& item : FItems) widest = std::max(widest, TextWidth(Utf8ToWide(item)));
  // The list's own border and margins, and room for a scroll bar.
  const int width = widest + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL) + 8;
  SendMessageW(WindowHandle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void TComboBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"COMBOBOX");
  params.Style |= CBS_DROPDOWNLIST | WS_VSCROLL;
}

void TComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  const HWND window = WindowHandle();
  for (const std::string& item : FItems) {
    SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(item).c_str()));
  }
  // An index that no longer fits the lines is passed over quietly, where SetItemIndex would throw.
  if (FItemIndex >= 0 && FItemIndex < Count()) SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
  FitDroppedWidth();
}

void TComboBox::DestroyWnd() {
  // The user's choice is known to the window alone, so it is saved for the next one.
  if (HandleAllocated()) FItemIndex = ItemIndex();
  TWinControl::DestroyWnd();
}

bool TComboBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // A new font changes the widest line's width.
  if (msg == WM_SETFONT) {
    result = DefaultHandler(msg, wParam, lParam);
    FitDroppedWidth();
    return true;
  }
  return TWinControl::WndProc(msg, wParam, lParam, result);
}
