#pragma once
// The settings dialog: two pages of every setting, loaded from the user's section when the window is created
// and written back on OK; Cancel, Esc and the close box end it without writing.
//
// In rmConfigModal the window that was in the foreground owns the dialog and stays disabled until the dialog
// closes; in the other modes the dialog has no owner at all. While a sub-dialog, file dialog or message box is
// up, the dialog is disabled; a window that the toolkit gave the hidden application window as owner is
// re-owned to the dialog when it takes the activation, so it stays in front of it.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/org_unit.h"
#include "config/config_rules.h"
#include "config/form_builder_win.h"
#include "config/list_editing.h"
#include "controls/vel_dialogs_win.h"
#include "controls/vel_extdlgs_win.h"
#include "controls/vel_track_bar_win.h"
#include "controls/vel_up_down_edit_win.h"
#include "toolkit/comctrls_win.h"
#include "toolkit/dialog_form_win.h"
#include "toolkit/dlgctrls_win.h"
#include "toolkit/extctrls_win.h"
#include "toolkit/stdctrls_win.h"

// Creates the settings dialog as the main window and runs the message loop until it closes (rmConfigModal,
// rmConfigStandalone).
void RunConfigDialog();

class TConfigForm : public TDialogForm {
 public:
  TConfigForm();
  ~TConfigForm() override;
  std::string ClassName() const override { return "TConfigForm"; }

  // Published handlers, bound by the layout.
  void OK_ButtonClick(TObject* sender);
  void Cancel_ButtonClick(TObject* sender);
  void Button1Click(TObject* sender);
  void MovieAdd_ButtonClick(TObject* sender);
  void MovieChange_ButtonClick(TObject* sender);
  void MovieDelete_ButtonClick(TObject* sender);
  void ImageAdd_ButtonClick(TObject* sender);
  void ImageChange_ButtonClick(TObject* sender);
  void ImageDelete_ButtonClick(TObject* sender);
  void MovieFolder_ButtonClick(TObject* sender);
  void ImageFolder_ButtonClick(TObject* sender);
  void PlaySize_RadioButtonClick(TObject* sender);
  void UseImage_CheckBoxClick(TObject* sender);
  void TimingChange_RadioButtonClick(TObject* sender);
  void SaveSize_TrackBarExChange(TObject* sender);
  void ScreenSize_TrackBarExChange(TObject* sender);
  void Color_ButtonClick(TObject* sender);
  // Bound to OnClose.
  void FormClose(TObject* sender, TCloseAction& action);

  void LoadSettings();
  void SaveSettings();
  void RefreshMovieList();
  void RefreshImageList();

  // The lists exist from FormCreate to FormDestroy.
  TStrings& MovieFiles() { return *FMovieFiles; }
  TStrings& ImageFiles() { return *FImageFiles; }
  // A control of the layout by name.
  template <class T>
  T& Control(std::string_view name) const {
    return FControls.Get<T>(name);
  }

  TVelOpenDialog OpenDialog1;
  TVelOpenPictureDialog OpenPictureDialog1;
  TVelColorDialog ColorDialog1;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void FormCreate() override;
  void FormDestroy() override;

  // The modal steps of the handlers; tests put scripted users in their place.
  // Runs an open dialog; true with the chosen files as full paths.
  virtual bool ExecuteOpenDialog(TVelOpenDialog& dialog, TStrings& chosen);
  // Runs the order-change dialog on the list; its modal result.
  virtual int ExecuteOrderDialog(TStrings& files);
  virtual bool ExecuteColorDialog(TVelColorDialog& dialog);
  virtual void ExecuteVersionDialog();
  // Runs the folder browser; true with the chosen folder.
  virtual bool ExecuteFolderDialog(std::string_view title, std::string& folder);
  // The beep of a drop that left files out.
  virtual void Beep();

 private:
  void Apply(const TEnablings& rule);
  void ApplySizeRule();
  void ApplyBackgroundRule();
  void ApplyTimingRule();
  void RefreshList(TListBox& box, const TStrings& files);
  // Files and folders dropped on a list box join its list (movies or pictures).
  void DropFiles(bool movies, const std::vector<std::wstring>& paths);

  TFormControls FControls;
  std::unique_ptr<TStrings> FMovieFiles;
  std::unique_ptr<TStrings> FImageFiles;
  bool FCreatingWindow = false;

  TPageControl* PageControl2 = nullptr;
  TListBox* Movie_ListBox = nullptr;
  TListBox* Image_ListBox = nullptr;
  TCheckBox* RamdomMovie_CheckBox = nullptr;
  TCheckBox* Mute_CheckBox = nullptr;
  TCheckBox* Continue_CheckBox = nullptr;
  TCheckBox* RamdomPos_CheckBox = nullptr;
  TCheckBox* UseImage_CheckBox = nullptr;
  TCheckBox* RamdomImage_CheckBox = nullptr;
  TRadioButton* SaveSize_RadioButton = nullptr;
  TRadioButton* ScreenSize_RadioButton = nullptr;
  TRadioButton* RamdomSize_RadioButton = nullptr;
  TRadioButton* ImageCenter_RadioButton = nullptr;
  TRadioButton* ImageArrange_RadioButton = nullptr;
  TRadioButton* ImageMagnify_RadioButton = nullptr;
  TRadioButton* ChangeTiming_RadioButton = nullptr;
  TRadioButton* ImageTimer_RadioButton = nullptr;
  TVelTrackBar* SaveSize_TrackBarEx = nullptr;
  TVelTrackBar* ScreenSize_TrackBarEx = nullptr;
  TLabel* SaveSize_Label = nullptr;
  TLabel* ScreenSize_Label = nullptr;
  TVelUpDownEdit* ImageTimer_UpDownEdit = nullptr;
  TComboBox* Monitors_ComboBox = nullptr;
  TPanel* Color_Panel = nullptr;
};
