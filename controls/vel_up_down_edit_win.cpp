/*
 * Joins a text edit to the arrows it owns, with the edit's text as the number being typed and the
 * arrows' position as the committed one. Typed and pasted characters pass the filter before they
 * reach the text. The text flows to the arrows when the edit is left and again before each step;
 * the arrows write their formatted position back as the edit's text. Size and move messages place
 * the arrows anew, and a resize also narrows the text area.
 */
#include "controls/vel_up_down_edit_win.h"

#include <algorithm>

#include "controls/vel_up_down_edit.h"
#include "toolkit/clipboard_win.h"
#include "toolkit/handles_win.h"
#include "toolkit/text_win.h"

TVelUpDownEdit::TVelUpDownEdit(TWinControl* parent) : TCustomEdit(parent) {
  // The handlers go through virtual methods, so an override in a derived class takes effect
  // without rewiring the arrows.
  FUpDown.OnClick = [this](TObject* sender, TUDBtnType button) { UpDownClick(sender, button); };
  FUpDown.OnChanging = [this](TObject* sender, bool& allowChange) { UpDownChanging(sender, allowChange); };
  FUpDown.OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    UpDownMouseUp(sender, button, shift, x, y);
  };
  FUpDown.OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    UpDownMouseDown(sender, button, shift, x, y);
  };
  SetText(std::to_string(FUpDown.Position()));
}

void TVelUpDownEdit::SetWrap(bool value) {
  FUpDown.SetWrap(value);
  UpdateButtonBounds();
  ApplyTextArea();
}

std::int32_t TVelUpDownEdit::Position() const { return PositionFromText(Text(), Min(), Max()); }

void TVelUpDownEdit::SetPosition(std::int32_t value) {
  if (value == FUpDown.Position()) return;
  // Clamps the value and writes the text, since the edit is the arrows' associate; OnChange
  // follows when both are done.
  FUpDown.SetPosition(value);
  if (InState(csDesigning)) SetText(std::to_string(FUpDown.Position()));
  if (OnChange) OnChange(this);
}

void TVelUpDownEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
}

void TVelUpDownEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // At run time the arrows are a sibling lying over the edit's right end; a designer keeps them inside.
  FUpDown.SetParent(InState(csDesigning) || !Parent() ? this : Parent());
  FUpDown.SetAssociate(this);
  // A child window created later lies below its older siblings: lift the arrows just above the edit they cover.
  if (FUpDown.HandleAllocated() && FUpDown.Parent() != this) {
    // A window is placed below the one named in the call, so naming the edit's upper neighbour
    // puts the arrows directly above the edit. With no neighbour the edit is topmost, and HWND_TOP
    // does the same.
    const HWND above = GetWindow(WindowHandle(), GW_HWNDPREV);
    if (above != FUpDown.WindowHandle()) {
      SetWindowPos(FUpDown.WindowHandle(), above ? above : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  UpdateButtonBounds();
  ApplyTextArea();
}

void TVelUpDownEdit::UpdateButtonBounds() {
  if (!HandleAllocated()) return;
  const RECT client = ClientRect();
  const TEditGeometry edit{Left(), Top(), Width(), Height(), client.right - client.left, client.bottom - client.top};
  const TButtonBounds bounds =
      UpDownButtonBounds(edit, InState(csDesigning), FUpDown.Width(), GetSystemMetrics(SM_CXVSCROLL));
  FUpDown.SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void TVelUpDownEdit::ApplyTextArea() {
  if (!HandleAllocated()) return;
  RECT area = ClientRect();
  // Reads the arrows' current width, so callers run UpdateButtonBounds first, which may change it.
  area.right -= FUpDown.Width();
  SendMessageW(WindowHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&area));
}

int TVelUpDownEdit::MinimumHeight() {
  TWindowDC screen(nullptr);
  TEXTMETRICA system{};
  TEXTMETRICA font{};
  // Measured before the edit's font is selected, so this gives the device context's default font.
  GetTextMetricsA(screen.get(), &system);
  {
    TSelectObject select(screen.get(), Font());
    GetTextMetricsA(screen.get(), &font);
  }
  // Every system this program runs on is a new-style one (major version 4 or later).
  const bool newStyle = LOBYTE(LOWORD(GetVersion())) >= 4;
  return MinimumEditHeight(font.tmHeight, system.tmHeight, newStyle, Ctl3D(), GetSystemMetrics(SM_CYBORDER));
}

std::string TVelUpDownEdit::TextWithoutSelection() {
  const HWND window = Handle();
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // Cut to the count really copied, which also drops the room kept for the terminator.
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Limited to the text's length, because erase throws when its start lies past the end.
  const std::size_t from = std::min<std::size_t>(start, text.size());
  const std::size_t to = std::min<std::size_t>(std::max(start, end), text.size());
  text.erase(from, to - from);
  return WideToUtf8(text);
}

bool TVelUpDownEdit::IsValidChar(unsigned code) { return IsValidUpDownChar(code); }

void TVelUpDownEdit::Beep() { MessageBeep(0); }

bool TVelUpDownEdit::TypedChar(unsigned code) {
  if (!IsValidChar(code)) return false;
  if (code != '-') return true;
  // The selection is left out, so typing "-" over a fully selected "-5" is accepted when Min is
  // negative.
  return MinusAccepted(Min(), TextWithoutSelection(), static_cast<std::size_t>(SelStart()));
}

void TVelUpDownEdit::Paste() {
  const std::string inserted = FilterPastedText(ClipboardText(), Min(), static_cast<std::size_t>(SelStart()),
                                                TextWithoutSelection());
  // A paste with nothing usable leaves the selected text in place instead of deleting it.
  if (inserted.empty()) return;
  const std::wstring wide = AnsiToWide(inserted);
  // TRUE lets the user undo the paste.
  SendMessageW(WindowHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

// The number goes in unclamped and the arrows limit it: "500" with Max 100 is stored and shown as
// 100.
void TVelUpDownEdit::Commit() { FUpDown.SetPosition(CommittedValue(Text(), Min(), Max())); }

bool TVelUpDownEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_CHAR:
      if (!TypedChar(static_cast<unsigned>(wParam))) {
        Beep();
        result = 0;
        // Handled here, so the refused character never reaches the edit.
        return true;
      }
      break;
    case WM_PASTE:
      Paste();
      result = 0;
      return true;
    case WM_GETDLGCODE:
      result = DefaultHandler(msg, wParam, lParam) & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
      // Only Tab and Esc belong to the dialog. Enter stays here, where it is refused like any other character
      // that is no digit, instead of pressing the default button behind the user's typing.
      if (const auto* key = reinterpret_cast<const MSG*>(lParam);
          key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
        result |= DLGC_WANTMESSAGE;
      }
      return true;
    case WM_SIZE:
      result = DefaultHandler(msg, wParam, lParam);
      // The height is raised before the arrows are placed, because their layout reads the edit's
      // current size.
      if (const int minimum = MinimumHeight(); Height() < minimum) SetHeight(minimum);
      UpdateButtonBounds();
      ApplyTextArea();
      return true;
    case WM_MOVE:
      result = DefaultHandler(msg, wParam, lParam);
      UpdateButtonBounds();
      return true;
    case CM_ENABLEDCHANGED:
      TCustomEdit::WndProc(msg, wParam, lParam, result);
      // At run time the arrows are a sibling, not a child, so disabling or hiding the edit does
      // not reach them by itself.
      FUpDown.SetEnabled(Enabled());
      return true;
    case CM_VISIBLECHANGED:
      TCustomEdit::WndProc(msg, wParam, lParam, result);
      FUpDown.SetVisible(Visible());
      return true;
    case CM_ENTER:
      // Entering with a mouse button down skips this, so a click does not select the whole text
      // here.
      if (AutoSelect() && !MouseButtonDown()) SelectAll();
      break;
    case CM_EXIT:
      Commit();
      break;
    default:
      break;
  }
  return TCustomEdit::WndProc(msg, wParam, lParam, result);
}

void TVelUpDownEdit::UpDownClick(TObject*, TUDBtnType) {
  if (OnChange) OnChange(this);
}

// Makes the step start from what is typed. With Max 100, Increment 1 and a stored position of 5,
// "42" is stored first and a step up gives 43; "500" only turns the text into "100", and the next
// step starts from there.
void TVelUpDownEdit::UpDownChanging(TObject*, bool& allowChange) {
  const TStepStart start = StepStartFromText(Text(), Min(), Max());
  if (!start.Allow) {
    SetText(std::to_string(start.Value));
    allowChange = false;
    return;
  }
  FUpDown.SetPosition(start.Value);
}

void TVelUpDownEdit::UpDownMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  if (AutoSelect()) SelectAll();
}

// Brings the focus to the edit when its arrows are pressed, so typing can go on there.
void TVelUpDownEdit::UpDownMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  if (!Focused()) SetFocus();
}
