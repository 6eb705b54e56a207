/*
 * Sets the fixed border of dialog windows and answers what controls ask while painting or under
 * the mouse: a cursor by number, a font by face, a colour by stored value. The single Screen
 * object holds the cursor table that they share.
 */
#include "toolkit/dialog_form_win.h"

TScreen Screen;

void TDialogForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  if (!(params.Style & WS_CHILD)) {
    params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
    params.Style &= ~static_cast<DWORD>(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    params.ExStyle |= WS_EX_DLGMODALFRAME;
  }
}

HCURSOR TScreen::Cursor(int index) const {
  const auto it = FCursors.find(index);
  // A number registered with a null handle also gets the arrow.
  if (it != FCursors.end() && it->second) return it->second;
  return LoadCursorW(nullptr, IDC_ARROW);
}

void TScreen::SetCursor(int index, HCURSOR cursor) { FCursors[index] = cursor; }

TFontGuard CreateFaceFont(const wchar_t* face, int pixelHeight, bool bold, bool underline) {
  LOGFONTW font{};
  // Negative asks for the height of the characters themselves; a positive value would mean the
  // cell, internal leading included.
  font.lfHeight = -pixelHeight;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfUnderline = underline ? TRUE : FALSE;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  if (face && *face) {
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  } else {
    // The face CreateUIFont chose for the forms.
    const TFontGuard ui = CreateUIFont(pixelHeight);
    LOGFONTW chosen{};
    if (GetObjectW(ui.get(), sizeof chosen, &chosen) == sizeof chosen) {
      lstrcpynW(font.lfFaceName, chosen.lfFaceName, LF_FACESIZE);
    }
  }
  TFontGuard result(CreateFontIndirectW(&font));
  if (!result) result = CreateUIFont(pixelHeight);
  return result;
}

COLORREF ColorToColorRef(TColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  // The top bit marks a system colour: 0x8000000F asks for index 15, the button face.
  if (value & 0x80000000u) return GetSysColor(static_cast<int>(value & 0xFF));
  return static_cast<COLORREF>(value & 0xFFFFFF);
}
