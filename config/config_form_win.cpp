/*
 * Runs the settings dialog: its controls are built from a layout table, filled from the settings
 * when the form is created and written back by OK. The movie and image lists live in FMovieFiles
 * and FImageFiles; the list boxes only show shortened lines made from them. List edits go through
 * a TListEditor, which is handed the list, the box's lines and a refresh that refills the box and
 * applies the list's enabling rule. Enabled states are decided by rule functions, and Apply
 * carries out their answers. The Execute methods run the dialogs, so the click handlers only pass
 * them on as callbacks.
 */
#include "config/config_form_win.h"

#include <algorithm>
#include <exception>

#include "app/application_win.h"
#include "app/org_unit_win.h"
#include "app/run_mode.h"
#include "config/centre_window_win.h"
#include "config/config_layout.h"
#include "config/dual_list_dlg_win.h"
#include "config/list_box_lines_win.h"
#include "config/version_form_win.h"
#include "controls/folder_dialog_win.h"
#include "toolkit/text_win.h"
#include "settings/settings_file.h"

namespace {

// The colour dialog as the colour button sees it; running it is the form's (tests replace it).
class TFormColorChooser final : public TColorChooser {
 public:
  // The dialog is held by reference: a colour changed through this adapter is changed in the
  // dialog itself, which must outlive the adapter.
  TFormColorChooser(TVelColorDialog& dialog, std::function<bool()> run) : FDialog(dialog), FRun(std::move(run)) {}
  TColor& Color() override { return FDialog.Color; }
  TStrings& CustomColors() override { return FDialog.CustomColors; }
  bool Run() override { return FRun(); }

 private:
  TVelColorDialog& FDialog;
  std::function<bool()> FRun;
};

// The picture page and the sub-dialogs place themselves over the owner form.
constexpr TPositions OverOwnerForm{false, 0, 0, poOwnerFormCenter};

}  // namespace

