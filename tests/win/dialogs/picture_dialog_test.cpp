// The picture-open dialog opened for real: its preview pane following the selection (label, button, the picture
// drawn in the paint box), the preview window, the button's hint, and the files chosen.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "controls/vel_extdlgs.h"
#include "controls/vel_extdlgs_win.h"
#include "dialog_driver.h"
#include "temp_folder.h"
#include "toolkit/text_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

using namespace dialogs_test;

// A 24-bit bitmap file of one colour (0x00RRGGBB).
std::string SolidBitmap(int width, int height, std::uint32_t rgb) {
  // Rows of a bitmap file are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes and
  // gets (30 + 3) & ~3 = 32.
  const int rowBytes = (width * 3 + 3) & ~3;
  const std::uint32_t bitsSize = static_cast<std::uint32_t>(rowBytes * height);
  // The pixels start after a 14-byte file header and a 40-byte info header. The zero fill stands
  // for every field not put below, the compression field (0, uncompressed) among them, and for the
  // row padding.
  std::string file(54 + bitsSize, '\0');
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    file[at] = static_cast<char>(v & 0xFF);
    file[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, 54 + bitsSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, bitsSize);
  // A pixel is stored blue, green, red, so 0xFF0000 becomes the bytes 00 00 FF. A positive height
  // means the bottom row comes first, which makes no difference to a picture of one colour.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(y * rowBytes + x * 3);
      file[at] = static_cast<char>(rgb & 0xFF);
      file[at + 1] = static_cast<char>((rgb >> 8) & 0xFF);
      file[at + 2] = static_cast<char>((rgb >> 16) & 0xFF);
    }
  }
  return file;
}

// COLORREF keeps red in the low byte, the reverse of the colour SolidBitmap takes: this red is
// 0x0000FF, while the file is asked for with 0xFF0000.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Reads what the window shows at a client position. Outside the visible area GetPixel gives
// CLR_INVALID, which equals neither kRed nor kGreen.
COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

// The preview pane's windows inside the open dialog.
struct TPane {
  HWND Panel = nullptr;
  HWND Label = nullptr;
  HWND Button = nullptr;
  HWND PaintBox = nullptr;

  static TPane Of(HWND dialog) {
    TPane p;
    p.Panel = FindDescendant(dialog, L"CinellePicturePanel");
    p.Label = GetDlgItem(p.Panel, PictureLabelId);
    p.Button = GetDlgItem(p.Panel, PreviewButtonId);
    // GetDlgItem looks at direct children only, so the paint box is reached through the paint
    // panel that holds it.
    p.PaintBox = GetDlgItem(GetDlgItem(p.Panel, PaintPanelId), PaintBoxId);
    return p;
  }
  std::string LabelText() const { return WideToUtf8(WindowTextW(Label)); }
};

// Selects one entry of the dialog's file list as a click would; false when the entry never showed.
bool SelectInList(HWND dialog, const std::string& name) {
  const std::wstring wide = AnsiToWide(name);
  HWND list = nullptr;
  int index = -1;
  // The list is looked up afresh on each try, since it may not exist yet or may still be filling.
  // The find structure is passed by pointer, which works because script and dialog share one
  // process.
  const bool listed = WaitFor([&] {
    list = FindDescendant(dialog, L"SysListView32");
    if (list == nullptr) return false;
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = wide.c_str();
    index = static_cast<int>(
        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    return index >= 0;
  });
  if (!listed) return false;
  // Index -1 addresses all entries, and a state of 0 under this mask clears them. The dialog
  // allows several files, so without this the previous entry would stay selected beside the new
  // one.
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return true;
}

// The settings dialog's picture dialog over an owner form of the settings dialog's size, in a folder of
// pictures: a large red one, a small green one, a file that is no bitmap, a bitmap the settings process does
// not know by its extension, and a folder.
class PictureDialogTest : public TWindowsTest {
 protected:
  // The owner's position and size return as numbers in the placement test below, and multi-select
  // is needed for choosing three files at once.
  void SetUp() override {
    Owner.SetBounds(150, 100, 457, 405);
    Owner.Show();
    Dialog.SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing});
    Dialog.Positions().Position = poOwnerFormCenter;
    Dialog.InitialDir = Folder.Path;
    Dialog.Filter = "All files (*.*)|*.*";
    Large = Folder.Add("large.bmp", SolidBitmap(640, 480, 0xFF0000));
    Small = Folder.Add("small.bmp", SolidBitmap(100, 80, 0x00FF00));
    Broken = Folder.Add("broken.bmp", "this is no bitmap");
    Dib = Folder.Add("device.dib", SolidBitmap(20, 10, 0x00FF00));
    Sub = Folder.AddFolder("sub");
  }

  // RunDialog blocks until the dialog closes, so the driver has to exist before it and the script
  // must close the dialog itself. Scripts only record what they see; the tests check it after
  // Join, when nothing else touches those variables. The result is true for OK and false for
  // Cancel.
  bool Run(std::function<void(HWND)> script) {
    TDialogDriver driver(std::move(script), [](HWND dialog) { return FindDescendant(dialog, L"CinellePicturePanel"); });
    const bool result = Dialog.RunDialog();
    driver.Join();
    EXPECT_TRUE(driver.Found) << "no picture dialog showed; dialog error " << Dialog.LastDialogError();
    EXPECT_FALSE(driver.LeftOpen) << "the script did not close the dialog";
    return result;
  }

  // Dialog takes the address of Owner, so Owner comes first. Members are destroyed in reverse, so
  // the dialog is gone before the folder is removed and the owner destroyed.
  TForm Owner;
  TTempFolder Folder;
  TVelOpenPictureDialog Dialog{&Owner};
  std::string Large, Small, Broken, Dib, Sub;
};

