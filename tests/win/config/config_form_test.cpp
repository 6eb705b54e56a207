// The settings dialog with its real windows: loading and saving the user's section, the enabling rules as the
// controls show them, the list and colour buttons with scripted dialogs, the owner rules of the two settings
// modes, and the failures that must leave the dialog usable.

#include "config/config_form_win.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/application_win.h"
#include "app/run_mode.h"
#include "config/config_layout.h"
#include "config/dual_list_dlg_win.h"
#include "config/form_layout.h"
#include "toolkit/text_win.h"
#include "win/config/config_test_support.h"
#include "win/support/toolkit_test_win.h"

namespace {

using config_test::IniExists;
using config_test::ReadIni;
using config_test::RemoveIni;
using config_test::Section;
using config_test::WriteIni;

// The dialog with scripted users in place of the file, order and colour dialogs.
class TScriptedConfigForm : public TConfigForm {
 public:
  // A test must set the open, colour or folder callback before it clicks a button that leads
  // there: calling an empty std::function throws std::bad_function_call. The bool answers stand
  // for OK (true) or Cancel (false), and what the callback writes into its arguments stands for
  // what the user picked.
  std::function<bool(TVelOpenDialog&, TStrings&)> OnOpenDialog;
  std::function<int(TStrings&)> OnOrderDialog;  // empty: the real order-change dialog
  std::function<bool(TVelColorDialog&)> OnColorDialog;
  std::function<bool(std::string_view, std::string&)> OnFolderDialog;
  int Beeps = 0;
  int VersionShown = 0;
  // Left false, the about dialog is only counted. The real one is modal and would hold the test
  // until something closes it, so a test that sets this also needs a driver to close the dialog.
  bool RealVersionDialog = false;

 protected:
  bool ExecuteOpenDialog(TVelOpenDialog& dialog, TStrings& chosen) override { return OnOpenDialog(dialog, chosen); }
  int ExecuteOrderDialog(TStrings& files) override {
    // With no script the real dialog runs modally, and the test has to work its window from
    // outside, as TModalDriver does further down.
    return OnOrderDialog ? OnOrderDialog(files) : TConfigForm::ExecuteOrderDialog(files);
  }
  bool ExecuteColorDialog(TVelColorDialog& dialog) override { return OnColorDialog(dialog); }
  bool ExecuteFolderDialog(std::string_view title, std::string& folder) override {
    return OnFolderDialog(title, folder);
  }
  // Counted instead of sounded, so that a test can tell one beep for a whole drop from one beep
  // for each refused file.
  void Beep() override { ++Beeps; }
  void ExecuteVersionDialog() override {
    ++VersionShown;
    if (RealVersionDialog) TConfigForm::ExecuteVersionDialog();
  }
};

// What OK writes for a user with nothing stored: 21 keys in the order of writing. The tests
// compare the file text byte for byte, so order and spelling count, "Ramdom" included. Keys
// missing from an existing section are appended in this same order.
const std::vector<std::string> DefaultKeys = {
    "MovieFiles=",   "RamdomMovie=0",   "MutePlay=0",    "Continue=0",    "SaveSize=1",   "ScreenSize=0",
    "RamdomSize=0",  "SaveSizeRate=100", "ScreenSizeRate=100", "RandomPos=0", "UseImage=0", "ImageFiles=",
    "RamdomImage=0", "Color=clBlack",   "ImageCenter=1", "ImageArrange=0", "ImageMagnify=0", "ChangeTiming=1",
    "TimerTiming=0", "Timer=60",     "Monitors=0"};

class ConfigFormTest : public TWindowsTest {
 protected:
  // GoogleTest builds the fixture, and with it Form, before SetUp runs. That does no harm, because
  // the settings are read only when the window is created; so a test must call WriteIni before
  // Open.
  void SetUp() override {
    RunMode = rmConfigStandalone;
    RemoveIni();
  }
  // Runs even when a test body ended early at a failed ASSERT, so neither the run mode nor a
  // leftover file reaches the next test.
  void TearDown() override {
    RunMode = rmConfigStandalone;
    RemoveIni();
    TWindowsTest::TearDown();
  }