TConfigForm::TConfigForm() : OpenDialog1(this), OpenPictureDialog1(this), ColorDialog1(this) {
  // The layout refers to its handlers by these names, so a name changed here has to change in the
  // layout as well.
  const THandlerTable handlers{
      {"OK_ButtonClick", [this](TObject* s) { OK_ButtonClick(s); }},
      {"Cancel_ButtonClick", [this](TObject* s) { Cancel_ButtonClick(s); }},
      {"Button1Click", [this](TObject* s) { Button1Click(s); }},
      {"MovieAdd_ButtonClick", [this](TObject* s) { MovieAdd_ButtonClick(s); }},
      {"MovieChange_ButtonClick", [this](TObject* s) { MovieChange_ButtonClick(s); }},
      {"MovieDelete_ButtonClick", [this](TObject* s) { MovieDelete_ButtonClick(s); }},
      {"ImageAdd_ButtonClick", [this](TObject* s) { ImageAdd_ButtonClick(s); }},
      {"ImageChange_ButtonClick", [this](TObject* s) { ImageChange_ButtonClick(s); }},
      {"ImageDelete_ButtonClick", [this](TObject* s) { ImageDelete_ButtonClick(s); }},
      {"MovieFolder_ButtonClick", [this](TObject* s) { MovieFolder_ButtonClick(s); }},
      {"ImageFolder_ButtonClick", [this](TObject* s) { ImageFolder_ButtonClick(s); }},
      {"PlaySize_RadioButtonClick", [this](TObject* s) { PlaySize_RadioButtonClick(s); }},
      {"UseImage_CheckBoxClick", [this](TObject* s) { UseImage_CheckBoxClick(s); }},
      {"TimingChange_RadioButtonClick", [this](TObject* s) { TimingChange_RadioButtonClick(s); }},
      {"SaveSize_TrackBarExChange", [this](TObject* s) { SaveSize_TrackBarExChange(s); }},
      {"ScreenSize_TrackBarExChange", [this](TObject* s) { ScreenSize_TrackBarExChange(s); }},
      {"Color_ButtonClick", [this](TObject* s) { Color_ButtonClick(s); }},
  };
  FControls.Build(*this, ConfigFormLayout(), handlers);
  OnClose = [this](TObject* s, TCloseAction& action) { FormClose(s, action); };
  // These lookups find what Build has created and so must follow it. The names repeat the layout's
  // spelling, "Ramdom" included.
  PageControl2 = &FControls.Get<TPageControl>("PageControl2");
  Movie_ListBox = &FControls.Get<TListBox>("Movie_ListBox");
  Image_ListBox = &FControls.Get<TListBox>("Image_ListBox");
  RamdomMovie_CheckBox = &FControls.Get<TCheckBox>("RamdomMovie_CheckBox");
  Mute_CheckBox = &FControls.Get<TCheckBox>("Mute_CheckBox");
  Continue_CheckBox = &FControls.Get<TCheckBox>("Continue_CheckBox");
  RamdomPos_CheckBox = &FControls.Get<TCheckBox>("RamdomPos_CheckBox");
  UseImage_CheckBox = &FControls.Get<TCheckBox>("UseImage_CheckBox");
  RamdomImage_CheckBox = &FControls.Get<TCheckBox>("RamdomImage_CheckBox");
  SaveSize_RadioButton = &FControls.Get<TRadioButton>("SaveSize_RadioButton");
  ScreenSize_RadioButton = &FControls.Get<TRadioButton>("ScreenSize_RadioButton");
  RamdomSize_RadioButton = &FControls.Get<TRadioButton>("RamdomSize_RadioButton");
  ImageCenter_RadioButton = &FControls.Get<TRadioButton>("ImageCenter_RadioButton");
  ImageArrange_RadioButton = &FControls.Get<TRadioButton>("ImageArrange_RadioButton");
  ImageMagnify_RadioButton = &FControls.Get<TRadioButton>("ImageMagnify_RadioButton");
  ChangeTiming_RadioButton = &FControls.Get<TRadioButton>("ChangeTiming_RadioButton");
  ImageTimer_RadioButton = &FControls.Get<TRadioButton>("ImageTimer_RadioButton");
  SaveSize_TrackBarEx = &FControls.Get<TVelTrackBar>("SaveSize_TrackBarEx");
  ScreenSize_TrackBarEx = &FControls.Get<TVelTrackBar>("ScreenSize_TrackBarEx");
  SaveSize_Label = &FControls.Get<TLabel>("SaveSize_Label");
  ScreenSize_Label = &FControls.Get<TLabel>("ScreenSize_Label");
  ImageTimer_UpDownEdit = &FControls.Get<TVelUpDownEdit>("ImageTimer_UpDownEdit");
  Monitors_ComboBox = &FControls.Get<TComboBox>("Monitors_ComboBox");
  Color_Panel = &FControls.Get<TPanel>("Color_Panel");
  Color_Panel->SetColor(clBlack);
  Movie_ListBox->SetAcceptFiles(true);
  // One method serves both lists; the flag tells it which of them the paths were dropped on.
  Movie_ListBox->OnDropFiles = [this](TObject*, const std::vector<std::wstring>& paths) { DropFiles(true, paths); };
  Image_ListBox->SetAcceptFiles(true);
  Image_ListBox->OnDropFiles = [this](TObject*, const std::vector<std::wstring>& paths) { DropFiles(false, paths); };

  OpenDialog1.Title = "再生ファイルの指定";
  OpenDialog1.SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofEnableSizing});
  OpenDialog1.PlaceBar = true;
  OpenDialog1.SetPositions(OverOwnerForm);
  // The first entry's patterns are also those a folder entry and a drop go by.
  OpenDialog1.Filter =
      "全ての動画ファイル|" + std::string(MovieFilePatterns) + "|"
      "Video for Windows (*.avi)|*.avi|MPEGファイル (*.mpeg;*.mpg)|*.mpeg;*.mpg|"
      "Quick Time Movie (*.mov;*.qt)|*.mov;*.qt|"
      "MP4・MKV・WebM・WMV (*.mp4;*.m4v;*.mkv;*.webm;*.wmv;*.asf)|*.mp4;*.m4v;*.mkv;*.webm;*.wmv;*.asf|"
      "すべてのファイル (*.*)|*.*";
  // Filter entries count from 1, so the dialog starts with the entry for all movie files.
  OpenDialog1.FilterIndex = 1;
  OpenPictureDialog1.Title = "背景画像の指定";
  OpenPictureDialog1.SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing});
  OpenPictureDialog1.PlaceBar = true;
  OpenPictureDialog1.SetPositions(OverOwnerForm);
  OpenPictureDialog1.Filter =
      "すべての画像ファイル|" + std::string(PictureFilePatterns) + "|"
      "ビットマップ (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|JPEGファイル (*.jpg;*.jpeg)|*jpg;*jpeg|"
      "アイコン (*.ico)|*.ico|メタファイル (*.wmf;*.emf)|*.wmf;*.emf|すべてのファイル (*.*)|*.*";
  OpenPictureDialog1.FilterIndex = 1;
  ColorDialog1.Options = {cdFullOpen};
  ColorDialog1.SetPositions(OverOwnerForm);
}