// What the pane showed for one selection, copied out while the dialog is open because its windows
// are gone when the checks run.
struct TSeen {
  std::string Label;
  bool ButtonEnabled = false;
  bool Drawn = false;  // the paint box showed what it should
};

TEST_F(PictureDialogTest, PreviewFollowsTheSelection) {
  TSeen initial, large, small, folder, broken, dib;
  RECT box{};
  // Waits until both label and drawing are right, then records the state whether or not the wait
  // succeeded. A timeout thus shows up as a failed check later, and the script still goes on to
  // close the dialog.
  const auto look = [](const TPane& pane, const std::string& label, TSeen& seen,
                       const std::function<bool()>& drawn = [] { return true; }) {
    WaitFor([&] { return pane.LabelText() == label && drawn(); }, std::chrono::seconds(5));
    seen.Label = pane.LabelText();
    seen.ButtonEnabled = IsWindowEnabled(pane.Button);
    seen.Drawn = drawn();
  };
  EXPECT_TRUE(Run([&](HWND dialog) {
    const TPane pane = TPane::Of(dialog);
    GetClientRect(pane.PaintBox, &box);
    const int w = box.right;
    const int h = box.bottom;
    look(pane, "画像:", initial);

    SelectInList(dialog, "large.bmp");
    // Scaled to the full width from the top-left corner: red at the top, the box's colour below the picture.
    const TScreenRect at = PreviewPictureRect(w, h, 640, 480);
    // Samples lie two pixels either side of the picture's lower edge: with a height of 150, row
    // 148 must be red and row 152 must not. The second sample is dropped when that row falls
    // outside the box.
    look(pane, "画像: (640x480)", large, [&] {
      return PixelOf(pane.PaintBox, w / 2, 2) == kRed && PixelOf(pane.PaintBox, w - 1, at.Height - 2) == kRed &&
             (at.Height + 2 >= h || PixelOf(pane.PaintBox, w / 2, at.Height + 2) != kRed);
    });

    SelectInList(dialog, "small.bmp");
    const TScreenRect centred = PreviewPictureRect(w, h, 100, 80);
    look(pane, "画像: (100x80)", small, [&] {
      // An unscaled 100x80 picture has its middle at +50, +40. The pixel just left of it must not
      // be green, which would betray stretching; with Left at 0 there is no such pixel.
      return PixelOf(pane.PaintBox, centred.Left + 50, centred.Top + 40) == kGreen &&
             (centred.Left == 0 || PixelOf(pane.PaintBox, centred.Left - 1, centred.Top + 40) != kGreen);
    });

    SelectInList(dialog, "sub");
    // The selection before this one drew the green picture, so the button-face colour here shows
    // that it was erased and not merely that the label changed.
    look(pane, "画像:", folder,
         [&] { return PixelOf(pane.PaintBox, w / 2, h / 2 - 20) == GetSysColor(COLOR_BTNFACE); });
    SelectInList(dialog, "broken.bmp");
    look(pane, "画像:", broken);
    SelectInList(dialog, "device.dib");
    look(pane, "画像:", dib);

    // Files without a preview can still be chosen.
    SendMessageA(dialog, CDM_SETCONTROLTEXT, GetDlgCtrlID(FileNameBox(dialog)),
                 reinterpret_cast<LPARAM>("\"device.dib\" \"large.bmp\" \"broken.bmp\""));
    Press(dialog, IDOK);
    WaitGone(dialog);
  }));
  EXPECT_GT(box.right, 50);
  EXPECT_GT(box.bottom, 50);
  EXPECT_EQ(initial.Label, "画像:");
  EXPECT_FALSE(initial.ButtonEnabled);
  EXPECT_EQ(large.Label, "画像: (640x480)");
  EXPECT_TRUE(large.ButtonEnabled);
  EXPECT_TRUE(large.Drawn);
  EXPECT_EQ(small.Label, "画像: (100x80)");
  EXPECT_TRUE(small.Drawn);
  for (const TSeen* empty : {&folder, &broken, &dib}) {
    EXPECT_EQ(empty->Label, "画像:");
    EXPECT_FALSE(empty->ButtonEnabled);
    EXPECT_TRUE(empty->Drawn);
  }
  // The box held bare names, while the result has full paths, in the order typed rather than the
  // order of the list.
  EXPECT_EQ(Dialog.SelectedFiles(), (TStrings{Dib, Large, Broken}));
  EXPECT_TRUE(Dialog.Picture().Empty());
}

