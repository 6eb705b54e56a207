// The file-open dialog opened for real: placement by its Positions, multiple selections of real files coming
// back as full paths, the name of the last run, size memory, places bar, filter and title.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/vel_dialogs_win.h"
#include "dialog_driver.h"
#include "temp_folder.h"
#include "toolkit/text_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

using namespace dialogs_test;

// The settings dialog's movie dialog, over an owner form of the settings dialog's size.
class OpenDialogTest : public TWindowsTest {
 protected:
  void SetUp() override {
    Owner.SetBounds(150, 100, 457, 405);
    Owner.Show();
    Dialog.SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofEnableSizing});
    Dialog.Positions().Position = poOwnerFormCenter;
    Dialog.InitialDir = Folder.Path;
    Dialog.Filter = "Movies (*.avi)|*.avi|All files (*.*)|*.*";
  }

  // Runs the dialog with a script working it from outside; fails the test when no dialog showed.
  bool Run(std::function<void(HWND)> script) {
    TDialogDriver driver(std::move(script));
    const bool result = Dialog.RunDialog();
    driver.Join();
    EXPECT_TRUE(driver.Found) << "no dialog showed; dialog error " << Dialog.LastDialogError();
    EXPECT_FALSE(driver.LeftOpen) << "the script did not close the dialog";
    return result;
  }

  // Types names into the file-name box and presses Open.
  static void Choose(HWND dialog, const std::string& names) {
    SendMessageA(dialog, CDM_SETCONTROLTEXT, GetDlgCtrlID(FileNameBox(dialog)),
                 reinterpret_cast<LPARAM>(names.c_str()));
    Press(dialog, IDOK);
    WaitGone(dialog);
  }

  static int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
  static int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
  // The virtual screen of the test display is its one screen.
  static int Inside(int pos, int size, int extent) { return pos < 0 ? 0 : (pos + size > extent ? extent - size : pos); }

  TForm Owner;
  TTempFolder Folder;
  TVelOpenDialog Dialog{&Owner};
};

struct TPlacementCase {
  const char* Name;
  TPositions Positions;
  bool WithMainForm;
  // The expected top-left corner for a dialog of w x h on a screen of sw x sh.
  std::function<POINT(int w, int h, int sw, int sh)> Expected;
};

TEST_F(OpenDialogTest, OpensWhereItsPositionsSay) {
  // Another file dialog of the process left at a size of its own, which the system may reuse for this one.
  TVelOpenDialog other(&Owner);
  other.SetOptions(Dialog.Options());
  TDialogDriver resizer([](HWND dialog) {
    SetWindowPos(dialog, nullptr, 0, 0, 820, 470, SWP_NOMOVE | SWP_NOZORDER);
    Press(dialog, IDCANCEL);
  });
  EXPECT_FALSE(other.RunDialog());
  resizer.Join();

  TForm mainForm;
  mainForm.SetBounds(500, 300, 300, 200);
  mainForm.Show();
  const TPlacementCase cases[] = {
      {"owner form centre", {false, 0, 0, poOwnerFormCenter}, false,
       [](int w, int h, int sw, int sh) {
         return POINT{Inside((457 - w) / 2 + 150, w, sw), Inside((405 - h) / 3 + 100, h, sh)};
       }},
      {"designed", {false, 10, 20, poDesigned}, false, [](int, int, int, int) { return POINT{10, 20}; }},
      {"designed, pushed inside", {false, 2000, 2000, poDesigned}, false,
       [](int w, int h, int sw, int sh) { return POINT{sw - w, sh - h}; }},
      {"designed, over the desktop", {true, -40, 700, poDesigned}, false,
       [](int, int, int, int) { return POINT{-40, 700}; }},
      {"screen centre", {false, 0, 0, poScreenCenter}, false,
       [](int w, int h, int sw, int sh) { return POINT{(sw - w) / 2, (sh - h) / 3}; }},
      {"main form centre", {false, 0, 0, poMainFormCenter}, true,
       [](int w, int h, int sw, int sh) {
         return POINT{Inside((300 - w) / 2 + 500, w, sw), Inside((200 - h) / 3 + 300, h, sh)};
       }},
      {"main form centre without main form", {false, 0, 0, poMainFormCenter}, false,
       [](int w, int h, int sw, int sh) { return POINT{(sw - w) / 2, (sh - h) / 3}; }},
  };
  for (const TPlacementCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Application.SetMainForm(c.WithMainForm ? &mainForm : nullptr);
    Dialog.SetPositions(c.Positions);
    RECT seen{};
    EXPECT_FALSE(Run([&](HWND dialog) {
      seen = WindowRectOf(dialog);
      Press(dialog, IDCANCEL);
    }));
    Application.SetMainForm(nullptr);
    const POINT expected = c.Expected(seen.right - seen.left, seen.bottom - seen.top, ScreenWidth(), ScreenHeight());
    EXPECT_EQ(seen.left, expected.x);
    EXPECT_EQ(seen.top, expected.y);
    EXPECT_TRUE(Dialog.SelectedFiles().empty());
  }
}