// The form is torn down here, while the lists and controls still exist. By the time the base
// destructor runs, they are gone and virtual calls no longer reach this class's overrides.
TConfigForm::~TConfigForm() { DestroyForm(); }

// FCreatingWindow tells CreateParams that a window is really being made. It is cleared on both
// ways out: left set after a failed creation, it would let a later size query disable the
// foreground window.
void TConfigForm::CreateWnd() {
  FCreatingWindow = true;
  try {
    TDialogForm::CreateWnd();
  } catch (...) {
    FCreatingWindow = false;
    throw;
  }
  FCreatingWindow = false;
}

void TConfigForm::CreateParams(TCreateParams& params) {
  TDialogForm::CreateParams(params);
  if (RunMode == rmConfigModal) {
    // No handle is passed in: the caller is taken to be the window in the foreground at this
    // moment. As the form's owner it stays below the form in the Z order.
    const HWND foreground = GetForegroundWindow();
    params.WndParent = foreground;
    // Asked also for sizes, when no window is made: only a real creation disables the caller.
    if (FCreatingWindow && foreground) EnableWindow(foreground, FALSE);
  } else {
    params.WndParent = nullptr;
  }
}

// Treats activation and the cursor specially while the form is disabled, and leaves the rest to
// the base. True means that result holds the answer and no further handling is due.
bool TConfigForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ACTIVATE: {
      // The usual handling comes first, so the owner below changes only after it. DefaultHandler
      // steps in when the base declines the message, which is why this case can return true
      // whichever of them answered.
      if (!TDialogForm::WndProc(msg, wParam, lParam, result)) result = DefaultHandler(msg, wParam, lParam);
      const HWND self = WindowHandle();
      const auto activated = reinterpret_cast<HWND>(lParam);
      // On WA_INACTIVE, lParam names the window being activated, and it can be null. Only a
      // disabled form that loses activation to a window not directly its own goes on from here.
      if (self && !IsWindowEnabled(self) && LOWORD(wParam) == WA_INACTIVE && activated &&
          GetParent(activated) != self) {
        // Climbs from the activated window's parent or owner to the top of the chain. A dialog
        // owned directly by the application window ends at ApplicationHandle() at once and is
        // taken over; one whose chain ends elsewhere is left alone.
        HWND top = GetParent(activated);
        while (top && GetParent(top)) top = GetParent(top);
        if (top && top == ApplicationHandle()) {
          // For a top-level window GWLP_HWNDPARENT sets the owner, not a parent. Owned by the
          // form, the dialog stays above it and cannot slip behind it.
          SetWindowLongPtrW(activated, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(self));
        }
      }
      return true;
    }
    case WM_SETCURSOR:
      // A disabled form asks the system directly, so that the base's cursor handling has no say
      // while the form takes no input.
      if (!IsWindowEnabled(WindowHandle())) {
        result = DefWindowProcW(WindowHandle(), msg, wParam, lParam);
        return true;
      }
      return TDialogForm::WndProc(msg, wParam, lParam, result);
    default:
      return TDialogForm::WndProc(msg, wParam, lParam, result);
  }
}

