#pragma once
// The picture-open dialog: the file-open dialog of vel_dialogs_win.h (placement, places bar, large selection
// buffer, full paths, size memory) with a preview pane to the right of the standard controls, made from the
// child template "DLGTEMPLATE" and the glyph "PREVIEWGLYPH" of the program's resources.
//
// The pane shows "画像:" and, for a file the picture loader can read, the picture's size after it; the picture
// itself is drawn in the paint box (vel_extdlgs.h has the rule). The preview button (tooltip "ﾌﾟﾚﾋﾞｭｰ"), enabled
// while a picture is loaded, and a double click on the paint box open the picture at its own size in a modal,
// sizeable tool window "ﾌﾟﾚﾋﾞｭｰ", which Escape closes.
//
// The pane's windows carry fixed control identifiers so that tools and tests can find them in the dialog.

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "controls/vel_dialogs_win.h"
#include "picture/picture_win.h"

// Child of the template dialog; holds the label, the button and the paint panel.
inline constexpr int PicturePanelId = 0x7C01;
inline constexpr int PictureLabelId = 0x7C02;
inline constexpr int PreviewButtonId = 0x7C03;
inline constexpr int PaintPanelId = 0x7C04;
// Child of the paint panel.
inline constexpr int PaintBoxId = 0x7C05;
// The panel of the preview window, the child that fills its client area.
inline constexpr int PreviewPanelId = 0x7C06;

class TVelOpenPictureDialog : public TVelOpenDialog {
 public:
  explicit TVelOpenPictureDialog(TForm* owner = nullptr);
  ~TVelOpenPictureDialog() override;
  std::string ClassName() const override { return "TVelOpenPictureDialog"; }

  // The picture of the current selection; empty when there is none or it cannot be read.
  const TPicture& Picture() const { return FPicture; }

 protected:
  void PrepareRecord(OPENFILENAMEA& record) override;
  void DialogShown() override;
  void DialogClosed() override;
  void SelectionChanged() override;
  void DialogResized() override;

 private:
  static LRESULT CALLBACK PanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PaintPanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PaintBoxProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PreviewPanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PreviewFormProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static void RegisterClasses();

  void CreatePane();
  void LayoutPane();
  void DestroyPane();
  // Loads the selected file when it is one the loader reads, else clears the picture.
  void ShowPicture();
  void ShowPictureState(bool loaded);
  void PaintPaintBox(HDC dc, const RECT& box) const;
  void ShowPreviewForm();

  TPicture FPicture;
  HWND FPanel = nullptr;
  HWND FLabel = nullptr;
  HWND FButton = nullptr;
  HWND FPaintPanel = nullptr;
  HWND FPaintBox = nullptr;
  HWND FToolTip = nullptr;
  HBITMAP FGlyph = nullptr;  // owned while the pane exists
};
