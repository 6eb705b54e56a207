#pragma once
// The file-open dialog and the colour dialog over the system's common dialogs, placed by their Positions when
// they open (vel_dialogs.h has the rule).
//
// TVelOpenDialog: GetOpenFileNameA with a hook, the places bar where the system offers it, a file buffer of
// 65,535 characters for large multiple selections, the chosen files as full paths in SelectedFiles, and the
// dialog's size remembered from one run to the next for the life of the component.
// TVelColorDialog: ChooseColorA with a hook; the sixteen custom colours go in and come back (on OK only) as
// "ColorA=hex" ... "ColorP=hex" entries of CustomColors.
//
// RunDialog() runs the system dialog modally over the owner form (or the main form, or the active window) and
// answers whether the user confirmed. Only one dialog of these units runs at a time.

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "controls/vel_dialogs.h"
#include "settings/settings_file.h"
#include "toolkit/forms_win.h"

// The system's version, read once.
const TSystemVersion& SystemVersion();

// The size of the open-dialog record without the places-bar fields (76 bytes on x86); the full record is
// sizeof(OPENFILENAMEA) (88 bytes on x86).
inline constexpr DWORD OpenFileNameSize400 = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);

class TVelCommonDialog : public TComponent {
 public:
  explicit TVelCommonDialog(TForm* owner) : FOwner(owner) {}
  TVelCommonDialog(const TVelCommonDialog&) = delete;
  TVelCommonDialog& operator=(const TVelCommonDialog&) = delete;

  std::string ClassName() const override { return "TVelCommonDialog"; }

  // The form the dialog belongs to; poOwnerFormCenter centres over it.
  TForm* Owner() const { return FOwner; }
  TPositions& Positions() { return FPositions; }
  const TPositions& Positions() const { return FPositions; }
  void SetPositions(const TPositions& positions) { FPositions = positions; }

  // While the dialog runs, the window its hook serves (for an explorer-style open dialog the child dialog
  // inside the system's dialog, else the system's dialog itself); nullptr otherwise.
  HWND Handle() const { return FHandle; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

  // What the placement hooks keep for the run of this dialog; empty between runs.
  struct TRunState {
    UINT_PTR(CALLBACK* ToolkitHook)(HWND, UINT, WPARAM, LPARAM) = nullptr;  // the record's hook before theirs
    bool PlacementPending = false;  // until the dialog has been placed
    int Width = 0;                  // the size to open at, then the size at closing (0: none known)
    int Height = 0;
  };
  TRunState& RunState() { return FRun; }

 protected:
  // The window the system dialog is modal over.
  HWND OwnerWindowForRun() const;
  void DoShow();
  void DoClose();
  HWND FHandle = nullptr;

 private:
  TForm* FOwner;
  TPositions FPositions;
  TRunState FRun;
};

class TVelOpenDialog : public TVelCommonDialog {
 public:
  explicit TVelOpenDialog(TForm* owner = nullptr);
  ~TVelOpenDialog() override;
  std::string ClassName() const override { return "TVelOpenDialog"; }

  bool PlaceBar = true;     // ask for the places bar where the system has one
  std::string Title;        // UTF-8; empty: the system's own caption
  std::string Filter;       // UTF-8, "description|patterns|description|patterns..."
  int FilterIndex = 1;      // 1-based; the filter the user chose last comes back here
  std::string InitialDir;   // ANSI
  std::string DefaultExt;   // ANSI, without the dot

  // The chosen file (the first of a multiple selection), ANSI; also the name the next run opens with. While an
  // explorer-style dialog is open, the path the dialog currently shows.
  std::string FileName() const;
  void SetFileName(std::string_view fileName) { FFileName = fileName; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions options);
  // Every chosen file as a full path, in the order the system lists them; empty after a cancelled run.
  const TStrings& SelectedFiles() const { return FSelectedFiles; }
  // The outer size the dialog had when it last closed; 0 x 0 before the first run.
  int SavedWidth() const { return FSavedWidth; }
  int SavedHeight() const { return FSavedHeight; }
  // CommDlgExtendedError() of the last run that failed; 0 after a confirmed or cancelled run.
  DWORD LastDialogError() const { return FLastError; }

  // The selection in the dialog changed (explorer-style dialogs).
  TNotifyEvent OnSelectionChange;

  bool RunDialog();

 protected:
  // Fills the record from the properties (flags, filter, title, the toolkit's hook); the picture dialog adds its
  // template.
  virtual void PrepareRecord(OPENFILENAMEA& record);
  // Runs the system dialog on the prepared record: large buffer, placement hook, places bar, size memory,
  // reading the selection back.
  virtual bool RunSystemDialog(OPENFILENAMEA& record);
  // The dialog is set up (explorer style: CDN_INITDONE, before the placement) and about to be destroyed.
  virtual void DialogShown();
  virtual void DialogClosed();
  virtual void SelectionChanged();
  // The hook window's size changed (explorer style: the child dialog follows the system dialog's size).
  virtual void DialogResized() {}

  // The steps of DialogShown and DialogClosed that remember the size: subclass the system dialog's window so
  // that its first size change takes the size of the last run, and undo that.
  void ArmSizeMemory();
  void ReleaseSizeMemory();
  bool OldStyle() const { return !ExplorerStyle(SystemVersion(), FOptions); }

 private:
  static UINT_PTR CALLBACK ToolkitExplorerHook(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static UINT_PTR CALLBACK ToolkitOldStyleHook(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  static TVelOpenDialog* Bind(HWND window, UINT msg, LPARAM lParam);
  // The record carries the title in the ANSI code page; the caption is given again in full through the W API, so
  // that it reads right whatever the code page.
  void ShowTitle(HWND dialogWindow) const;

  WNDPROC FPreviousProc = nullptr;
  bool FSizePending = false;
  HWND FDialogWindow = nullptr;
  int FSavedWidth = 0;
  int FSavedHeight = 0;
  std::string FFileName;
  TStrings FSelectedFiles;
  TOpenOptions FOptions = DefaultOpenOptions;
  DWORD FLastError = 0;
};

enum TColorDialogOption : std::uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };

class TColorDialogOptions {
 public:
  constexpr TColorDialogOptions() = default;
  constexpr TColorDialogOptions(std::initializer_list<TColorDialogOption> options) {
    for (TColorDialogOption o : options) FBits = static_cast<std::uint8_t>(FBits | (1u << o));
  }
  constexpr bool Has(TColorDialogOption o) const { return (FBits & (1u << o)) != 0; }

 private:
  std::uint8_t FBits = 0;
};

class TVelColorDialog : public TVelCommonDialog {
 public:
  explicit TVelColorDialog(TForm* owner = nullptr);
  std::string ClassName() const override { return "TVelColorDialog"; }

  // The colour shown when the dialog opens and chosen when it closes with OK.
  TColor Color = clBlack;
  // "ColorA=FFFFFF" ... "ColorP=FFFFFF"; other entries stay as they are. Updated on OK only.
  TStrings CustomColors;
  TColorDialogOptions Options;

  // Throws EConvertError, before the dialog opens, when a custom colour is no hexadecimal number.
  bool RunDialog();

 protected:
  virtual bool RunSystemDialog(CHOOSECOLORA& record);

 private:
  static UINT_PTR CALLBACK ToolkitHook(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
};

// A TColor as the system's 0x00BBGGRR colour (system colours looked up).
COLORREF ColorToRGB(TColor color);