// The order matters: the DPI is followed first, so that any resizing it brings is over when
// CentreWindow measures the form, and the lists must exist before LoadSettings assigns to them.
void TConfigForm::FormCreate() {
  Screen.SetCursor(1, LoadHandCursor());
  FControls.FollowWindowDpi();
  // For a popup window GetParent answers with the owner, in modal mode the caller. Without an
  // owner it gives null, and the form is centred over the desktop.
  CentreWindow(WindowHandle(), GetParent(WindowHandle()));
  FMovieFiles = std::make_unique<TStrings>();
  FImageFiles = std::make_unique<TStrings>();
  LoadSettings();
  TDialogForm::FormCreate();
}

// The lists are released last, so they are still there while the base does its part.
void TConfigForm::FormDestroy() {
  TDialogForm::FormDestroy();
  FImageFiles.reset();
  FMovieFiles.reset();
}

// Undoes the disabling done in CreateParams. The caller must be enabled before the form's window
// goes, or Windows would pass activation to some other window. With caNone the form stays open, so
// the caller has to stay disabled.
void TConfigForm::FormClose(TObject*, TCloseAction& action) {
  if (action == caNone) return;
  if (RunMode == rmConfigModal) {
    if (const HWND owner = GetParent(WindowHandle())) EnableWindow(owner, TRUE);
  }
}

// A rule is a list of control names with the state wanted for each. The names must be those of
// window controls in the layout.
void TConfigForm::Apply(const TEnablings& rule) {
  for (const TEnabling& e : rule) FControls.Get<TWinControl>(e.Control).SetEnabled(e.Enabled);
}

// Random size needs no argument of its own: to the rule it is the case where neither of these two
// buttons is checked.
void TConfigForm::ApplySizeRule() { Apply(SizeRule(SaveSize_RadioButton->Checked(), ScreenSize_RadioButton->Checked())); }

void TConfigForm::ApplyBackgroundRule() {
  // The lists exist only between FormCreate and FormDestroy; a call outside that span counts as
  // having no images.
  const std::size_t images = FImageFiles ? FImageFiles->size() : 0;
  Apply(BackgroundRule(UseImage_CheckBox->Checked(), images, ImageTimer_RadioButton->Checked()));
}

void TConfigForm::ApplyTimingRule() {
  Apply(TimingRule(UseImage_CheckBox->Checked(), ImageTimer_RadioButton->Checked()));
}