TEST_F(PictureDialogTest, PreviewWindowShowsThePictureAtItsOwnSize) {
  struct TPreviewSeen {
    bool Shown = false;
    bool OwnedByTheDialog = false;
    std::string Caption;
    RECT Panel{};
    RECT Window{};
    COLORREF Centre = 0;
    COLORREF Border = 0;
    bool ClosedByEscape = false;
  } byButton, byDoubleClick;
  const auto openAndLook = [](HWND dialog, const std::function<void()>& open, TPreviewSeen& seen) {
    const std::wstring caption = Utf8ToWide("ﾌﾟﾚﾋﾞｭｰ");
    open();
    HWND preview = nullptr;
    seen.Shown = WaitFor([&] {
      return (preview = FindThreadDialog(GetWindowThreadProcessId(dialog, nullptr),
                                         [&](HWND w) { return WindowTextW(w) == caption; })) != nullptr;
    });
    // The remaining fields keep their defaults; the ASSERT on Shown stops the checks before they
    // are compared.
    if (!seen.Shown) return;
    seen.OwnedByTheDialog = GetWindow(preview, GW_OWNER) == dialog;
    seen.Caption = WideToUtf8(WindowTextW(preview));
    HWND panel = GetDlgItem(preview, PreviewPanelId);
    GetClientRect(panel, &seen.Panel);
    seen.Window = WindowRectOf(preview);
    // Painting may lag behind the window's appearance. The point is the middle of the picture
    // behind its 5-pixel border: 5 + 50 and 5 + 40.
    WaitFor([&] { return PixelOf(panel, 55, 45) == kGreen; }, std::chrono::seconds(3));
    seen.Centre = PixelOf(panel, 55, 45);
    seen.Border = PixelOf(panel, 2, 2);
    PostMessageW(panel, WM_KEYDOWN, VK_ESCAPE, 0);
    // The next opening is found by the same caption, so this window must be gone first or it would
    // be taken for the new one.
    seen.ClosedByEscape = WaitGone(preview, std::chrono::seconds(5));
  };
  EXPECT_FALSE(Run([&](HWND dialog) {
    const TPane pane = TPane::Of(dialog);
    SelectInList(dialog, "small.bmp");
    // The button is enabled only for a picture that loaded, so this tells that small.bmp has
    // reached the pane before either way of opening is tried.
    WaitFor([&] { return IsWindowEnabled(pane.Button) != FALSE; });
    // Posted, because a sent click returns only when its handler is done, and the script must look
    // at the preview meanwhile.
    openAndLook(dialog, [&] { PostMessageW(pane.Button, BM_CLICK, 0, 0); }, byButton);
    openAndLook(dialog, [&] { PostMessageW(pane.PaintBox, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10)); },
                byDoubleClick);
    Press(dialog, IDCANCEL);
  }));
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  for (const TPreviewSeen* seen : {&byButton, &byDoubleClick}) {
    ASSERT_TRUE(seen->Shown);
    EXPECT_TRUE(seen->OwnedByTheDialog);
    EXPECT_EQ(seen->Caption, "ﾌﾟﾚﾋﾞｭｰ");
    // The picture plus 5 pixels on each side.
    EXPECT_EQ(seen->Panel.right, 110);
    EXPECT_EQ(seen->Panel.bottom, 90);
    const int w = seen->Window.right - seen->Window.left;
    const int h = seen->Window.bottom - seen->Window.top;
    // Centred on the primary screen, not over the dialog: a window 116 wide on a screen of 1920
    // starts at 902.
    EXPECT_EQ(seen->Window.left, (sw - w) / 2);
    EXPECT_EQ(seen->Window.top, (sh - h) / 2);
    EXPECT_EQ(seen->Centre, kGreen);
    EXPECT_EQ(seen->Border, GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(seen->ClosedByEscape);
  }
}