  // Creates the dialog's window (which loads the settings) and shows it.
  void Open() {
    Form.Show();
    PumpPending();
  }
  // BM_CLICK is sent, not posted: the button's handler has finished when SendMessageW returns. If
  // the handler opens a modal dialog, Click returns only after that dialog has closed, so whatever
  // is to close it must be in place beforehand.
  void Click(std::string_view name) {
    SendMessageW(Form.Control<TWinControl>(name).Handle(), BM_CLICK, 0, 0);
    PumpPending();
  }
  // Reads the state twice, from the window and from the control object, and reports a failure if
  // they disagree. The value returned is the object's. A name that is not a check box is taken for
  // a radio button.
  bool Checked(std::string_view name) {
    if (auto* box = dynamic_cast<TCheckBox*>(&Form.Control<TWinControl>(name))) {
      const bool shown = SendMessageW(box->WindowHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
      EXPECT_EQ(shown, box->Checked()) << name;
      return box->Checked();
    }
    auto& radio = Form.Control<TRadioButton>(name);
    EXPECT_EQ(SendMessageW(radio.WindowHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED, radio.Checked()) << name;
    return radio.Checked();
  }
  // IsWindowEnabled looks at the window's own style and not at its parents, so the answer is about
  // this control alone. As in Checked, window and object must agree.
  bool Enabled(std::string_view name) {
    auto& control = Form.Control<TWinControl>(name);
    EXPECT_EQ(IsWindowEnabled(control.WindowHandle()) != FALSE, control.Enabled()) << name;
    return control.Enabled();
  }
  // The rows as the list box shows them, which for long paths is a shortened text. To check the
  // paths themselves, use Form.MovieFiles() or Form.ImageFiles().
  std::vector<std::string> Lines(std::string_view name) {
    auto& box = Form.Control<TListBox>(name);
    std::vector<std::string> lines;
    const auto count = static_cast<int>(SendMessageW(box.WindowHandle(), LB_GETCOUNT, 0, 0));
    EXPECT_EQ(count, box.Count());
    for (int i = 0; i < box.Count(); ++i) lines.push_back(box.Item(i));
    return lines;
  }
  std::string Caption(std::string_view name) { return Form.Control<TWinControl>(name).Text(); }

  TScriptedConfigForm Form;
};

TEST_F(ConfigFormTest, WithoutAFileTheDefaultsAreShownAndOkWritesTheTwentyKeysInOrder) {
  Open();
  EXPECT_TRUE(Lines("Movie_ListBox").empty());
  EXPECT_TRUE(Lines("Image_ListBox").empty());
  EXPECT_TRUE(Checked("SaveSize_RadioButton"));
  EXPECT_FALSE(Checked("ScreenSize_RadioButton"));
  EXPECT_EQ(Form.Control<TVelTrackBar>("SaveSize_TrackBarEx").Position(), 100);
  EXPECT_EQ(Form.Control<TVelTrackBar>("ScreenSize_TrackBarEx").Position(), 100);
  EXPECT_EQ(Caption("SaveSize_Label"), "100%");
  EXPECT_EQ(Caption("ScreenSize_Label"), "100%");
  // Only the slider of the chosen size button can be used, and here that is SaveSize.
  EXPECT_FALSE(Enabled("ScreenSize_TrackBarEx"));
  EXPECT_TRUE(Checked("ImageCenter_RadioButton"));
  EXPECT_TRUE(Checked("ChangeTiming_RadioButton"));
  EXPECT_EQ(Form.Control<TVelUpDownEdit>("ImageTimer_UpDownEdit").Position(), 60);
  EXPECT_EQ(Form.Control<TPanel>("Color_Panel").Color(), clBlack);
  EXPECT_FALSE(Checked("UseImage_CheckBox"));
  // Two reasons are mixed here: the picture controls are off because UseImage is unchecked, and
  // the movie buttons and the random box are off because the movie list is empty.
  for (const char* off : {"Image_ListBox", "ImageAdd_Button", "ImageChange_Button", "ImageDelete_Button",
                          "RamdomImage_CheckBox", "ImageCenter_RadioButton", "ImageArrange_RadioButton",
                          "ImageMagnify_RadioButton", "ChangeTiming_RadioButton", "ImageTimer_RadioButton",
                          "ImageTimer_UpDownEdit", "ImageTimer_Label", "MovieDelete_Button", "MovieChange_Button",
                          "RamdomMovie_CheckBox"}) {
    EXPECT_FALSE(Enabled(off)) << off;
  }
  // The group boxes stay enabled while the controls that belong to them are off, and the
  // background colour can be chosen without any picture.
  for (const char* on : {"UseImage_CheckBox", "Image_GroupBox", "ImagePos_GroupBox", "ImageTiming_GroupBox",
                         "Color_Panel", "Color_Button", "MovieAdd_Button"}) {
    EXPECT_TRUE(Enabled(on)) << on;
  }
  EXPECT_EQ(Form.Control<TPageControl>("PageControl2").ActivePageIndex(), 0);
  EXPECT_FALSE(IniExists()) << "nothing is written before OK";

  Click("OK_Button");
  // Closing destroys the window but not the form object, so HandleAllocated can still be asked
  // afterwards.
  EXPECT_FALSE(Form.HandleAllocated()) << "OK closes the dialog";
  EXPECT_EQ(ReadIni(), Section(DefaultKeys));
}

TEST_F(ConfigFormTest, OkKeepsEveryOtherKeySectionAndTheCustomColours) {
  const std::string other = "[UserName=someone else]\r\nMovieFiles=x.avi\r\n\r\n";
  // The other user's section comes first and has a MovieFiles key of its own, so a load or save
  // not confined to the current user's section would show up. The path with a space is stored in
  // quotes, the one without is not.
  WriteIni(other + Section({"PrevMovie=C:\\m.avi", "CustomColors=ColorA=123456", "MovieFiles=C:\\a.avi,\"C:\\my dir\\b.avi\"",
                            "SaveSize=0", "ScreenSize=1", "SaveSizeRate=1000", "Timer=1", "UseImage=1",
                            "ImageFiles=C:\\p.bmp", "Color=clRed", "Unknown=kept"}));
  Open();
  EXPECT_EQ(Form.MovieFiles(), (TStrings{"C:\\a.avi", "C:\\my dir\\b.avi"}));
  EXPECT_EQ(Lines("Movie_ListBox"), (std::vector<std::string>{"C:\\a.avi", "C:\\my dir\\b.avi"}));
  EXPECT_TRUE(Checked("ScreenSize_RadioButton"));
  EXPECT_EQ(Form.Control<TVelTrackBar>("SaveSize_TrackBarEx").Position(), 400) << "held within the slider's range";
  EXPECT_EQ(Caption("SaveSize_Label"), "400%");
  // The stored 1 is raised to 5, the lowest interval the box takes, just as the rate of 1000 above
  // is lowered to 400.
  EXPECT_EQ(Form.Control<TVelUpDownEdit>("ImageTimer_UpDownEdit").Position(), 5);
  // A colour value has red in its lowest byte, so clRed is 0x0000FF.
  EXPECT_EQ(Form.Control<TPanel>("Color_Panel").Color(), 0x0000FF);
  EXPECT_TRUE(Enabled("ScreenSize_TrackBarEx"));
  EXPECT_FALSE(Enabled("SaveSize_TrackBarEx"));
  // One picture is enough for deleting, but changing the order needs at least two.
  EXPECT_TRUE(Enabled("ImageDelete_Button"));
  EXPECT_FALSE(Enabled("ImageChange_Button"));

  Click("OK_Button");
  // Keys already stored keep their places and only their values change: SaveSizeRate 1000 becomes
  // 400 and Timer 1 becomes 5, the values the controls held. The thirteen missing keys follow
  // after "Unknown", in the order of DefaultKeys. Unknown keys and the other section come through
  // unchanged.
  EXPECT_EQ(ReadIni(), other + Section({"PrevMovie=C:\\m.avi", "CustomColors=ColorA=123456",
                                        "MovieFiles=C:\\a.avi,\"C:\\my dir\\b.avi\"", "SaveSize=0", "ScreenSize=1",
                                        "SaveSizeRate=400", "Timer=5", "UseImage=1", "ImageFiles=C:\\p.bmp",
                                        "Color=clRed", "Unknown=kept", "RamdomMovie=0", "MutePlay=0", "Continue=0",
                                        "RamdomSize=0", "ScreenSizeRate=100", "RandomPos=0", "RamdomImage=0",
                                        "ImageCenter=1", "ImageArrange=0", "ImageMagnify=0", "ChangeTiming=1",
                                        "TimerTiming=0", "Monitors=0"}));
}

TEST_F(ConfigFormTest, TheMonitorsChoiceShowsTheStoredModeAndOkWritesTheChosenOne) {
  const struct {
    const char* Stored;  // nullptr: no key
    // A missing key and a value outside 0 to 2, here 5, both show the first entry.
    int Shown;
  } cases[] = {{nullptr, 0}, {"Monitors=1", 1}, {"Monitors=2", 2}, {"Monitors=5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored ? c.Stored : "no key");
    if (c.Stored) {
      WriteIni(Section({"Timer=30", c.Stored}));
    } else {
      WriteIni(Section({"Timer=30"}));
    }
    // Each round needs a form of its own, because the settings are read when the window is
    // created. The fixture's Form stays unopened in this test.
    TScriptedConfigForm form;
    form.Show();
    PumpPending();
    auto& box = form.Control<TComboBox>("Monitors_ComboBox");
    EXPECT_EQ(box.Count(), 3);
    EXPECT_EQ(box.ItemIndex(), c.Shown);
    EXPECT_EQ(SendMessageW(box.WindowHandle(), CB_GETCURSEL, 0, 0), c.Shown) << "the window shows it too";
    // CB_SETCURSEL makes the box send no CBN_SELCHANGE to its parent, so the test does not pass
    // through that notification.
    SendMessageW(box.WindowHandle(), CB_SETCURSEL, 1, 0);  // as a user's choice leaves it
    SendMessageW(form.Control<TWinControl>("OK_Button").Handle(), BM_CLICK, 0, 0);
    PumpPending();
    const std::string text = ReadIni();
    // The line breaks on both sides make this match a whole line only. The match begins at the
    // "\r", so at + 3 lies just behind the "M" of the found key, and the next search can hit only
    // a further line below it.
    const std::size_t at = text.find("\r\nMonitors=1\r\n");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("Monitors=", at + 3), std::string::npos) << "one line for the key: " << text;
    RemoveIni();
  }
}

TEST_F(ConfigFormTest, CancelEscAndTheCloseBoxWriteNothing) {
  const struct {
    const char* Name;
    std::function<void(TScriptedConfigForm&)> Close;
  } cases[] = {
      {"Cancel", [](TScriptedConfigForm& f) {
         SendMessageW(f.Control<TWinControl>("Cancel_Button").Handle(), BM_CLICK, 0, 0);
       }},
      {"Esc", [](TScriptedConfigForm& f) {
         // The key is posted because Esc is a matter for the message loop, which sees posted
         // messages only; one sent straight to the list box would pass it by.
         PostMessageW(f.Control<TWinControl>("Movie_ListBox").Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
       }},
      {"close box", [](TScriptedConfigForm& f) { PostMessageW(f.WindowHandle(), WM_CLOSE, 0, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without a file, closing must not create one. With a file, its text must stay as it was
    // although the box has been changed.
    for (const bool withFile : {false, true}) {
      RemoveIni();
      if (withFile) WriteIni(Section({"MutePlay=0"}));
      TScriptedConfigForm form;
      form.Show();
      // Gives the dialog a change to lose. Without it, a close that wrongly saved could leave the
      // same MutePlay=0 and go unnoticed.
      form.Control<TCheckBox>("Mute_CheckBox").SetChecked(true);
      c.Close(form);
      // Two of the three ways only post a message, so the window is gone only after the queue has
      // been worked through.
      EXPECT_TRUE(PumpUntil([&] { return !form.HandleAllocated(); }));
      EXPECT_EQ(IniExists(), withFile);
      if (withFile) {
        EXPECT_EQ(ReadIni(), Section({"MutePlay=0"}));
      }
    }
  }
}

TEST_F(ConfigFormTest, TheSizeChoiceDrivesTheSlidersAndTheLabelsFollowThem) {
  Open();
  // The third size choice uses neither rate, so both sliders and both labels go off.
  Click("RamdomSize_RadioButton");
  EXPECT_FALSE(Checked("SaveSize_RadioButton"));
  for (const char* off : {"SaveSize_TrackBarEx", "SaveSize_Label", "ScreenSize_TrackBarEx", "ScreenSize_Label"}) {
    EXPECT_FALSE(Enabled(off)) << off;
  }
  Click("ScreenSize_RadioButton");
  EXPECT_FALSE(Checked("RamdomSize_RadioButton"));
  EXPECT_FALSE(Enabled("SaveSize_TrackBarEx"));
  EXPECT_TRUE(Enabled("ScreenSize_TrackBarEx"));
  EXPECT_TRUE(Enabled("ScreenSize_Label"));

  // A key on the slider: the control moves and reports, the label follows at once.
  const HWND bar = Form.Control<TWinControl>("ScreenSize_TrackBarEx").WindowHandle();
  // The slider starts at the default 100 and one press of the left arrow takes it one step down,
  // to 99. Sent straight to the control, the key needs neither the focus nor the message loop.
  SendMessageW(bar, WM_KEYDOWN, VK_LEFT, 0);
  SendMessageW(bar, WM_KEYUP, VK_LEFT, 0);
  EXPECT_EQ(Caption("ScreenSize_Label"), "99%");
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 99);
}

TEST_F(ConfigFormTest, StoredTimerTimingWithoutPicturesStaysCheckedButDisabledUntilPicturesAreUsed) {
  // The interval box needs two things at once: pictures in use and the timer button checked. Here
  // the second holds and the first does not.
  WriteIni(Section({"ChangeTiming=0", "TimerTiming=1", "UseImage=0"}));
  Open();
  EXPECT_TRUE(Checked("ImageTimer_RadioButton"));
  EXPECT_FALSE(Enabled("ImageTimer_RadioButton"));
  EXPECT_FALSE(Enabled("ImageTimer_UpDownEdit"));
  EXPECT_FALSE(Enabled("ImageTimer_Label"));
  // Turning pictures on enables the interval box at once, since the timer button had kept its
  // check mark all the while.
  Click("UseImage_CheckBox");
  EXPECT_TRUE(Checked("UseImage_CheckBox"));
  EXPECT_TRUE(Enabled("ImageTimer_RadioButton"));
  EXPECT_TRUE(Enabled("ImageTimer_UpDownEdit"));
  EXPECT_TRUE(Enabled("ImageTimer_Label"));
  // Pictures are still in use, but the other timing is chosen now, so the second condition fails
  // and the box goes off again.
  Click("ChangeTiming_RadioButton");
  EXPECT_FALSE(Enabled("ImageTimer_UpDownEdit"));
  EXPECT_FALSE(Enabled("ImageTimer_Label"));
}

TEST_F(ConfigFormTest, NoSizeButtonStoredShowsNoneAndOkWritesThreeZeros) {
  // RamdomSize is not stored and counts as 0, so none of the three buttons is checked. The dialog
  // does not fall back to a default choice, and with no choice both sliders are off.
  WriteIni(Section({"SaveSize=0", "ScreenSize=0"}));
  Open();
  EXPECT_FALSE(Checked("SaveSize_RadioButton"));
  EXPECT_FALSE(Checked("ScreenSize_RadioButton"));
  EXPECT_FALSE(Checked("RamdomSize_RadioButton"));
  EXPECT_FALSE(Enabled("SaveSize_TrackBarEx"));
  EXPECT_FALSE(Enabled("ScreenSize_TrackBarEx"));
  Click("OK_Button");
  // Saving three zeros keeps the state as it was found: a user who only presses OK gets no size
  // choice put in.
  const std::string text = ReadIni();
  for (const char* key : {"SaveSize=0\r\n", "ScreenSize=0\r\n", "RamdomSize=0\r\n"}) {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }
}

TEST_F(ConfigFormTest, ACheckedRandomBoxOfASingleMovieStaysCheckedWhileDisabledAndIsSaved) {
  // Random play needs at least two movies, so with one the box is disabled. Disabling must not
  // clear it, or pressing OK would lose the stored 1.
  WriteIni(Section({"MovieFiles=C:\\a.avi", "RamdomMovie=1"}));
  Open();
  EXPECT_TRUE(Enabled("MovieDelete_Button"));
  EXPECT_FALSE(Enabled("MovieChange_Button"));
  EXPECT_FALSE(Enabled("RamdomMovie_CheckBox"));
  EXPECT_TRUE(Checked("RamdomMovie_CheckBox"));
  Click("OK_Button");
  EXPECT_NE(ReadIni().find("RamdomMovie=1\r\n"), std::string::npos);
}

TEST_F(ConfigFormTest, AnUnreadableColourIsReportedAndTheDialogOpensWithWhatWasRead) {
  // "zz" is neither a colour name nor a number, and the message shown says that it is not an
  // integer. MovieFiles, UseImage and ImageFiles are read before Color, the timing keys after it,
  // whatever their order in the file.
  WriteIni(Section({"MovieFiles=C:\\a.avi,C:\\b.avi", "UseImage=1", "ImageFiles=C:\\p.bmp", "Color=zz",
                    "TimerTiming=1", "ChangeTiming=0"}));
  Open();
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(WideToUtf8(Errors.Shown[0].Text), "'zz' は整数ではありません");
  Errors.Shown.clear();
  EXPECT_TRUE(Form.HandleAllocated());
  EXPECT_EQ(Lines("Movie_ListBox"), (std::vector<std::string>{"C:\\a.avi", "C:\\b.avi"}));
  EXPECT_EQ(Lines("Image_ListBox"), (std::vector<std::string>{"C:\\p.bmp"}));
  // The enabling rules are applied in spite of the broken load: two movies allow a change of order
  // and random play, one picture allows deleting only.
  EXPECT_TRUE(Enabled("MovieChange_Button"));
  EXPECT_TRUE(Enabled("RamdomMovie_CheckBox"));
  EXPECT_TRUE(Enabled("ImageDelete_Button"));
  EXPECT_FALSE(Enabled("ImageChange_Button"));
  // The keys after "Color" were not read: the dialog's defaults.
  EXPECT_TRUE(Checked("ChangeTiming_RadioButton"));
  EXPECT_FALSE(Enabled("ImageTimer_UpDownEdit"));
}

TEST_F(ConfigFormTest, AFileThatCannotBeOpenedIsReportedAndTheDialogOpensWithTheDefaults) {
  WriteIni(Section({"MovieFiles=C:\\a.avi", "MutePlay=1"}));
  // Held open without sharing, as another program might.
  const HANDLE held = CreateFileA(config_test::IniFile().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Open();
  // The load took place inside Open, so the file can be let go now. It has to be: while it is held
  // without sharing, the RemoveIni in TearDown could not delete it.
  CloseHandle(held);
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(WideToUtf8(Errors.Shown[0].Text), "ﾌｧｲﾙ " + config_test::IniFile() + " は開けません");
  Errors.Shown.clear();
  // The file does hold a movie and MutePlay=1, so an empty list and an unchecked box prove that
  // the dialog shows its defaults and not part of the file.
  EXPECT_TRUE(Lines("Movie_ListBox").empty());
  EXPECT_FALSE(Checked("Mute_CheckBox"));
  EXPECT_TRUE(Checked("SaveSize_RadioButton"));
  EXPECT_FALSE(Enabled("MovieDelete_Button"));
  EXPECT_FALSE(Enabled("ImageAdd_Button"));
}

TEST_F(ConfigFormTest, EnterOnAControlThatDoesNotTakeItIsOk) {
  Open();
  // Posted, so that the key passes through the message loop, where Enter is turned into a press of
  // OK. The list box has no use for Enter itself.
  PostMessageW(Form.Control<TWinControl>("Movie_ListBox").Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(PumpUntil([&] { return !Form.HandleAllocated(); }));
  EXPECT_EQ(ReadIni(), Section(DefaultKeys));
}

// The interval box keeps Enter for itself (it beeps there) and leaves Esc to the dialog.
TEST_F(ConfigFormTest, EnterInTheIntervalBoxChangesNothingAndEscThereStillCancels) {
  // UseImage=1 and TimerTiming=1 together enable the interval box; otherwise it could not take the
  // focus below.
  const std::string stored = Section({"UseImage=1", "ImageFiles=a.bmp", "ChangeTiming=0", "TimerTiming=1", "Timer=120"});
  WriteIni(stored);
  Open();
  // The box is on the second page. A window on a hidden page cannot take the keyboard focus.
  Form.Control<TPageControl>("PageControl2").SetActivePageIndex(1);
  auto& edit = Form.Control<TVelUpDownEdit>("ImageTimer_UpDownEdit");
  ASSERT_TRUE(edit.Enabled());
  edit.SetFocus();
  PumpPending();
  SetWindowTextW(edit.WindowHandle(), L"300");
  // The last argument is laid out as for a real key: repeat count 1 in the low word and scan code
  // 0x1C above it. The key-up that follows also has the two top bits set, for a key that was down
  // and is now released.
  PostMessageW(edit.WindowHandle(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageW(edit.WindowHandle(), WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001u));
  // Handled once the queue they were posted to is empty, with whatever their handling posted in turn.
  PumpPending();
  EXPECT_TRUE(Form.HandleAllocated()) << "Enter pressed OK";
  // The typed 300 is still there and was not taken back to the stored 120, while the file below
  // still has the 120.
  EXPECT_EQ(edit.Text(), "300");
  EXPECT_EQ(ReadIni(), stored);

  // The typed 300 has not been saved, so the file must still say 120 after Esc has closed the
  // dialog.
  PostMessageW(edit.WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  EXPECT_TRUE(PumpUntil([&] { return !Form.HandleAllocated(); }));
  EXPECT_EQ(ReadIni(), stored);
}

TEST_F(ConfigFormTest, AFailedSaveIsReportedWritesNothingAndKeepsTheDialogOpen) {
  WriteIni(Section({"MutePlay=0"}));
  Open();
  // Makes a difference to save, so that the check of the file further down would notice a write
  // that got through.
  Form.Control<TCheckBox>("Mute_CheckBox").SetChecked(true);
  // The read-only attribute still lets the file be read but makes the save fail, here with the
  // message that the file cannot be created.
  ASSERT_TRUE(SetFileAttributesA(config_test::IniFile().c_str(), FILE_ATTRIBUTE_READONLY));
  Click("OK_Button");
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(WideToUtf8(Errors.Shown[0].Text), "ﾌｧｲﾙ " + config_test::IniFile() + " を作成できません");
  Errors.Shown.clear();
  EXPECT_TRUE(Form.HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Form.WindowHandle()));
  EXPECT_EQ(ReadIni(), Section({"MutePlay=0"}));
  // Once the file can be written, OK again saves and closes.
  ASSERT_TRUE(SetFileAttributesA(config_test::IniFile().c_str(), FILE_ATTRIBUTE_NORMAL));
  // The box still holds the change from before the failed save, so the second OK writes MutePlay=1
  // without the user doing anything again.
  Click("OK_Button");
  EXPECT_FALSE(Form.HandleAllocated());
  EXPECT_NE(ReadIni().find("MutePlay=1\r\n"), std::string::npos);
}

// A file with what the store cannot keep whole (here a NUL in another user's section) opens with what was read and
// says so; OK says so again and leaves the file as it was, since saving would destroy what could not be read.
TEST_F(ConfigFormTest, AFileThatCannotBeReadWholeIsReportedAtOpenAndOkNeverSavesIt) {
  using namespace std::string_literals;
  // The s suffix matters: it makes a std::string with its full length, while a plain literal would
  // be cut at the NUL when appended and the file would be an ordinary one.
  const std::string stored = Section({"MutePlay=1"}) + "[UserName=someone else]\r\nMovieFiles=x\0.avi\r\n"s;
  WriteIni(stored);
  const std::string message = "ﾌｧｲﾙ " + config_test::IniFile() + " は一部を読み込めないため保存できません";
  Open();
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(WideToUtf8(Errors.Shown[0].Text), message);
  // Emptied so that the count of 1 after the click is the report made by OK and not the one from
  // opening.
  Errors.Shown.clear();
  // MutePlay=1 was in the readable part, so the box differs from its unchecked default. The load
  // kept what it could.
  EXPECT_TRUE(Checked("Mute_CheckBox"));
  Click("OK_Button");
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(WideToUtf8(Errors.Shown[0].Text), message);
  Errors.Shown.clear();
  EXPECT_TRUE(Form.HandleAllocated());
  EXPECT_EQ(ReadIni(), stored);
}

TEST_F(ConfigFormTest, AddingAndDeletingWorkOnTheListAndRebuildTheListBox) {
  Open();
  int runs = 0;
  Form.OnOpenDialog = [&](TVelOpenDialog& dialog, TStrings& chosen) {
    ++runs;
    // Comparing addresses shows which of the form's two file dialogs was used: this one for
    // movies, OpenPictureDialog1 for pictures.
    EXPECT_EQ(&dialog, &Form.OpenDialog1);
    EXPECT_EQ(dialog.Title, "再生ファイルの指定");
    // The files Media Foundation plays are in the first entry and in one of their own before the last.
    EXPECT_EQ(dialog.Filter,
              "全ての動画ファイル|*.avi;*.mpg;*.mpeg;*.mov;*.qt;*.mp4;*.m4v;*.mkv;*.webm;*.wmv;*.asf|"
              "Video for Windows (*.avi)|*.avi|MPEGファイル (*.mpeg;*.mpg)|*.mpeg;*.mpg|"
              "Quick Time Movie (*.mov;*.qt)|*.mov;*.qt|"
              "MP4・MKV・WebM・WMV (*.mp4;*.m4v;*.mkv;*.webm;*.wmv;*.asf)|*.mp4;*.m4v;*.mkv;*.webm;*.wmv;*.asf|"
              "すべてのファイル (*.*)|*.*");
    // The same path twice is deliberate: the list keeps duplicates, so all three entries are added
    // in the order given.
    chosen = {"C:\\m\\a.avi", "C:\\m\\b.avi", "C:\\m\\a.avi"};
    return true;
  };
  Click("MovieAdd_Button");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Form.MovieFiles(), (TStrings{"C:\\m\\a.avi", "C:\\m\\b.avi", "C:\\m\\a.avi"}));
  EXPECT_EQ(Lines("Movie_ListBox").size(), 3u);
  EXPECT_TRUE(Enabled("MovieChange_Button"));
  EXPECT_TRUE(Enabled("RamdomMovie_CheckBox"));

  auto& box = Form.Control<TListBox>("Movie_ListBox");
  // Rows 0 and 2 are the two copies of a.avi. Both go in one click and b.avi is left, so deleting
  // the first row must not make the second deletion hit the wrong entry.
  box.SetSelected(0, true);
  box.SetSelected(2, true);
  Click("MovieDelete_Button");
  EXPECT_EQ(Form.MovieFiles(), TStrings{"C:\\m\\b.avi"});
  // After the deletion the remaining row is selected, which the cancelled open dialog below then
  // clears.
  EXPECT_TRUE(box.Selected(0));
  EXPECT_FALSE(Enabled("MovieChange_Button"));

  // A script that fills in a name and then reports Cancel: the name must not reach the list.
  Form.OnOpenDialog = [](TVelOpenDialog&, TStrings& chosen) {
    chosen = {"ignored.avi"};
    return false;
  };
  Click("MovieAdd_Button");
  EXPECT_EQ(Form.MovieFiles(), TStrings{"C:\\m\\b.avi"});
  EXPECT_FALSE(box.Selected(0)) << "the list box was rebuilt without a selection";

  // ImageAdd_Button is disabled until pictures are in use.
  Click("UseImage_CheckBox");
  Form.OnOpenDialog = [&](TVelOpenDialog& dialog, TStrings& chosen) {
    EXPECT_EQ(&dialog, &Form.OpenPictureDialog1);
    chosen = {"C:\\p\\x.dib", "C:\\p\\y.rle"};
    return true;
  };
  Click("ImageAdd_Button");
  EXPECT_EQ(Form.ImageFiles(), (TStrings{"C:\\p\\x.dib", "C:\\p\\y.rle"}));
  EXPECT_TRUE(Enabled("ImageChange_Button"));
  Click("OK_Button");
  EXPECT_NE(ReadIni().find("ImageFiles=C:\\p\\x.dib,C:\\p\\y.rle\r\n"), std::string::npos);
}

TEST_F(ConfigFormTest, ThePicturePagesDeleteAndChangeWorkOnThePictureList) {
  WriteIni(Section({"MovieFiles=m.avi", "UseImage=1", "ImageFiles=a.bmp,b.bmp,c.bmp"}));
  Open();
  Form.Control<TPageControl>("PageControl2").SetActivePageIndex(1);
  auto& box = Form.Control<TListBox>("Image_ListBox");
  box.SetSelected(1, true);
  Click("ImageDelete_Button");
  EXPECT_EQ(Form.ImageFiles(), (TStrings{"a.bmp", "c.bmp"}));
  EXPECT_EQ(Lines("Image_ListBox"), (std::vector<std::string>{"a.bmp", "c.bmp"}));

  TStrings handed;
  // The callback gets the list by reference, as the real dialog does, and 1 is the result that
  // counts as OK. The copy taken first shows what was handed over: the list after the deletion,
  // not the stored one.
  Form.OnOrderDialog = [&](TStrings& files) {
    handed = files;
    files = {"c.bmp", "a.bmp"};
    return 1;
  };
  Click("ImageChange_Button");
  EXPECT_EQ(handed, (TStrings{"a.bmp", "c.bmp"}));
  EXPECT_EQ(Lines("Image_ListBox"), (std::vector<std::string>{"c.bmp", "a.bmp"}));
  // Both pages have the same kinds of buttons, so the movie list is checked too: a handler working
  // on the wrong list would change it.
  EXPECT_EQ(Form.MovieFiles(), TStrings{"m.avi"});
  Click("OK_Button");
  const std::string stored = ReadIni();
  EXPECT_NE(stored.find("ImageFiles=c.bmp,a.bmp\r\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("MovieFiles=m.avi\r\n"), std::string::npos) << stored;
}

// The order-change and about dialogs open centred over the settings dialog, wherever that stands.
TEST_F(ConfigFormTest, TheOrderChangeAndAboutDialogsAreCentredOverTheSettingsDialog) {
  // Two movies are the least that enable MovieChange_Button.
  WriteIni(Section({"MovieFiles=a.avi,b.avi"}));
  Open();
  Application.SetMainForm(&Form);
  // Moved away from where it opened. At the centre of the screen, a dialog centred on the desktop
  // could not be told from one centred over its owner.
  SetWindowPos(Form.WindowHandle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT settings{};
  GetWindowRect(Form.WindowHandle(), &settings);
  Form.RealVersionDialog = true;
  const struct {
    const char* Name;
    const wchar_t* Class;
    const char* Button;
  } dialogs[] = {{"order change", L"Cinelle.TDualListDlg", "MovieChange_Button"},
                 {"about", L"Cinelle.TVersionForm", "Button1"}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.Name);
    RECT seen{};
    // The driver must exist before the click, because Click does not return until the modal dialog
    // has closed. It measures the window first and then closes it, since afterwards there is
    // nothing left to measure.
    config_test::TModalDriver driver(d.Class, [&seen](HWND dialog) {
      GetWindowRect(dialog, &seen);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    Click(d.Button);
    ASSERT_TRUE(driver.Join());
    const LONG w = seen.right - seen.left;
    const LONG h = seen.bottom - seen.top;
    EXPECT_EQ(seen.left, settings.left + (settings.right - settings.left - w) / 2);
    EXPECT_EQ(seen.top, settings.top + (settings.bottom - settings.top - h) / 2);
  }
  // The form belongs to the fixture and is destroyed after this test, so the application must not
  // go on pointing at it.
  Application.SetMainForm(nullptr);
}

// While a sub-dialog keeps the settings dialog disabled, the cursor over it is the default procedure's.
TEST_F(ConfigFormTest, WhileDisabledTheCursorOverTheDialogIsTheDefaultOne) {
  Open();
  EnableWindow(Form.WindowHandle(), FALSE);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // Windows passes HTERROR as the hit code when the mouse is over a disabled window; HTCLIENT is
  // tried as well, so that the answer does not depend on the code.
  for (const WORD hit : {static_cast<WORD>(HTCLIENT), static_cast<WORD>(HTERROR)}) {
    SCOPED_TRACE(hit);
    // Starts from a cursor that is neither the arrow nor the expected result, so the arrow can
    // only come from handling the message.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const HWND form = Form.WindowHandle();
    SendMessageW(form, WM_SETCURSOR, reinterpret_cast<WPARAM>(form), MAKELPARAM(hit, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), arrow);
  }
  EnableWindow(Form.WindowHandle(), TRUE);
}

TEST_F(ConfigFormTest, LongPathsAreShortenedToTheListBoxWidth) {
  // 134 characters, far more than one row can show. The file name at the end must survive the
  // shortening, as it tells the movies apart.
  const std::string path = "C:\\" + std::string(60, 'f') + "\\" + std::string(60, 'g') + "\\movie.avi";
  WriteIni(Section({"MovieFiles=" + path}));
  Open();
  const std::vector<std::string> lines = Lines("Movie_ListBox");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0], path);
  // "\movie.avi" has 10 characters.
  EXPECT_EQ(lines[0].substr(lines[0].size() - 10), "\\movie.avi");
  auto& box = Form.Control<TListBox>("Movie_ListBox");
  // A scroll bar's width is kept free even with a single row, so the text still fits once the list
  // is long enough to have one.
  EXPECT_LE(box.TextWidth(Utf8ToWide(lines[0])), box.ClientWidth() - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(Form.MovieFiles(), TStrings{path}) << "the list keeps the full path";
}

TEST_F(ConfigFormTest, TheOrderChangeDialogReordersOnOkOnly) {
  WriteIni(Section({"MovieFiles=a.avi,b.avi,c.avi,d.avi"}));
  Open();
  // Select c, ">", select a, ">", OK: c, a, b, d.
  config_test::TModalDriver driver(L"Cinelle.TDualListDlg", [](HWND dialog) {
    const std::vector<HWND> lists = config_test::Children(dialog, L"Cinelle.TListBox");
    const HWND include = config_test::Children(dialog, L"Cinelle.TSpeedButton", L">").at(0);
    SendMessageW(lists.at(0), LB_SETSEL, TRUE, 2);
    SendMessageW(include, BM_CLICK, 0, 0);
    // An index of -1 clears the whole selection. Moving c has left a, b, d on the left side, so
    // row 0 is a; without the clearing, a row still selected there would be moved along with it.
    SendMessageW(lists.at(0), LB_SETSEL, FALSE, -1);
    SendMessageW(lists.at(0), LB_SETSEL, TRUE, 0);
    SendMessageW(include, BM_CLICK, 0, 0);
    // Posted, as a click is: the modal loop looks at its result when a message arrives.
    PostMessageW(config_test::Children(dialog, L"Cinelle.TButton", L"OK").at(0), BM_CLICK, 0, 0);
  });
  Click("MovieChange_Button");
  ASSERT_TRUE(driver.Join());
  // The entries moved to the right side come first in the order they were moved, and those left
  // behind follow in their old order: c, a and then b, d.
  EXPECT_EQ(Form.MovieFiles(), (TStrings{"c.avi", "a.avi", "b.avi", "d.avi"}));
  EXPECT_EQ(Lines("Movie_ListBox"), (std::vector<std::string>{"c.avi", "a.avi", "b.avi", "d.avi"}));
  EXPECT_TRUE(IsWindowEnabled(Form.WindowHandle())) << "the dialog is enabled again";

  // Here everything is moved over and the dialog is then closed by its close box. The result must
  // be dropped even though the dialog's own lists have changed.
  config_test::TModalDriver cancel(L"Cinelle.TDualListDlg", [](HWND dialog) {
    SendMessageW(config_test::Children(dialog, L"Cinelle.TSpeedButton", L">>").at(0), BM_CLICK, 0, 0);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  // Rebuilding the list box would lose this selection, so finding it afterwards shows that a
  // cancelled dialog leaves the box alone.
  Form.Control<TListBox>("Movie_ListBox").SetSelected(1, true);
  Click("MovieChange_Button");
  ASSERT_TRUE(cancel.Join());
  EXPECT_EQ(Form.MovieFiles(), (TStrings{"c.avi", "a.avi", "b.avi", "d.avi"}));
  EXPECT_TRUE(Form.Control<TListBox>("Movie_ListBox").Selected(1)) << "after Cancel the list box is not touched";
}

TEST_F(ConfigFormTest, TheColourButtonStoresTheCustomColoursAtOnce) {
  WriteIni(Section({"Color=clBlack"}));
  Open();
  // Neither clBlack nor a possible dialog colour, so the check below fails if the callback was
  // never run.
  TColor given = -1;
  TStrings givenCustom;
  Form.OnColorDialog = [&](TVelColorDialog& dialog) {
    given = dialog.Color;
    givenCustom = dialog.CustomColors;
    dialog.Color = 0x00FF00;
    // Entry 1 is ColorB. All sixteen entries are handed over even though the file has none yet,
    // each in the form "ColorA=FFFFFF".
    dialog.CustomColors[1] = "ColorB=ABCDEF";
    return true;
  };
  Click("Color_Button");
  EXPECT_EQ(given, clBlack);
  EXPECT_EQ(givenCustom.size(), 16u);
  EXPECT_EQ(Form.Control<TPanel>("Color_Panel").Color(), 0x00FF00);
  const std::string stored = ReadIni();
  EXPECT_NE(stored.find("CustomColors=ColorA=FFFFFF,ColorB=ABCDEF,ColorC=FFFFFF"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Color=clBlack\r\n"), std::string::npos) << "the colour itself waits for OK";
  // Cancel takes back the chosen colour, which was never written, but not the custom colours: they
  // were saved when the colour dialog closed with OK.
  Click("Cancel_Button");
  EXPECT_NE(ReadIni().find("ColorB=ABCDEF"), std::string::npos);
  EXPECT_NE(ReadIni().find("Color=clBlack\r\n"), std::string::npos);
}

TEST_F(ConfigFormTest, TheVersionButtonShowsTheAboutDialog) {
  Open();
  Click("Button1");
  EXPECT_EQ(Form.VersionShown, 1);
}

TEST_F(ConfigFormTest, StandaloneTheDialogHasNoOwnerAndIsCentredOnTheDesktop) {
  // With the application window in place there is something that could become the owner, which
  // gives the check for no owner its meaning.
  InitializeApplication(GetModuleHandleW(nullptr));
  Open();
  EXPECT_EQ(GetWindow(Form.WindowHandle(), GW_OWNER), nullptr);
  RECT rect{};
  GetWindowRect(Form.WindowHandle(), &rect);
  EXPECT_EQ(rect.left, (1024 - (rect.right - rect.left)) / 2);
  EXPECT_EQ(rect.top, (768 - (rect.bottom - rect.top)) / 2);
  RECT client{};
  GetClientRect(Form.WindowHandle(), &client);
  // The client area for 96 DPI, which is what this test expects of the screen. The DPI test
  // further down scales the same 451 x 376.
  EXPECT_EQ(client.right, 451);
  EXPECT_EQ(client.bottom, 376);
  // None of these bits may be set: the dialog has one fixed size and can be neither minimised,
  // maximised nor stretched.
  EXPECT_EQ(GetWindowLongPtrW(Form.WindowHandle(), GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
}

TEST_F(ConfigFormTest, ModalTheForegroundWindowOwnsTheDialogAndIsDisabledUntilItCloses) {
  const struct {
    const char* Name;
    std::function<void(TScriptedConfigForm&)> Close;
  } cases[] = {
      {"OK", [](TScriptedConfigForm& f) { SendMessageW(f.Control<TWinControl>("OK_Button").Handle(), BM_CLICK, 0, 0); }},
      {"Cancel", [](TScriptedConfigForm& f) {
         SendMessageW(f.Control<TWinControl>("Cancel_Button").Handle(), BM_CLICK, 0, 0);
       }},
      {"close box", [](TScriptedConfigForm& f) { PostMessageW(f.WindowHandle(), WM_CLOSE, 0, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDialogForm caller;
    caller.SetBounds(100, 80, 600, 500);
    caller.Show();
    // The dialog takes the foreground window as its owner when its window is created, so the
    // caller must be in front before HandleNeeded below, and the ASSERT makes sure that it is.
    SetForegroundWindow(caller.WindowHandle());
    PumpPending();
    ASSERT_EQ(GetForegroundWindow(), caller.WindowHandle());
    RunMode = rmConfigModal;
    TScriptedConfigForm form;
    // Creates the window without showing it. Owner, position and the disabled caller are all
    // checked in this state, so none of them may wait for Show.
    form.HandleNeeded();
    // For a top-level window with an owner, GetParent returns that owner.
    EXPECT_EQ(GetParent(form.WindowHandle()), caller.WindowHandle());
    EXPECT_FALSE(IsWindowEnabled(caller.WindowHandle()));
    RECT rect{};
    GetWindowRect(form.WindowHandle(), &rect);
    // A dialog 457 pixels wide, for example, would stand at 100 + (600 - 457) / 2 = 171. Centred
    // on the desktop it would stand at 283.
    EXPECT_EQ(rect.left, 100 + (600 - (rect.right - rect.left)) / 2) << "centred over the caller";
    form.Show();
    PumpPending();
    c.Close(form);
    EXPECT_TRUE(PumpUntil([&] { return !form.HandleAllocated(); }));
    EXPECT_TRUE(IsWindowEnabled(caller.WindowHandle()));
    // Set back so that the next round starts as the first did; the OK case has also written a
    // file, which would otherwise be loaded by the next form.
    RunMode = rmConfigStandalone;
    RemoveIni();
  }
}

TEST_F(ConfigFormTest, WhileDisabledAWindowOfTheApplicationWindowIsReownedToTheDialog) {
  InitializeApplication(GetModuleHandleW(nullptr));
  Open();
  SetForegroundWindow(Form.WindowHandle());
  PumpPending();
  // A top-level window with no owner at all.
  TWindowGuard stranger(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr));

  // Reowning needs both conditions: the dialog is disabled and the new window belongs to the
  // application window. The second and third cases each take one of them away and must leave the
  // owner as it was.
  const struct {
    const char* Name;
    bool DisableDialog;
    HWND Owner;
    bool Reowned;
  } cases[] = {
      {"owned by the application window", true, ApplicationHandle(), true},
      {"owned by another window", true, stranger.get(), false},
      {"dialog enabled", false, ApplicationHandle(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The dialog must be the active window first, so that activating the popup below takes the
    // activation away from it.
    SetActiveWindow(Form.WindowHandle());
    PumpPending();
    ASSERT_EQ(GetActiveWindow(), Form.WindowHandle());
    if (c.DisableDialog) EnableWindow(Form.WindowHandle(), FALSE);
    TWindowGuard popup(CreateWindowExW(0, L"STATIC", L"box", WS_POPUP | WS_CAPTION, 10, 10, 100, 60, c.Owner, nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
    ShowWindow(popup.get(), SW_SHOW);
    // Creating and showing the popup is followed by an explicit activation, so the test does not
    // depend on what the window manager does with a new window.
    SetActiveWindow(popup.get());
    PumpPending();
    EXPECT_EQ(GetWindow(popup.get(), GW_OWNER), c.Reowned ? Form.WindowHandle() : c.Owner);
    // Enabled again for the next round, which has to start with the dialog active.
    EnableWindow(Form.WindowHandle(), TRUE);
  }
}

TEST_F(ConfigFormTest, TheUpDownArrowsOfTheIntervalLieOverTheEdit) {
  WriteIni(Section({"UseImage=1", "TimerTiming=1", "ChangeTiming=0"}));
  Open();
  // WindowFromPoint finds visible windows only, so the page with the interval box has to be the
  // one in front.
  Form.Control<TPageControl>("PageControl2").SetActivePageIndex(1);
  PumpPending();
  auto& edit = Form.Control<TVelUpDownEdit>("ImageTimer_UpDownEdit");
  RECT rect{};
  GetWindowRect(edit.WindowHandle(), &rect);
  // A point 4 pixels in from the edit's right edge at half its height, where the arrows are drawn.
  // The topmost window there is found, so the test fails if the edit covers the arrows, although
  // both windows exist.
  const POINT arrows{rect.right - 4, (rect.top + rect.bottom) / 2};
  const HWND found = WindowFromPoint(arrows);
  wchar_t name[64] = {};
  GetClassNameW(found, name, 64);
  EXPECT_EQ(found, edit.UpDown().WindowHandle()) << "found " << WideToUtf8(name);
}

}  // namespace

namespace {

// Run by the end-to-end DPI script in prefixes at 144 and 192 DPI as well, with CINELLE_EXPECT_DPI naming the
// scale the prefix was given, so that a prefix that did not take it cannot pass for one that did.
class ConfigFormDpiTest : public ConfigFormTest {
 protected:
  // Runs once, ahead of the first test of this suite, because the DPI awareness belongs to the
  // whole process and must be set before the dialog's window is created.
  static void SetUpTestSuite() {
    // What the program's manifest declares; a test program has none.
    using TSetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // The function is looked up at run time, since a system without it would otherwise refuse to
    // start the test program. In that case the awareness simply stays as it is.
    if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
      if (const auto set = std::bit_cast<TSetContext>(GetProcAddress(user32, "SetProcessDpiAwarenessContext"))) {
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
      }
    }
  }
};

// Gives 0 when the variable is not set, and the caller then skips the comparison, so the tests
// also run outside the script at whatever scale the screen has.
int ExpectedDpi() {
  wchar_t text[16] = {};
  return GetEnvironmentVariableW(L"CINELLE_EXPECT_DPI", text, 16) ? _wtoi(text) : 0;
}

TEST_F(ConfigFormDpiTest, EveryCaptionFitsItsControlAtTheScreensScale) {
  Open();
  const int dpi = WindowDpi(Form.WindowHandle());
  if (const int expected = ExpectedDpi()) {
    ASSERT_EQ(dpi, expected) << "the prefix did not take its scale";
  }
  RECT client{};
  GetClientRect(Form.WindowHandle(), &client);
  // At 144 DPI, for example, 451 * 144 / 96 = 676.5 and 376 * 144 / 96 = 564. The tolerance of 2
  // pixels covers rounding.
  EXPECT_NEAR(client.right, 451 * dpi / 96.0, 2.0);
  EXPECT_NEAR(client.bottom, 376 * dpi / 96.0, 2.0);

  TWindowDC screen(nullptr);
  // Counts the controls really measured, so that an empty layout or a loop that skips everything
  // cannot pass.
  int measured = 0;
  for (const TControlEntry& entry : ConfigFormLayout().Controls) {
    using enum TControlClass;
    if (entry.Caption.empty()) continue;
    // Given for 96 DPI and scaled below, because the check mark or frame grows with the screen
    // just as the text does.
    int spare = 0;  // what the control draws beside its caption
    switch (entry.Class) {
      case CheckBox:
      case RadioButton:
        spare = ScaleToDpi(16, dpi);
        break;
      case GroupBox:
        spare = ScaleToDpi(16, dpi);
        break;
      case Button:
      case Label:
        break;
      case ComboBox: {
        // The closed box shows each of its lines whole beside its arrow.
        auto& box = Form.Control<TComboBox>(entry.Name);
        RECT rect{};
        GetWindowRect(box.WindowHandle(), &rect);
        // A combo box's caption holds its entries separated by line breaks, and each must fit by
        // itself. "One\nTwo" gives "One" and then "Two": without a further break, substr takes all
        // that is left and rest becomes empty, which ends the loop.
        for (std::string_view rest = entry.Caption; !rest.empty();) {
          const std::size_t end = rest.find('\n');
          const std::string line(rest.substr(0, end));
          rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
          EXPECT_LE(box.TextWidth(Utf8ToWide(line)) + GetSystemMetrics(SM_CXVSCROLL) + ScaleToDpi(6, dpi),
                    rect.right - rect.left)
              << line << " at " << dpi;
        }
        ++measured;
        // Goes on with the next control of the layout, past the common measuring below, which
        // would take all the entries for a single line.
        continue;
      }
      default:
        continue;
    }
    auto& control = Form.Control<TWinControl>(entry.Name);
    const std::wstring text = Utf8ToWide(entry.Caption);
    // The text has to be measured in the control's own font: GetTextExtentPoint32W uses whatever
    // font is selected into the device context.
    TSelectObject font(screen.get(), control.Font());
    SIZE extent{};
    GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &extent);
    RECT rect{};
    GetWindowRect(control.WindowHandle(), &rect);
    EXPECT_LE(extent.cx + spare, rect.right - rect.left) << entry.Name << " \"" << entry.Caption << "\" at " << dpi;
    // The text may be up to 2 pixels taller than its control, except in a group box. The width
    // above has no such leeway, since a caption that is too wide loses letters.
    EXPECT_LE(extent.cy, rect.bottom - rect.top + (entry.Class == GroupBox ? 0 : 2)) << entry.Name << " at " << dpi;
    ++measured;
  }
  EXPECT_GT(measured, 20) << "the captions were not found";
}

}  // namespace

namespace {

// Wine shows every monitor at one scale, so the move to a monitor of another scale is the message Windows sends.
TEST_F(ConfigFormDpiTest, AMoveToAMonitorOfAnotherScaleLaysTheDialogOutAgain) {
  Open();
  const int start = WindowDpi(Form.WindowHandle());
  const auto placeOf = [&](std::string_view name) {
    RECT rect{};
    const HWND window = Form.Control<TWinControl>(name).WindowHandle();
    GetWindowRect(window, &rect);
    // Screen coordinates are turned into those of the parent, which is what the layout table is
    // given in. A RECT is passed as two points, hence the 2.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return TLayoutBounds{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  };
  // Up to double the scale and back again. The way back would show sizes that were worked out from
  // the last layout instead of from the table.
  for (const int dpi : {start * 2, start}) {
    SCOPED_TRACE(dpi);
    RECT window{};
    GetWindowRect(Form.WindowHandle(), &window);
    RECT suggested{window.left, window.top, window.left + (window.right - window.left) * dpi / start,
                   window.top + (window.bottom - window.top) * dpi / start};
    // The new DPI goes into both halves of the first parameter, and the second points to the
    // rectangle suggested for the window. Sending keeps that local rectangle alive for as long as
    // it is needed.
    SendMessageW(Form.WindowHandle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    PumpPending();
    for (const std::string_view name : {"MovieAdd_Button", "RamdomMovie_CheckBox", "OK_Button"}) {
      EXPECT_EQ(placeOf(name), ScaledBounds(*FindEntry(ConfigFormLayout(), name), dpi)) << name;
    }
    LOGFONTW logFont{};
    GetObjectW(Form.Control<TWinControl>("OK_Button").Font(), sizeof logFont, &logFont);
    // A negative height is the character height without the leading above it: 12 at 96 DPI, so 24
    // at 192.
    EXPECT_EQ(-logFont.lfHeight, ScaleToDpi(12, dpi)) << "the font follows the scale";
  }
}

}  // namespace

namespace {

// A WM_DROPFILES as the shell sends it: a DROPFILES header and the wide paths, each ended by a NUL, the list by
// one more.
HGLOBAL BuildDrop(const std::vector<std::wstring>& paths) {
  // Starts at 1 for the NUL that ends the list. The paths "ab" and "c", for example, need 1 + 3 +
  // 2 = 6 characters.
  std::size_t chars = 1;
  for (const std::wstring& p : paths) chars += p.size() + 1;
  const std::size_t bytes = sizeof(DROPFILES) + chars * sizeof(wchar_t);
  // The memory starts out as zeros, so every NUL is already there and only the letters need
  // copying.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset from the start of the block to the first path, which here follows the header
  // directly.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& p : paths) {
    std::copy(p.begin(), p.end(), text);
    // Steps over the path and the NUL behind it.
    text += p.size() + 1;
  }
  GlobalUnlock(memory);
  // The test does not free the block: by the shell's convention the window that handles
  // WM_DROPFILES releases it with DragFinish.
  return memory;
}

// A folder with a few files, under the test's temporary folder; removed with the object.
struct TDropFolder {
  std::wstring Root;
  TDropFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps two test programs running at the same time out of each other's folder.
    // GetTempPathW already ends its path with a backslash.
    Root = std::wstring(temp) + L"cinelle-drop-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(Root.c_str(), nullptr);
    CreateDirectoryW((Root + L"\\clips").c_str(), nullptr);
    // One name has its extension in capitals and one is no movie at all, so both the matching
    // without regard to case and the refusal have something to work on. The files stay empty, as
    // only their names are needed.
    for (const wchar_t* name : {L"\\b.avi", L"\\a.MPG", L"\\notes.txt", L"\\c.mp4"}) {
      CloseHandle(CreateFileW((Root + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
  }
  ~TDropFolder() {
    // RemoveDirectoryW removes empty folders only, so the files and the inner folder must go
    // first. A file added in the constructor has to be added to this list too.
    for (const wchar_t* name : {L"\\b.avi", L"\\a.MPG", L"\\notes.txt", L"\\c.mp4"}) DeleteFileW((Root + name).c_str());
    RemoveDirectoryW((Root + L"\\clips").c_str());
    RemoveDirectoryW(Root.c_str());
  }
};

}  // namespace

TEST_F(ConfigFormTest, TheFolderButtonsAddTheChosenFolderWithItsTrailingBackslash) {
  WriteIni(Section({"MovieFiles=C:\\m\\a.avi"}));
  Open();
  EXPECT_EQ(Caption("MovieFolder_Button"), "フォルダ追加");
  EXPECT_TRUE(Enabled("MovieFolder_Button"));
  EXPECT_FALSE(Enabled("ImageFolder_Button")) << "the picture list's buttons wait for 背景に画像を利用する";
  std::vector<std::string> titles;
  Form.OnFolderDialog = [&](std::string_view title, std::string& folder) {
    titles.emplace_back(title);
    // Handed over without a trailing backslash and stored with one, which is how the list tells a
    // folder from a file.
    folder = "C:\\Users\\taro\\Videos\\2026";
    return true;
  };
  Click("MovieFolder_Button");
  EXPECT_EQ(Form.MovieFiles(), (TStrings{"C:\\m\\a.avi", "C:\\Users\\taro\\Videos\\2026\\"}));
  const std::vector<std::string> lines = Lines("Movie_ListBox");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].back(), '\\') << lines[1];
  EXPECT_NE(lines[1].find("2026\\"), std::string::npos) << "the folder's own name stays in sight: " << lines[1];

  Form.OnFolderDialog = [&](std::string_view title, std::string& folder) {
    titles.emplace_back(title);
    // Filled in although the answer is Cancel, so an entry for it would show that the answer was
    // not looked at.
    folder = "D:\\ignored";
    return false;
  };
  Click("MovieFolder_Button");
  EXPECT_EQ(Form.MovieFiles().size(), 2u) << "a cancelled folder dialog added something";

  Click("UseImage_CheckBox");
  EXPECT_TRUE(Enabled("ImageFolder_Button"));
  Form.OnFolderDialog = [&](std::string_view title, std::string& folder) {
    titles.emplace_back(title);
    // A drive's root already ends in a backslash, and it must not get a second one.
    folder = "D:\\";
    return true;
  };
  Click("ImageFolder_Button");
  EXPECT_EQ(Form.ImageFiles(), TStrings{"D:\\"});
  // The cancelled call is in here too, so there are two titles for movies before the one for
  // pictures.
  EXPECT_EQ(titles, (std::vector<std::string>{"再生ファイルのフォルダの指定", "再生ファイルのフォルダの指定",
                                              "背景画像のフォルダの指定"}));
  Click("OK_Button");
  const std::string ini = ReadIni();
  EXPECT_NE(ini.find("MovieFiles=C:\\m\\a.avi,C:\\Users\\taro\\Videos\\2026\\\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ImageFiles=D:\\\r\n"), std::string::npos) << ini;
}

TEST_F(ConfigFormTest, DroppedFilesAndFoldersJoinTheListInOrderAndForeignFilesBeepOnce) {
  const TDropFolder drop;
  Open();
  const std::wstring& r = drop.Root;
  const HWND box = Form.Control<TListBox>("Movie_ListBox").Handle();
  // Five items in a deliberate mix: notes.txt is refused, and the others keep their order around
  // the gap. The clips folder is taken as an entry of its own, with a backslash added.
  SendMessageW(box, WM_DROPFILES,
               reinterpret_cast<WPARAM>(BuildDrop({r + L"\\b.avi", r + L"\\notes.txt", r + L"\\a.MPG",
                                                   r + L"\\clips", r + L"\\c.mp4"})),
               0);
  PumpPending();
  // The lists hold ANSI paths, while the drop carries wide ones.
  const std::string root = WideToAnsi(r);
  EXPECT_EQ(Form.MovieFiles(), (TStrings{root + "\\b.avi", root + "\\a.MPG", root + "\\clips\\", root + "\\c.mp4"}));
  EXPECT_EQ(Lines("Movie_ListBox").size(), 4u);
  EXPECT_EQ(Form.Beeps, 1);
  EXPECT_TRUE(Enabled("MovieChange_Button"));

  // Only movies and folders: no beep.
  SendMessageW(box, WM_DROPFILES, reinterpret_cast<WPARAM>(BuildDrop({r + L"\\clips"})), 0);
  PumpPending();
  EXPECT_EQ(Form.MovieFiles().size(), 5u);
  EXPECT_EQ(Form.Beeps, 1);

  // The picture list goes by the picture patterns: a movie dropped there is left out.
  Click("UseImage_CheckBox");
  // The same movie file that the movie list took is foreign here and causes the second beep; the
  // folder is taken, whatever it contains.
  SendMessageW(Form.Control<TListBox>("Image_ListBox").Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(BuildDrop({r + L"\\b.avi", r + L"\\clips"})), 0);
  PumpPending();
  EXPECT_EQ(Form.ImageFiles(), TStrings{root + "\\clips\\"});
  EXPECT_EQ(Form.Beeps, 2);
}

TEST_F(ConfigFormTest, BothListBoxesTakeDropsFromTheShell) {
  Open();
  for (const char* name : {"Movie_ListBox", "Image_ListBox"}) {
    const HWND box = Form.Control<TListBox>(name).Handle();
    // Checked with pictures not in use, so the picture list is disabled here and must be
    // registered for drops all the same.
    EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) << name;
  }
}
