/*
 * Provides panels, bevels, icons and a button that leaves the focus where it is. Panel, bevel and
 * image paint themselves in the same way: no class brush, WM_ERASEBKGND answered as done, and the
 * full client area covered in WM_PAINT through PaintWith, which avoids flicker. Their setters
 * store a value and invalidate an existing window, so the next paint shows it. TBevel also cuts
 * its window down to its lines, while TSpeedButton lets the system draw the button and tracks the
 * mouse itself.
 */
#include "toolkit/extctrls_win.h"

#include <windowsx.h>

#include <functional>
#include <utility>

#include "toolkit/dialog_form_win.h"
#include "toolkit/handles_win.h"
#include "toolkit/text_win.h"

namespace {

// A one-pixel rectangle outline: topLeft on the top and left edges, bottomRight on the others.
void Frame3D(HDC dc, RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  const auto line = [dc](int x1, int y1, int x2, int y2, COLORREF color) {
    TBrushGuard brush(CreateSolidBrush(color));
    RECT r{x1, y1, x2, y2};
    FillRect(dc, &r, brush.get());
  };
  // The top and left lines stop one pixel short, so the top right and bottom left corners take the
  // bottomRight colour. In a 10 by 10 rectangle the top line covers x 0 to 8 and the right one all
  // of column 9.
  line(rect.left, rect.top, rect.right - 1, rect.top + 1, topLeft);
  line(rect.left, rect.top, rect.left + 1, rect.bottom - 1, topLeft);
  line(rect.right - 1, rect.top, rect.right, rect.bottom, bottomRight);
  line(rect.left, rect.bottom - 1, rect.right, rect.bottom, bottomRight);
  // The caller's rectangle shrinks by the outline, so a second call draws inside the first.
  InflateRect(&rect, -1, -1);
}

void PaintWith(HWND window, const std::function<void(HDC)>& paint) {
  PAINTSTRUCT ps;
  // BeginPaint also marks the area as painted; without it the system would keep sending WM_PAINT.
  const HDC dc = BeginPaint(window, &ps);
  if (dc) paint(dc);
  EndPaint(window, &ps);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------- TPanel

TPanel::TPanel(TWinControl* parent) : TWinControl(parent) { SetBounds(0, 0, 185, 41); }

void TPanel::SetColor(TColor value) {
  FColor = value;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TPanel::SetBevelInner(TPanelBevel value) {
  FBevelInner = value;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TPanel::SetBevelOuter(TPanelBevel value) {
  FBevelOuter = value;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TPanel::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass.hbrBackground = nullptr;
  // Keeps the panel's fill from painting over the controls it holds.
  params.Style |= WS_CLIPCHILDREN;
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPanel::Paint(HDC dc) {
  RECT rect{};
  GetClientRect(WindowHandle(), &rect);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Outer before inner, because each drawn bevel shrinks rect. With both drawn, a panel of 185 by
  // 41 leaves 181 by 37 for the fill and the caption; a bevel that is neither lowered nor raised
  // takes no room.
  for (TPanelBevel bevel : {FBevelOuter, FBevelInner}) {
    if (bevel == TPanelBevel::bvLowered) Frame3D(dc, rect, shadow, highlight);
    if (bevel == TPanelBevel::bvRaised) Frame3D(dc, rect, highlight, shadow);
  }
  // Made anew for each paint, so a system colour is looked up as it stands now.
  TBrushGuard fill(CreateSolidBrush(ColorToColorRef(FColor)));
  FillRect(dc, &rect, fill.get());
  const std::wstring caption = Utf8ToWide(Text());
  if (!caption.empty()) {
    TSelectObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, caption.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

bool TPanel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT:
      PaintWith(WindowHandle(), [this](HDC dc) { Paint(dc); });
      result = 0;
      return true;
    case WM_SETTEXT:
      // The text has to be stored first, as Paint reads it back.
      result = DefaultHandler(msg, wParam, lParam);
      InvalidateRect(WindowHandle(), nullptr, TRUE);
      return true;
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}

// ---------------------------------------------------------------------------------------------------- TBevel

TBevel::TBevel(TWinControl* parent) : TWinControl(parent) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShapeKind value) {
  FShape = value;
  if (HandleAllocated()) {
    // The region depends on the shape, so it is cut again here; a change of style needs only a
    // repaint.
    ApplyRegion();
    InvalidateRect(WindowHandle(), nullptr, TRUE);
  }
}

void TBevel::SetStyle(TBevelStyle value) {
  FStyle = value;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TBevel::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass.hbrBackground = nullptr;
}

void TBevel::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyRegion();
}

// Limits the window to its lines, so the controls and background inside the box stay visible.
// Needs a window and must run whenever the size or shape changes.
void TBevel::ApplyRegion() {
  RECT rect{};
  GetClientRect(WindowHandle(), &rect);
  HRGN region = nullptr;
  if (FShape == TBevelShapeKind::bsTopLine) {
    region = CreateRectRgn(0, 0, rect.right, 2);
  } else {
    region = CreateRectRgn(0, 0, rect.right, rect.bottom);
    // At 50 by 50 this takes out the square from 2 to 48, leaving a ring two pixels wide, the
    // width of bsFrame's two offset outlines.
    const HRGN inner = CreateRectRgn(2, 2, rect.right - 2, rect.bottom - 2);
    CombineRgn(region, region, inner, RGN_DIFF);
    DeleteObject(inner);
  }
  // The window owns the region from here on.
  if (region && !SetWindowRgn(WindowHandle(), region, TRUE)) DeleteObject(region);
}

void TBevel::Paint(HDC dc) {
  RECT rect{};
  GetClientRect(WindowHandle(), &rect);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  COLORREF first = GetSysColor(COLOR_BTNSHADOW);
  COLORREF second = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Shadow first looks sunken; highlight first looks raised.
  if (FStyle == TBevelStyle::bsRaised) std::swap(first, second);
  switch (FShape) {
    case TBevelShapeKind::bsBox:
      Frame3D(dc, rect, first, second);
      break;
    case TBevelShapeKind::bsFrame: {
      // Two outlines, one pixel apart diagonally, make a groove or a ridge. The upper left one is
      // drawn second and wins where they cross.
      RECT outer{rect.left + 1, rect.top + 1, rect.right, rect.bottom};
      Frame3D(dc, outer, second, second);
      RECT inner{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
      Frame3D(dc, inner, first, first);
      break;
    }
    case TBevelShapeKind::bsTopLine: {
      TBrushGuard top(CreateSolidBrush(first));
      TBrushGuard below(CreateSolidBrush(second));
      RECT line{0, 0, rect.right, 1};
      FillRect(dc, &line, top.get());
      line = RECT{0, 1, rect.right, 2};
      FillRect(dc, &line, below.get());
      break;
    }
  }
}

bool TBevel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT:
      PaintWith(WindowHandle(), [this](HDC dc) { Paint(dc); });
      result = 0;
      return true;
    case WM_NCHITTEST:
      // Mouse messages go on to the window of the same thread that lies beneath, so a bevel does
      // not block the controls it surrounds.
      result = HTTRANSPARENT;
      return true;
    case WM_SIZE:
      // A window region does not grow with its window; the old one would cut off the lines at the
      // new edges.
      ApplyRegion();
      return TWinControl::WndProc(msg, wParam, lParam, result);
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}

// ---------------------------------------------------------------------------------------------------- TImage

TImage::TImage(TWinControl* parent) : TWinControl(parent) { SetBounds(0, 0, 105, 105); }

// Falls back to the system's standard icon size when there is no icon or its bitmaps cannot be
// read.
SIZE TImage::IconSize() const {
  SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  ICONINFO info{};
  if (FIcon && GetIconInfo(FIcon, &info)) {
    BITMAP bitmap{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
      size = SIZE{bitmap.bmWidth, bitmap.bmHeight};
    } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof bitmap, &bitmap)) {
      size = SIZE{bitmap.bmWidth, bitmap.bmHeight / 2};  // a monochrome icon: mask and image stacked
    }
    // GetIconInfo hands out new bitmaps that the caller must delete. This runs at each paint of an
    // icon, so keeping them would soon use up the process's GDI handles.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  return size;
}

void TImage::AdjustSize() {
  // Without an icon the bounds stay as they are, rather than jumping to the fallback size.
  if (!FAutoSize || !FIcon) return;
  const SIZE size = IconSize();
  SetBounds(Left(), Top(), size.cx, size.cy);
}

void TImage::SetIcon(HICON icon) {
  // Only the handle is stored, and the previous icon is not destroyed here. The new one must stay
  // valid for as long as the image may paint it.
  FIcon = icon;
  AdjustSize();
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TImage::SetAutoSize(bool value) {
  FAutoSize = value;
  AdjustSize();
}

void TImage::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WindowClass.hbrBackground = nullptr;
}

bool TImage::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT:
      PaintWith(WindowHandle(), [this](HDC dc) {
        RECT rect{};
        GetClientRect(WindowHandle(), &rect);
        FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
        if (FIcon) {
          const SIZE size = IconSize();
          DrawIconEx(dc, 0, 0, FIcon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
        }
      });
      result = 0;
      return true;
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}

// ---------------------------------------------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(TWinControl* parent) : TWinControl(parent) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::Click() {
  if (OnClick) OnClick(this);
}

void TSpeedButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, L"BUTTON");
  params.Style |= BS_PUSHBUTTON;
  // Keeps the Tab key from stopping on the button, in line with presses that do not move the
  // focus.
  params.Style &= ~static_cast<DWORD>(WS_TABSTOP);
}