// Reads into a plain TDialogSettings first and touches the controls afterwards, so one path shows
// the settings whether the reading succeeded or broke off halfway.
void TConfigForm::LoadSettings() {
  // The reading stops at the first failure (an unreadable colour, a file that cannot be opened); what it read
  // is shown, the rest keeps the dialog's defaults, and the rules still decide the enabled states.
  TDialogSettings s;
  std::exception_ptr failure;
  try {
    ReadDialogSettings(s);
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  *FMovieFiles = s.MovieFiles;
  RamdomMovie_CheckBox->SetChecked(s.RandomMovie);
  Mute_CheckBox->SetChecked(s.MutePlay);
  Continue_CheckBox->SetChecked(s.ContinuePlay);
  SaveSize_RadioButton->SetChecked(s.SaveSize);
  ScreenSize_RadioButton->SetChecked(s.ScreenSize);
  RamdomSize_RadioButton->SetChecked(s.RandomSize);
  SaveSize_TrackBarEx->SetPosition(s.SaveSizeRate);
  // The label takes the position back from the track bar instead of the loaded rate, so the two
  // agree even if the bar limits the rate to its range.
  SaveSize_Label->SetText(std::to_string(SaveSize_TrackBarEx->Position()) + "%");
  ScreenSize_TrackBarEx->SetPosition(s.ScreenSizeRate);
  ScreenSize_Label->SetText(std::to_string(ScreenSize_TrackBarEx->Position()) + "%");
  RamdomPos_CheckBox->SetChecked(s.RandomPos);
  UseImage_CheckBox->SetChecked(s.UseImage);
  *FImageFiles = s.ImageFiles;
  RamdomImage_CheckBox->SetChecked(s.RandomImage);
  Color_Panel->SetColor(s.Color);
  ImageCenter_RadioButton->SetChecked(s.ImageCenter);
  ImageArrange_RadioButton->SetChecked(s.ImageArrange);
  ImageMagnify_RadioButton->SetChecked(s.ImageMagnify);
  ChangeTiming_RadioButton->SetChecked(s.ChangeTiming);
  ImageTimer_RadioButton->SetChecked(s.TimerTiming);
  ImageTimer_UpDownEdit->SetPosition(s.Timer);
  Monitors_ComboBox->SetItemIndex(s.Monitors);

  // The rules read the check boxes, radio buttons and image count, so they run once all of these
  // are set. The background rule follows the image list's own rule and has the last word on any
  // control both of them name.
  RefreshMovieList();
  RefreshImageList();
  ApplySizeRule();
  ApplyBackgroundRule();
  ApplyTimingRule();
  // Thrown again only when the form is completely filled, so the caller learns of the failure
  // without the controls being left half set.
  if (failure) std::rethrow_exception(failure);
}

// The counterpart of LoadSettings: a new setting has to be added to both. As s starts with the
// defaults, a field left out here would overwrite the stored value with its default.
void TConfigForm::SaveSettings() {
  TDialogSettings s;
  s.MovieFiles = *FMovieFiles;
  s.RandomMovie = RamdomMovie_CheckBox->Checked();
  s.MutePlay = Mute_CheckBox->Checked();
  s.ContinuePlay = Continue_CheckBox->Checked();
  s.SaveSize = SaveSize_RadioButton->Checked();
  s.ScreenSize = ScreenSize_RadioButton->Checked();
  s.RandomSize = RamdomSize_RadioButton->Checked();
  s.SaveSizeRate = SaveSize_TrackBarEx->Position();
  s.ScreenSizeRate = ScreenSize_TrackBarEx->Position();
  s.RandomPos = RamdomPos_CheckBox->Checked();
  s.UseImage = UseImage_CheckBox->Checked();
  s.ImageFiles = *FImageFiles;
  s.RandomImage = RamdomImage_CheckBox->Checked();
  s.Color = Color_Panel->Color();
  s.ImageCenter = ImageCenter_RadioButton->Checked();
  s.ImageArrange = ImageArrange_RadioButton->Checked();
  s.ImageMagnify = ImageMagnify_RadioButton->Checked();
  s.ChangeTiming = ChangeTiming_RadioButton->Checked();
  s.TimerTiming = ImageTimer_RadioButton->Checked();
  s.Timer = ImageTimer_UpDownEdit->Position();
  // ItemIndex is -1 while nothing is selected; that is saved as 0, the first entry.
  s.Monitors = std::max(Monitors_ComboBox->ItemIndex(), 0);
  WriteDialogSettings(s);
}

// The box receives shortened text while the full paths stay in files, so a line of the box must
// not be used as a path.
void TConfigForm::RefreshList(TListBox& box, const TStrings& files) {
  box.HandleNeeded();  // the shortening measures the window's client width in its font
  box.BeginItemsUpdate();
  struct TEndUpdate {
    TListBox& Box;
    // Ends the update on an exception as well; otherwise a failure in FillLines would leave it
    // open.
    ~TEndUpdate() { Box.EndItemsUpdate(); }
  } endUpdate{box};
  TListBoxLines lines(box);
  // Room for a vertical scroll bar is set aside even while none shows, so lines still fit when the
  // list grows. With a client width of 300 and a bar of 17, lines are fitted to 283.
  FillLines(lines, files, box.ClientWidth() - GetSystemMetrics(SM_CXVSCROLL),
            [&box](std::string_view text) { return ListBoxTextWidth(box, text); });
}

// Some buttons depend on how many entries there are, so refilling the box and applying the rule
// belong together after each change to the list.
void TConfigForm::RefreshMovieList() {
  RefreshList(*Movie_ListBox, *FMovieFiles);
  Apply(MovieListRule(FMovieFiles->size()));
}

void TConfigForm::RefreshImageList() {
  RefreshList(*Image_ListBox, *FImageFiles);
  Apply(ImageListRule(FImageFiles->size()));
}

// Saving comes first: if it throws, Close is not reached and the dialog keeps what the user
// entered.
void TConfigForm::OK_ButtonClick(TObject*) {
  SaveSettings();
  Close();
}

void TConfigForm::Cancel_ButtonClick(TObject*) { Close(); }

void TConfigForm::Button1Click(TObject*) { ExecuteVersionDialog(); }

void TConfigForm::ExecuteVersionDialog() {
  TVersionForm form(this);
  form.ShowModal();
}

// On cancel, chosen is left as it was and false is returned.
bool TConfigForm::ExecuteOpenDialog(TVelOpenDialog& dialog, TStrings& chosen) {
  if (!dialog.RunDialog()) return false;
  chosen = dialog.SelectedFiles();
  return true;
}

int TConfigForm::ExecuteOrderDialog(TStrings& files) {
  TDualListDlg dialog(this);
  dialog.SetTargetList(files);
  return dialog.ShowModal();
}

bool TConfigForm::ExecuteColorDialog(TVelColorDialog& dialog) { return dialog.RunDialog(); }

// The editor lives for this one statement and keeps nothing between clicks; lines must outlive it.
// The file dialog is passed as a callback, so the editor decides when to run it. The other list
// handlers follow the same pattern.
void TConfigForm::MovieAdd_ButtonClick(TObject*) {
  TListBoxLines lines(*Movie_ListBox);
  TListEditor(*FMovieFiles, lines, [this] { RefreshMovieList(); })
      .Add([this](TStrings& chosen) { return ExecuteOpenDialog(OpenDialog1, chosen); });
}

void TConfigForm::ImageAdd_ButtonClick(TObject*) {
  TListBoxLines lines(*Image_ListBox);
  TListEditor(*FImageFiles, lines, [this] { RefreshImageList(); })
      .Add([this](TStrings& chosen) { return ExecuteOpenDialog(OpenPictureDialog1, chosen); });
}

void TConfigForm::MovieDelete_ButtonClick(TObject*) {
  TListBoxLines lines(*Movie_ListBox);
  TListEditor(*FMovieFiles, lines, [this] { RefreshMovieList(); }).Delete();
}

void TConfigForm::ImageDelete_ButtonClick(TObject*) {
  TListBoxLines lines(*Image_ListBox);
  TListEditor(*FImageFiles, lines, [this] { RefreshImageList(); }).Delete();
}

void TConfigForm::MovieChange_ButtonClick(TObject*) {
  TListBoxLines lines(*Movie_ListBox);
  TListEditor(*FMovieFiles, lines, [this] { RefreshMovieList(); })
      .ChangeOrder([this](TStrings& files) { return ExecuteOrderDialog(files); });
}

void TConfigForm::ImageChange_ButtonClick(TObject*) {
  TListBoxLines lines(*Image_ListBox);
  TListEditor(*FImageFiles, lines, [this] { RefreshImageList(); })
      .ChangeOrder([this](TStrings& files) { return ExecuteOrderDialog(files); });
}

bool TConfigForm::ExecuteFolderDialog(std::string_view title, std::string& folder) {
  return BrowseForFolder(WindowHandle(), title, folder);
}

void TConfigForm::Beep() { MessageBeep(MB_OK); }

// A folder joins the list as a single entry spelled by FolderEntry, not as the files it holds now.
// It takes the same way through Add as chosen files do, with the folder dialog as the source.
void TConfigForm::MovieFolder_ButtonClick(TObject*) {
  TListBoxLines lines(*Movie_ListBox);
  TListEditor(*FMovieFiles, lines, [this] { RefreshMovieList(); }).Add([this](TStrings& chosen) {
    std::string folder;
    if (!ExecuteFolderDialog("再生ファイルのフォルダの指定", folder)) return false;
    chosen = {FolderEntry(folder)};
    return true;
  });
}

void TConfigForm::ImageFolder_ButtonClick(TObject*) {
  TListBoxLines lines(*Image_ListBox);
  TListEditor(*FImageFiles, lines, [this] { RefreshImageList(); }).Add([this](TStrings& chosen) {
    std::string folder;
    if (!ExecuteFolderDialog("背景画像のフォルダの指定", folder)) return false;
    chosen = {FolderEntry(folder)};
    return true;
  });
}

// Spells each path in the ANSI code page, lets DroppedEntries tell folders and matching files from
// the rest, and adds the accepted ones through the same editor as the buttons.
void TConfigForm::DropFiles(bool movies, const std::vector<std::wstring>& paths) {
  // The picture list takes drops only while it is in use, like its buttons.
  if (!movies && !UseImage_CheckBox->Checked()) return;
  TStrings ansi;
  for (const std::wstring& path : paths) {
    // A character the code page lacks is replaced in the conversion, so converting back gives a
    // different path: a name that returns with a question mark no longer equals the one dropped.
    // Each path keeps its place in ansi, spellable or not, so none vanishes uncounted.
    const std::string spelled = WideToAnsi(path);
    // A name the code page cannot spell would not open from the settings file: refused like a foreign file.
    ansi.push_back(AnsiToWide(spelled) == path ? spelled : std::string());
  }
  const TDroppedEntries dropped = DroppedEntries(
      ansi,
      [](const std::string& path) {
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included. Without the first
        // test, a path whose attributes cannot be read would pass for a folder.
        const DWORD attributes = GetFileAttributesW(AnsiToWide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      },
      TNameFilter(movies ? MovieFilePatterns : PictureFilePatterns));
  TListBox& box = movies ? *Movie_ListBox : *Image_ListBox;
  TListBoxLines lines(box);
  TListEditor(movies ? *FMovieFiles : *FImageFiles, lines, [this, movies] {
    if (movies) {
      RefreshMovieList();
    } else {
      RefreshImageList();
    }
  }).Add([&dropped](TStrings& chosen) {
    chosen = dropped.Entries;
    return true;
  });
  // One beep stands for the whole drop, however many paths were refused, and it comes after the
  // accepted ones are in the list.
  if (dropped.Refused > 0) Beep();
}

void TConfigForm::PlaySize_RadioButtonClick(TObject*) { ApplySizeRule(); }
void TConfigForm::UseImage_CheckBoxClick(TObject*) { ApplyBackgroundRule(); }
void TConfigForm::TimingChange_RadioButtonClick(TObject*) { ApplyTimingRule(); }

void TConfigForm::SaveSize_TrackBarExChange(TObject*) {
  SaveSize_Label->SetText(std::to_string(SaveSize_TrackBarEx->Position()) + "%");
}

void TConfigForm::ScreenSize_TrackBarExChange(TObject*) {
  ScreenSize_Label->SetText(std::to_string(ScreenSize_TrackBarEx->Position()) + "%");
}

void TConfigForm::Color_ButtonClick(TObject*) {
  // A working copy: the panel keeps its old colour until the guard below hands it this variable's
  // final value.
  TColor swatch = Color_Panel->Color();
  TFormColorChooser chooser(ColorDialog1, [this] { return ExecuteColorDialog(ColorDialog1); });
  // The chosen colour reaches the swatch even when storing the custom colours then fails.
  struct TShowColour {
    TPanel& Panel;
    TColor& Colour;
    // Runs on a normal return and during an exception alike. Colour is a reference, so it is read
    // as it stands then; if nothing was chosen, the panel simply gets its own colour back.
    ~TShowColour() { Panel.SetColor(Colour); }
  } show{*Color_Panel, swatch};
  // The custom colours are stored from here, without waiting for OK; the background colour itself
  // is written by SaveSettings.
  ChooseBackgroundColor(swatch, chooser, SettingsFileName(), SettingsSection());
}

void RunConfigDialog() {
  TConfigForm form;
  Application.SetMainForm(&form);
  Application.Run();
  // Cleared while the form still exists, so that Application is not left pointing at a destroyed
  // local once this function returns.
  Application.SetMainForm(nullptr);
}