TEST_F(OpenDialogTest, MultipleSelectionComesBackAsFullPaths) {
  const std::string a = Folder.Add("a.avi");
  const std::string b = Folder.Add("b.avi");
  const std::string cd = Folder.Add("c d.avi");
  ASSERT_TRUE(Run([](HWND dialog) { Choose(dialog, "\"a.avi\" \"b.avi\" \"c d.avi\""); }));
  EXPECT_EQ(Dialog.SelectedFiles(), (TStrings{a, b, cd}));
  EXPECT_EQ(Dialog.FileName(), a);

  // One file with multiple selection on: one full path.
  ASSERT_TRUE(Run([](HWND dialog) { Choose(dialog, "b.avi"); }));
  EXPECT_EQ(Dialog.SelectedFiles(), (TStrings{b}));
  EXPECT_EQ(Dialog.FileName(), b);
}

TEST_F(OpenDialogTest, SingleSelectionGivesThePathTyped) {
  const std::string a = Folder.Add("a.avi");
  Dialog.SetOptions({ofHideReadOnly, ofFileMustExist, ofEnableSizing});
  ASSERT_TRUE(Run([](HWND dialog) { Choose(dialog, "a.avi"); }));
  EXPECT_EQ(Dialog.SelectedFiles(), (TStrings{a}));
  EXPECT_EQ(Dialog.FileName(), a);
}

// Far more names than a buffer of a few kilobytes would hold.
TEST_F(OpenDialogTest, LargeMultipleSelectionFits) {
  TStrings expected;
  std::string typed;
  for (int i = 0; i < 250; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "a movie with a rather long name number %04d.avi", i);
    expected.push_back(Folder.Add(name));
    typed += std::string("\"") + name + "\" ";
  }
  ASSERT_GT(typed.size(), 12000u);
  ASSERT_TRUE(Run([&](HWND dialog) { Choose(dialog, typed); }));
  TStrings got = Dialog.SelectedFiles();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
}

TEST_F(OpenDialogTest, NextRunOpensWithThePreviousFileAndCancelKeepsIt) {
  const std::string a = Folder.Add("a.avi");
  Folder.Add("b.avi");
  ASSERT_TRUE(Run([](HWND dialog) { Choose(dialog, "\"a.avi\" \"b.avi\""); }));

  std::string shownName;
  std::string pathWhileOpen;
  Dialog.OnShow = [&](TObject*) { pathWhileOpen = Dialog.FileName(); };
  EXPECT_FALSE(Run([&](HWND dialog) {
    shownName = WindowTextA(FileNameBox(dialog));
    Press(dialog, IDCANCEL);
  }));
  // The system shows the name in the folder it opened, or the whole path; either way that file.
  EXPECT_TRUE(shownName == a || shownName == "a.avi") << shownName;
  EXPECT_EQ(pathWhileOpen, a);
  EXPECT_TRUE(Dialog.SelectedFiles().empty());
  EXPECT_EQ(Dialog.FileName(), a);
}

