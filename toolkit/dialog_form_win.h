#pragma once
// Dialog forms and what the dialog controls share: the screen's numbered cursors, fonts of a given face, and
// colours as the settings store them.
//
// TDialogForm: a form with a dialog border (caption and system menu, no sizing, no minimise or maximise box). It
// is a pop-up window, so GetParent answers its owner window, as dialogs expect.
//
// Screen cursors: crDefault (0) is the arrow; a program registers its own cursors under other numbers and
// controls name them by number (SetCursor), answered on WM_SETCURSOR over their client area.

#include <windows.h>

#include <map>

#include "settings/settings_file.h"
#include "toolkit/forms_win.h"
#include "toolkit/handles_win.h"

class TDialogForm : public TForm {
 public:
  std::string ClassName() const override { return "TDialogForm"; }

 protected:
  void CreateParams(TCreateParams& params) override;
};

inline constexpr int crDefault = 0;

class TScreen {
 public:
  // The cursor registered under the number; the arrow for crDefault and for numbers nobody registered.
  HCURSOR Cursor(int index) const;
  void SetCursor(int index, HCURSOR cursor);

 private:
  std::map<int, HCURSOR> FCursors;
};

extern TScreen Screen;

// A font of the face at the pixel height with the Shift-JIS character set. A face that is not installed is
// asked for anyway; the font mapper then picks the nearest Japanese face. An empty face means the user-interface
// face of CreateUIFont.
TFontGuard CreateFaceFont(const wchar_t* face, int pixelHeight, bool bold = false, bool underline = false);

// A colour of the settings (RGB, or 0x80000000 plus a system colour index) as the system draws it.
COLORREF ColorToColorRef(TColor color);