// Right and bottom edges are outside: on a button 23 wide, x = 22 is in and x = 23 is out. Under
// capture, negative positions occur too and are read as signed.
bool TSpeedButton::Inside(LPARAM lParam) const {
  RECT client{};
  GetClientRect(WindowHandle(), &client);
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, at) != FALSE;
}

bool TSpeedButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The system button takes the focus on a press; the press is handled here instead, so the focus stays.
  switch (msg) {
    case WM_LBUTTONDOWN:
    // The second press of a fast pair comes as a double-click message and must start a press like
    // the first.
    case WM_LBUTTONDBLCLK:
      FTracking = true;
      SetCapture(WindowHandle());
      // BM_SETSTATE changes only the sunken look and reports no click.
      SendMessageW(WindowHandle(), BM_SETSTATE, TRUE, 0);
      result = 0;
      return true;
    case WM_MOUSEMOVE:
      if (FTracking) {
        // The button rises when the pointer is dragged off and sinks again on return, showing
        // whether a release would count.
        SendMessageW(WindowHandle(), BM_SETSTATE, Inside(lParam) ? TRUE : FALSE, 0);
        result = 0;
        return true;
      }
      return false;
    case WM_LBUTTONUP: {
      if (!FTracking) return false;
      // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise be taken for a
      // cancelled press.
      FTracking = false;
      const bool inside = Inside(lParam);
      ReleaseCapture();
      SendMessageW(WindowHandle(), BM_SETSTATE, FALSE, 0);
      // The handler runs after the capture and the sunken look are gone, so a dialog it opens gets
      // the mouse and the button does not stay down behind it.
      if (inside && IsWindowEnabled(WindowHandle())) Click();
      result = 0;
      return true;
    }
    case WM_CAPTURECHANGED:
      // Reached with FTracking set only when the capture is lost during a press: the button rises
      // and no click is fired.
      if (FTracking) {
        FTracking = false;
        SendMessageW(WindowHandle(), BM_SETSTATE, FALSE, 0);
      }
      return false;
    case CN_COMMAND:
      // BM_CLICK (a program or a test pressing the button) arrives as BN_CLICKED without the mouse.
      if (HIWORD(wParam) == BN_CLICKED) {
        Click();
        result = 0;
        return true;
      }
      return false;
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}