// The size lives in the component: another dialog resized in between (which the system itself may remember)
// does not change the size this one opens at.
TEST_F(OpenDialogTest, SizeIsRememberedFromOneRunToTheNext) {
  // Sizes well inside the screen and above the dialog's smallest size.
  const auto runResizing = [this](TVelOpenDialog& dialog, SIZE size) {
    RECT seen{};
    TDialogDriver driver([&](HWND window) {
      seen = WindowRectOf(window);
      if (size.cx != 0) SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
      Press(window, IDCANCEL);
    });
    EXPECT_FALSE(dialog.RunDialog());
    driver.Join();
    EXPECT_TRUE(driver.Found);
    return seen;
  };
  EXPECT_EQ(Dialog.SavedWidth(), 0);
  const int w = 760;
  const int h = 440;
  runResizing(Dialog, {w, h});
  EXPECT_EQ(Dialog.SavedWidth(), w);
  EXPECT_EQ(Dialog.SavedHeight(), h);

  TVelOpenDialog other(&Owner);
  other.SetOptions(Dialog.Options());
  runResizing(other, {860, 500});
  EXPECT_EQ(other.SavedWidth(), 860);

  const RECT second = runResizing(Dialog, {0, 0});
  EXPECT_EQ(second.right - second.left, w);
  EXPECT_EQ(second.bottom - second.top, h);
  // Placed with that size: centred over the owner.
  EXPECT_EQ(second.left, Inside((457 - w) / 2 + 150, w, ScreenWidth()));
  EXPECT_EQ(second.top, Inside((405 - h) / 3 + 100, h, ScreenHeight()));
}

TEST_F(OpenDialogTest, TitleAndFilterReachTheDialog) {
  Dialog.Title = "再生ファイルの指定";
  std::string caption;
  LRESULT filters = 0;
  LRESULT selected = -1;
  EXPECT_FALSE(Run([&](HWND dialog) {
    // The caption as the window keeps it (WM_GETTEXT would answer through the dialog's ANSI procedure).
    wchar_t text[256] = {};
    InternalGetWindowText(dialog, text, 256);
    caption = WideToUtf8(text);
    filters = SendMessageW(GetDlgItem(dialog, cmb1), CB_GETCOUNT, 0, 0);
    selected = SendMessageW(GetDlgItem(dialog, cmb1), CB_GETCURSEL, 0, 0);
    Press(dialog, IDCANCEL);
  }));
  EXPECT_EQ(caption, "再生ファイルの指定");
  EXPECT_EQ(filters, 2);
  EXPECT_EQ(selected, 0);
}

// The places bar is the toolbar ctl1 of the system dialog; the shorter record does not ask for it.
TEST_F(OpenDialogTest, PlacesBarOnlyWhenAskedFor) {
  for (bool placeBar : {true, false}) {
    SCOPED_TRACE(placeBar ? "PlaceBar" : "no PlaceBar");
    Dialog.PlaceBar = placeBar;
    bool shown = false;
    EXPECT_FALSE(Run([&](HWND dialog) {
      HWND bar = GetDlgItem(dialog, ctl1);
      shown = bar != nullptr && IsWindowVisible(bar);
      Press(dialog, IDCANCEL);
    }));
    EXPECT_EQ(shown, placeBar);
  }
}

TEST_F(OpenDialogTest, OldStyleDialogIsPlacedToo) {
  Dialog.SetOptions({ofHideReadOnly, ofOldStyleDialog});
  Dialog.SetPositions({false, 30, 40, poDesigned});
  RECT seen{};
  EXPECT_FALSE(Run([&](HWND dialog) {
    seen = WindowRectOf(dialog);
    Press(dialog, IDCANCEL);
  }));
  EXPECT_EQ(seen.left, 30);
  EXPECT_EQ(seen.top, 40);
}

}  // namespace
