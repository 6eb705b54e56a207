// The about dialog: what it shows, the links it hands to the shell and the hand cursor over them.

#include "config/version_form_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/org_unit_win.h"
#include "config/config_layout.h"
#include "toolkit/dlgctrls_win.h"
#include "toolkit/extctrls_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

// Replaces the shell call by a record, so that clicking a link starts no program and the tests can
// compare what would have been opened. The tests send mouse, cursor and closing messages to the
// real child windows of the form. Those windows must exist first, which is why each test shows the
// form or calls HandleNeeded before it asks for a handle.
class TRecordingVersionForm : public TVersionForm {
 public:
  using TVersionForm::TVersionForm;
  // Keeps call order and repeats, so a test sees how often a link fired as well as its text.
  std::vector<std::string> Opened;

 protected:
  void ShellOpen(const std::string& file) override { Opened.push_back(file); }
};

class VersionFormTest : public TWindowsTest {
 protected:
  void SetUp() override {
    Owner.SetBounds(0, 0, 600, 500);
    Owner.Show();
    // Fills the cursor slot before a form exists; the cursor test expects the links to show what
    // this slot holds.
    Screen.SetCursor(1, LoadHandCursor());
  }
  TDialogForm Owner;
};

TEST_F(VersionFormTest, ShowsTheProgramAndOpensEachLinkAsOftenAsItIsClicked) {
  TRecordingVersionForm form(&Owner);
  form.Show();
  PumpPending();
  EXPECT_EQ(form.Text(), "バージョン情報");
  EXPECT_EQ(form.Control<TLabel>("TitleLabel").Text(), "Cinelle");
  EXPECT_EQ(form.Control<TLabel>("VersionLabel").Text(), "Version 2.6.1");
  EXPECT_NE(form.Control<TImage>("Image1").Icon(), nullptr);
  // Compared with the system's icon width, not a fixed number, so the check holds at other display
  // settings.
  EXPECT_EQ(form.Control<TImage>("Image1").Width(), GetSystemMetrics(SM_CXICON));

  const HWND mail = form.Control<TLabel>("Mail_Label").WindowHandle();
  const HWND home = form.Control<TLabel>("HomePage_Label").WindowHandle();
  // The mail link is clicked twice in a row to show that a link does not go dead after its first
  // use.
  for (const HWND link : {mail, mail, home}) {
    SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
  // The expected strings are built from the label texts, which ties the opened target to what the
  // user reads; the literal checks below then pin the texts themselves.
  const std::string mailText = "mailto:" + form.Control<TLabel>("Mail_Label").Text();
  const std::string homeText = "url:" + form.Control<TLabel>("HomePage_Label").Text();
  EXPECT_EQ(form.Opened, (std::vector<std::string>{mailText, mailText, homeText}));
  EXPECT_EQ(mailText, "mailto:support@cinelle.example");
  EXPECT_EQ(homeText, "url:https://cinelle.example/");
  EXPECT_TRUE(form.HandleAllocated()) << "a link leaves the dialog open";

  // A press that ends outside the link is no click.
  SendMessageW(mail, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  // The release still goes to the label, but with y = 500 it lies outside, so the count stays at
  // 3.
  SendMessageW(mail, WM_LBUTTONUP, 0, MAKELPARAM(2, 500));
  EXPECT_EQ(form.Opened.size(), 3u);
  form.Hide();
}

TEST_F(VersionFormTest, TheLinksShowTheHandCursorAndTheOtherTextsTheArrow) {
  TRecordingVersionForm form(&Owner);
  form.Show();
  PumpPending();
  const struct {
    const char* Name;
    HCURSOR Expected;
  } cases[] = {{"Mail_Label", Screen.Cursor(1)},
               {"HomePage_Label", Screen.Cursor(1)},
               {"VersionLabel", LoadCursorW(nullptr, IDC_ARROW)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared for each case: the two links expect the same cursor, and one left over from the
    // first would let the second pass unworked.
    SetCursor(nullptr);
    const HWND label = form.Control<TLabel>(c.Name).WindowHandle();
    // Sent directly, so the real mouse pointer need not be over the label.
    SendMessageW(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), c.Expected);
  }
  form.Hide();
}

TEST_F(VersionFormTest, OkEscAndTheCloseBoxEndIt) {
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    TRecordingVersionForm form(&Owner);
    // Creates the windows without showing them, so that there is a handle to post to before
    // ShowModal starts.
    form.HandleNeeded();
    const HWND ok = form.Control<TWinControl>("OK_Button").WindowHandle();
    if (way == 0) PostMessageW(ok, BM_CLICK, 0, 0);
    if (way == 1) PostMessageW(ok, WM_KEYDOWN, VK_ESCAPE, 0);
    if (way == 2) PostMessageW(form.WindowHandle(), WM_CLOSE, 0, 0);
    const int result = form.ShowModal();
    // Esc counts as OK here, since the press is answered like the button; only the close box, way
    // 2, gives mrCancel.
    EXPECT_EQ(result, way == 2 ? mrCancel : mrOk);
    EXPECT_TRUE(form.Opened.empty());
  }
}

}  // namespace
