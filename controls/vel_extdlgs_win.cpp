/*
 * Adds a picture preview to the explorer-style open dialog. PrepareRecord asks for a dialog
 * template with room for the pane, DialogShown builds the pane in it, and each selection change
 * reloads FPicture, which the paint box and the larger preview window both draw. Size changes of
 * the hook window lead to LayoutPane, and DialogClosed drops the pane before the base class
 * finishes. Old-style dialogs get no template and no pane, so the pane's methods have to cope with
 * null windows.
 */
#include "controls/vel_extdlgs_win.h"

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "controls/vel_extdlgs.h"
#include "toolkit/common_controls_win.h"
#include "toolkit/error_box_win.h"
#include "toolkit/text_win.h"
#include "toolkit/window_object_win.h"

namespace {

constexpr const wchar_t* kPanelClass = L"CinellePicturePanel";
constexpr const wchar_t* kPaintPanelClass = L"CinellePaintPanel";
constexpr const wchar_t* kPaintBoxClass = L"CinellePaintBox";
constexpr const wchar_t* kPreviewPanelClass = L"CinellePreviewPanel";

constexpr int kPaneBorder = 6;        // the picture panel's border width
constexpr int kPaneTopGap = 4;        // the pane starts this much lower than the template's client top
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kLabelRowHeight = 24;   // the label's row, which the preview button shares
constexpr int kBevel = 2;             // the paint panel's lowered outer and raised inner bevel
constexpr int kPreviewBorder = 5;     // the preview window's border around the picture

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

POINT ClientPoint(HWND window, LONG x, LONG y) {
  POINT p{x, y};
  ScreenToClient(window, &p);
  return p;
}

// The preview window as an in-memory dialog template: caption only, no controls; its panel is made when it
// opens. The template must start on a DWORD boundary, which a fresh allocation has.
std::vector<unsigned char> PreviewFormTemplate(const std::wstring& caption) {
  // The system reads a packed sequence: the header, a menu word, a class word, then the caption in
  // UTF-16 with its terminator. No DS_SETFONT style is set, so no font data may follow. A caption
  // of 7 characters gives 18 + 4 + 16 = 38 bytes.
  DLGTEMPLATE head{};
  head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
  head.dwExtendedStyle = WS_EX_TOOLWINDOW;
  head.cdit = 0;
  // Dialog units, not pixels; PreviewFormProc enlarges or shrinks the window to the picture once
  // it exists.
  head.cx = 160;
  head.cy = 120;
  const WORD noMenu = 0;
  const WORD defaultClass = 0;
  std::vector<unsigned char> data(sizeof head + 2 * sizeof(WORD) + (caption.size() + 1) * sizeof(wchar_t));
  unsigned char* p = data.data();
  std::memcpy(p, &head, sizeof head);
  p += sizeof head;
  std::memcpy(p, &noMenu, sizeof noMenu);
  p += sizeof noMenu;
  std::memcpy(p, &defaultClass, sizeof defaultClass);
  p += sizeof defaultClass;
  std::memcpy(p, caption.c_str(), (caption.size() + 1) * sizeof(wchar_t));
  return data;
}

struct TClassSearch {
  const wchar_t* Class;
  HWND Found = nullptr;
};

// Enumeration callback: TRUE goes on to the next window, FALSE stops at the match, so the first
// hit is the one kept. Class names compare without regard to case.
BOOL CALLBACK MatchClass(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TClassSearch*>(data);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (lstrcmpiW(name, search->Class) != 0) return TRUE;
  search->Found = window;
  return FALSE;
}

// The first window below parent, at any depth, of the class.
HWND FindChildOfClass(HWND parent, const wchar_t* className) {
  TClassSearch search{className};
  EnumChildWindows(parent, &MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Whether the one entry selected in the system dialog's file list is a folder. The dialog's current path keeps
// the name of the file chosen before while a folder is selected, so that path alone would go on showing the
// old picture.
bool FolderSelected(HWND dialogWindow) {
  // The list view is searched for inside the shell's view, so that another list elsewhere in the
  // dialog is not taken for the file list. If any step fails the answer is false, and the caller
  // goes by the dialog's path alone.
  HWND view = FindChildOfClass(dialogWindow, L"SHELLDLL_DefView");
  HWND list = view != nullptr ? FindChildOfClass(view, WC_LISTVIEWW) : nullptr;
  // With several entries selected, or none, no single entry can be judged.
  if (list == nullptr || SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return false;
  // Starting at -1 makes the search include the first item.
  const auto index = static_cast<WPARAM>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  wchar_t name[MAX_PATH] = {};
  LVITEMW item{};
  item.iSubItem = 0;
  item.pszText = name;
  item.cchTextMax = MAX_PATH;
  if (SendMessageW(list, LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item)) <= 0) return false;
  char folder[MAX_PATH + 1] = {};
  if (SendMessageA(dialogWindow, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder)) <= 0) return false;
  std::wstring path = AnsiToWide(folder);
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  path += name;
  // The name is the text the list displays, so it may not match a real path; an entry that cannot
  // be found counts as no folder.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

TVelOpenPictureDialog::TVelOpenPictureDialog(TForm* owner) : TVelOpenDialog(owner) {}

// Frees the tooltip and the glyph if a pane is still recorded; the base destructor then removes
// the subclass.
TVelOpenPictureDialog::~TVelOpenPictureDialog() { DestroyPane(); }

// Registers the four window classes once per process. The same structure is reused from one
// registration to the next, so a setting stays in force until it is overwritten and the order
// matters: the paint panel inherits the button-face brush, and the preview panel inherits the
// missing brush of the paint box.
void TVelOpenPictureDialog::RegisterClasses() {
  static const bool registered = [] {
    // The tooltip class has to be registered by the common controls before CreatePane uses it.
    EnsureCommonControls(ICC_WIN95_CLASSES);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);

    wc.lpszClassName = kPanelClass;
    wc.lpfnWndProc = &PanelProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassExW(&wc);

    wc.lpszClassName = kPaintPanelClass;
    wc.lpfnWndProc = &PaintPanelProc;
    RegisterClassExW(&wc);

    wc.lpszClassName = kPaintBoxClass;
    wc.lpfnWndProc = &PaintBoxProc;
    wc.style = CS_DBLCLKS;
    wc.hbrBackground = nullptr;  // the paint box fills itself
    RegisterClassExW(&wc);

    wc.lpszClassName = kPreviewPanelClass;
    wc.lpfnWndProc = &PreviewPanelProc;
    wc.style = CS_HREDRAW | CS_VREDRAW;  // the picture is stretched to the whole panel
    RegisterClassExW(&wc);
    return true;
  }();
  (void)registered;
}

void TVelOpenPictureDialog::PrepareRecord(OPENFILENAMEA& record) {
  TVelOpenDialog::PrepareRecord(record);
  // The template and the pane depend on the child dialog that the explorer style alone provides.
  if (OldStyle()) return;
  // The template is looked up by name in the resources of the module in hInstance, so the name
  // must match a dialog resource there.
  record.Flags |= OFN_ENABLETEMPLATE;
  record.hInstance = Instance();
  record.lpTemplateName = "DLGTEMPLATE";
}

// Replaces the base version and does not call it, because the order differs: the pane is complete
// before OnShow runs, so a handler finds it in place. ArmSizeMemory therefore has to be called
// here as well.
void TVelOpenPictureDialog::DialogShown() {
  if (!OldStyle() && FHandle != nullptr) {
    // A resizable dialog adds a size grip below the standard controls; the pane gives up that much height.
    if (Options().Has(ofEnableSizing)) {
      // With a horizontal scroll bar 17 pixels high the child loses 11 pixels. The resize can
      // already reach LayoutPane through WM_SIZE, which returns at once because no panel exists
      // yet.
      RECT r{};
      GetWindowRect(FHandle, &r);
      SetWindowPos(FHandle, nullptr, 0, 0, r.right - r.left,
                   r.bottom - r.top - (GetSystemMetrics(SM_CYHSCROLL) - 6), SWP_NOMOVE | SWP_NOZORDER);
    }
    ArmSizeMemory();
    CreatePane();
  }
  DoShow();
}

// The pane goes first, while FHandle is still set; the base version then releases the size memory
// and fires OnClose.
void TVelOpenPictureDialog::DialogClosed() {
  DestroyPane();
  TVelOpenDialog::DialogClosed();
}

// The picture is updated before OnSelectionChange fires, so a handler sees the pane for the new
// selection.
void TVelOpenPictureDialog::SelectionChanged() {
  ShowPicture();
  TVelOpenDialog::SelectionChanged();
}

void TVelOpenPictureDialog::DialogResized() { LayoutPane(); }

// Builds the windows with zero size and leaves the positions to LayoutPane. The classes registered
// here receive this as creation parameter, through which their window procedures find the object;
// the system's label and button get none.
void TVelOpenPictureDialog::CreatePane() {
  DestroyPane();
  RegisterClasses();
  HFONT font = Application.DefaultFont();
  // WS_EX_CONTROLPARENT lets the Tab key reach the button inside the nested panel.
  FPanel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                           0, 0, FHandle, ControlId(PicturePanelId), Instance(), this);
  if (FPanel == nullptr) return;
  FLabel = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, FPanel,
                           ControlId(PictureLabelId), Instance(), nullptr);
  FButton = CreateWindowExW(0, L"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0,
                            0, 0, 0, FPanel, ControlId(PreviewButtonId), Instance(), nullptr);
  FPaintPanel = CreateWindowExW(0, kPaintPanelClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                FPanel, ControlId(PaintPanelId), Instance(), this);
  FPaintBox = CreateWindowExW(0, kPaintBoxClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, FPaintPanel,
                              ControlId(PaintBoxId), Instance(), this);
  if (font != nullptr) {
    SendMessageW(FLabel, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(FButton, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // Loaded with the button colours mapped to the user's current 3D colours. The button merely
  // displays the bitmap; DestroyPane deletes it.
  FGlyph = static_cast<HBITMAP>(
      LoadImageW(Instance(), L"PREVIEWGLYPH", IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS | LR_DEFAULTSIZE));
  if (FGlyph != nullptr) SendMessageW(FButton, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(FGlyph));

  // A popup owned by the outer system dialog, not a child of the pane, so it does not disappear
  // with the template dialog and DestroyPane has to destroy it by hand.
  FToolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(FHandle), nullptr,
                             Instance(), nullptr);
  if (FToolTip != nullptr) {
    std::wstring hint = Utf8ToWide("ﾌﾟﾚﾋﾞｭｰ");
    TOOLINFOW tool{};
    // Without the trailing reserved field: version 5 of the common controls knows only this size.
    tool.cbSize = offsetof(TOOLINFOW, lpReserved);
    // uId is a window handle here, and the tooltip watches the button's mouse messages itself, so
    // no messages need relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = FPanel;
    tool.uId = reinterpret_cast<UINT_PTR>(FButton);
    tool.lpszText = hint.data();
    SendMessageW(FToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  LayoutPane();
  // The pane starts empty: label without a size, button disabled, until the first selection
  // change.
  FPicture.Clear();
  ShowPictureState(false);
}

// Gives the pane the space to the right of the standard controls. With a client area of 700 x 350
// and those controls ending at x = 480, the panel is 220 x 346, its inside 208 x 334, the paint
// panel 208 x 310 and the paint box 204 x 306.
void TVelOpenPictureDialog::LayoutPane() {
  if (FPanel == nullptr || FHandle == nullptr) return;
  RECT client{};
  GetClientRect(FHandle, &client);
  LONG left = client.left;
  // stc32 is the template's placeholder for the standard controls; without it the pane starts at
  // the client's left edge.
  if (HWND area = GetDlgItem(FHandle, stc32)) {
    RECT r{};
    GetWindowRect(area, &r);
    left = ClientPoint(FHandle, r.right, r.bottom).x;
  }
  // A dialog made very small would give negative sizes here and below, so each is held at 0.
  const int width = std::max<int>(0, client.right - left);
  const int height = std::max<int>(0, client.bottom - (client.top + kPaneTopGap));
  MoveWindow(FPanel, left, client.top + kPaneTopGap, width, height, TRUE);

  const int innerWidth = std::max(0, width - 2 * kPaneBorder);
  const int innerHeight = std::max(0, height - 2 * kPaneBorder);
  const int paintTop = kPaneBorder + kLabelRowHeight;
  const int paintHeight = std::max(0, innerHeight - kLabelRowHeight);
  MoveWindow(FLabel, kPaneBorder, kPaneBorder, std::max(0, innerWidth - kButtonWidth - 4), kLabelRowHeight, TRUE);
  // The button's left edge lies 2 pixels inside the paint panel's right edge.
  MoveWindow(FButton, kPaneBorder + innerWidth - kButtonWidth - 2, kPaneBorder, kButtonWidth, kButtonHeight, TRUE);
  MoveWindow(FPaintPanel, kPaneBorder, paintTop, innerWidth, paintHeight, TRUE);
  MoveWindow(FPaintBox, kBevel, kBevel, std::max(0, innerWidth - 2 * kBevel), std::max(0, paintHeight - 2 * kBevel),
             TRUE);
}

// Called before building, at closing and from the destructor, so each step checks what is there
// and clears it, and a repeated call does nothing.
void TVelOpenPictureDialog::DestroyPane() {
  if (FToolTip != nullptr) {
    SendMessageW(FToolTip, TTM_POP, 0, 0);
    DestroyWindow(FToolTip);
    FToolTip = nullptr;
  }
  // The button must let go of the bitmap before it is deleted, or it could paint with a dead
  // handle. IsWindow covers a button that went with its dialog.
  if (FButton != nullptr && IsWindow(FButton)) SendMessageW(FButton, BM_SETIMAGE, IMAGE_BITMAP, 0);
  if (FGlyph != nullptr) {
    DeleteObject(FGlyph);
    FGlyph = nullptr;
  }
  // The pane's windows go with the template dialog they belong to.
  FPanel = FLabel = FButton = FPaintPanel = FPaintBox = nullptr;
  FPicture.Clear();
}

// Loads the file the open dialog currently shows, asked through FileName(). An empty path, a
// missing file or a folder skips the loading and leaves the preview empty.
void TVelOpenPictureDialog::ShowPicture() {
  if (FPanel == nullptr) return;
  const std::string path = FileName();
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
  bool loaded = false;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      !FolderSelected(GetParent(FHandle))) {
    try {
      FPicture.LoadFromFile(path);
      loaded = true;
    } catch (const EPictureError&) {
      // A file the loader cannot read leaves the preview empty; it can still be chosen.
    }
  }
  // Drops the previous selection's picture, so it cannot stay visible under a new name.
  if (!loaded) FPicture.Clear();
  ShowPictureState(loaded);
}

// Brings label, button and paint box in line with FPicture, so it has to be called after the
// picture has changed. The invalidated paint box redraws through PaintPaintBox.
void TVelOpenPictureDialog::ShowPictureState(bool loaded) {
  SetWindowTextW(FLabel, Utf8ToWide(PictureLabelText(loaded, FPicture.Width(), FPicture.Height())).c_str());
  EnableWindow(FButton, loaded);
  InvalidateRect(FPaintBox, nullptr, TRUE);
}

// Fills the background itself, because the paint box class has no brush and suppresses erasing.
// Without a picture a centred text takes its place.
void TVelOpenPictureDialog::PaintPaintBox(HDC dc, const RECT& box) const {
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  if (FPicture.Empty()) {
    HFONT font = Application.DefaultFont();
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT r = box;
    const std::wstring none = Utf8ToWide("(なし)");
    DrawTextW(dc, none.c_str(), static_cast<int>(none.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The device context must not keep the font selected after painting.
    if (old != nullptr) SelectObject(dc, old);
    return;
  }
  const TScreenRect at =
      PreviewPictureRect(box.right - box.left, box.bottom - box.top, FPicture.Width(), FPicture.Height());
  // An unchanged size means the picture fits: 100 x 50 in a 200 x 150 box is drawn as it is at 50,
  // 50. A 400 x 200 picture is stretched to 200 x 100 in the corner.
  if (at.Width == FPicture.Width() && at.Height == FPicture.Height()) {
    FPicture.Draw(dc, box.left + at.Left, box.top + at.Top);
  } else {
    const RECT target{box.left + at.Left, box.top + at.Top, box.left + at.Left + at.Width,
                      box.top + at.Top + at.Height};
    FPicture.StretchDraw(dc, target);
  }
}

// Opens the enlarged preview from the button or a double click. The call is modal and returns when
// the window closes, which keeps the local template and this object's picture available meanwhile;
// the system dialog is its owner and is disabled for that time.
void TVelOpenPictureDialog::ShowPreviewForm() {
  if (FHandle == nullptr) return;
  RegisterClasses();
  const std::vector<unsigned char> form = PreviewFormTemplate(Utf8ToWide("ﾌﾟﾚﾋﾞｭｰ"));
  DialogBoxIndirectParamW(Instance(), reinterpret_cast<LPCDLGTEMPLATEW>(form.data()), GetParent(FHandle),
                          &PreviewFormProc, reinterpret_cast<LPARAM>(this));
}

// A button reports its click to its parent, which is this panel. Exceptions end here so that they
// do not pass through the system's message dispatch.
LRESULT CALLBACK TVelOpenPictureDialog::PanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = CreatedWindowObject<TVelOpenPictureDialog>(window, msg, lParam);
  try {
    if (self != nullptr && msg == WM_COMMAND && LOWORD(wParam) == PreviewButtonId && HIWORD(wParam) == BN_CLICKED) {
      self->ShowPreviewForm();
      return 0;
    }
  } catch (const std::exception& e) {
    ShowException(e);
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

// Needs no object: it draws just the two-pixel edge that kBevel leaves free around the paint box,
// and the class brush fills the rest.
LRESULT CALLBACK TVelOpenPictureDialog::PaintPanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r{};
    GetClientRect(window, &r);
    DrawEdge(dc, &r, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

LRESULT CALLBACK TVelOpenPictureDialog::PaintBoxProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = CreatedWindowObject<TVelOpenPictureDialog>(window, msg, lParam);
  try {
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;  // painted whole in WM_PAINT
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r{};
        GetClientRect(window, &r);
        if (self != nullptr) self->PaintPaintBox(dc, r);
        EndPaint(window, &ps);
        return 0;
      }
      // Arrives because the class was registered with CS_DBLCLKS; without that style a double
      // click would come as two single ones.
      case WM_LBUTTONDBLCLK:
        if (self != nullptr) self->ShowPreviewForm();
        return 0;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ShowException(e);
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

// Stretches the picture to the whole panel less the border, without keeping proportions: a client
// area of 410 x 310 leaves 400 x 300. Erasing is suppressed because WM_PAINT fills everything,
// which avoids flicker while resizing.
LRESULT CALLBACK TVelOpenPictureDialog::PreviewPanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = CreatedWindowObject<TVelOpenPictureDialog>(window, msg, lParam);
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r{};
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    InflateRect(&r, -kPreviewBorder, -kPreviewBorder);
    // In a very small window the shrunken rectangle turns inside out, and then nothing is drawn.
    if (self != nullptr && r.right > r.left && r.bottom > r.top) self->FPicture.StretchDraw(dc, r);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

// Dialog procedure of the preview window. The object arrives as the parameter of WM_INITDIALOG and
// is handed to the panel, which does the drawing; the later messages here do not need it.
INT_PTR CALLBACK TVelOpenPictureDialog::PreviewFormProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    switch (msg) {
      case WM_INITDIALOG: {
        auto* self = reinterpret_cast<TVelOpenPictureDialog*>(lParam);
        RECT client{};
        GetClientRect(window, &client);
        HWND panel = CreateWindowExW(0, kPreviewPanelClass, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0,
                                     client.right, client.bottom, window, ControlId(PreviewPanelId), Instance(), self);
        // Without a picture, as after a double click on the empty paint box, the window keeps the
        // template's size.
        if (panel != nullptr && self->FPicture.Width() > 0) {
          // Grow the window so that the panel's client area is the picture plus the border on each side.
          RECT inside{};
          GetClientRect(panel, &inside);
          // The panel's own frame is client minus inside. With a client of 300 x 200, an inside of
          // 298 x 198 and a 400 x 300 picture this gives 412 x 312, so the panel's inside becomes
          // 410 x 310: the picture plus 5 pixels on each side.
          RECT outer{0, 0, client.right + self->FPicture.Width() - inside.right + 2 * kPreviewBorder,
                     client.bottom + self->FPicture.Height() - inside.bottom + 2 * kPreviewBorder};
          // Up to here the rectangle is a client size; the caption and sizing frame are added from
          // the window's actual styles.
          AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
          // The resize sends WM_SIZE to this procedure, which stretches the panel to the new
          // client area.
          SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RECT r{};
        // Read again after the resize, so that the final size is the one centred on the primary
        // screen.
        GetWindowRect(window, &r);
        SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
      }
      case WM_SIZE:
        MoveWindow(GetDlgItem(window, PreviewPanelId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return TRUE;
      case WM_COMMAND:
        // The template has no buttons: the Escape key and the close box arrive as IDCANCEL, the
        // Enter key as IDOK, and either one closes the window.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
          EndDialog(window, LOWORD(wParam));
          return TRUE;
        }
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return FALSE;
}