TEST_F(PictureDialogTest, ButtonHintGoesWithTheDialog) {
  std::string hint;
  HWND tip = nullptr;
  EXPECT_FALSE(Run([&](HWND dialog) {
    const TPane pane = TPane::Of(dialog);
    // A tooltip is a top-level window, not a child of the dialog, so it is searched for among the
    // windows of the dialog's thread.
    tip = FindThreadWindow(GetWindowThreadProcessId(dialog, nullptr), TOOLTIPS_CLASSW);
    wchar_t text[80] = {};
    TOOLINFOW tool{};
    // The size without lpReserved is accepted by common controls both before and from version 6;
    // the older ones refuse the full structure.
    tool.cbSize = offsetof(TOOLINFOW, lpReserved);
    // The tooltip finds a tool by this pair, the window containing it and its id, here the
    // button's handle.
    tool.hwnd = pane.Panel;
    tool.uId = reinterpret_cast<UINT_PTR>(pane.Button);
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    hint = WideToUtf8(text);
    Press(dialog, IDCANCEL);
  }));
  EXPECT_EQ(hint, "ﾌﾟﾚﾋﾞｭｰ");
  // IsWindow is false for a null handle too, so the check after this one means something only if a
  // tooltip was found.
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(IsWindow(tip));
}

// The pane lies right of the standard controls, and the dialog is placed like the plain open dialog.
TEST_F(PictureDialogTest, PaneBesideTheStandardControls) {
  RECT dialogRect{}, panel{}, files{};
  EXPECT_FALSE(Run([&](HWND dialog) {
    dialogRect = WindowRectOf(dialog);
    panel = WindowRectOf(FindDescendant(dialog, L"CinellePicturePanel"));
    files = WindowRectOf(FindDescendant(dialog, L"SysListView32"));
    Press(dialog, IDCANCEL);
  }));
  const int w = dialogRect.right - dialogRect.left;
  const int h = dialogRect.bottom - dialogRect.top;
  // Centred across the owner: a width of 657 gives (457 - 657) / 2 + 150 = 50, while 800 gives
  // -21, held at 0. Downwards a third of the difference is used: a height of 465 gives 80.
  EXPECT_EQ(dialogRect.left, std::max(0, (457 - w) / 2 + 150));
  EXPECT_EQ(dialogRect.top, std::max(0, (405 - h) / 3 + 100));
  EXPECT_GE(panel.left, files.right);
  EXPECT_GT(panel.right - panel.left, 100);
  EXPECT_GT(panel.bottom - panel.top, 100);
}

// Reads the template dialog's height around the step that makes room for the size grip.
class TShrinkProbe : public TVelOpenPictureDialog {
 public:
  using TVelOpenPictureDialog::TVelOpenPictureDialog;
  int Before = 0;
  int After = 0;

 protected:
  // The inherited call must stay between the two readings, as it is the step being measured.
  void DialogShown() override {
    Before = Height();
    TVelOpenPictureDialog::DialogShown();
    After = Height();
  }

 private:
  int Height() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r.bottom - r.top;
  }
};

TEST_F(PictureDialogTest, SizingShortensThePreviewArea) {
  for (bool sizing : {true, false}) {
    SCOPED_TRACE(sizing ? "ofEnableSizing" : "fixed size");
    TShrinkProbe probe(&Owner);
    probe.SetOptions(sizing ? TOpenOptions{ofHideReadOnly, ofEnableSizing} : TOpenOptions{ofHideReadOnly});
    // Run drives the fixture's own Dialog, so the probe gets a driver of its own, which cancels at
    // once.
    TDialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
    EXPECT_FALSE(probe.RunDialog());
    driver.Join();
    ASSERT_TRUE(driver.Found);
    // Shows that DialogShown ran; otherwise both heights would be 0 and the fixed-size case would
    // pass on 0 - 0.
    EXPECT_GT(probe.Before, 0);
    // With a scroll bar height of 17 the sizable dialog loses 17 - 6 = 11 pixels; the fixed one
    // keeps its height.
    EXPECT_EQ(probe.Before - probe.After, sizing ? GetSystemMetrics(SM_CYHSCROLL) - 6 : 0);
  }
}

}  // namespace
