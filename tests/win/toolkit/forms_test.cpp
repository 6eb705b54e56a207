// Forms with real windows: creation hook, closing rules, the modal loop and its result, the application loop,
// timers and the user-interface font.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "win/support/toolkit_test_win.h"
#include "toolkit/forms_win.h"
#include "toolkit/stdctrls_win.h"

namespace {

// Ok is the default button with mrOk, Cancel the cancel button with mrCancel, so a test can end
// the modal loop by a click, Enter or Esc and tell from the result which button took effect.
class TDialog : public TForm {
 public:
  TDialog() : Ok(this), Cancel(this) {
    SetBounds(50, 50, 300, 200);
    Ok.ModalResult = mrOk;
    Ok.SetDefault(true);
    Ok.SetBounds(10, 10, 75, 25);
    Cancel.ModalResult = mrCancel;
    Cancel.SetCancel(true);
    Cancel.SetBounds(100, 10, 75, 25);
  }
  // Runs while Ok and Cancel still exist: the members are destroyed after this body and before the
  // TForm base.
  ~TDialog() override { DestroyForm(); }
  TButton Ok;
  TButton Cancel;
};

class FormsTest : public TWindowsTest {};

struct TModalCase {
  const char* Name;
  std::function<void(TDialog&)> Post;  // what the user does once the modal loop runs
  int Expected;
};

TEST_F(FormsTest, ShowModalReturnsTheModalResultAndDisablesTheOwnerMeanwhile) {
  // The Enter case posts the key to Cancel but expects mrOk: Enter acts on the default button,
  // whichever button's window receives it. Esc likewise goes to Ok and yields mrCancel.
  const TModalCase cases[] = {
      {"OK button", [](TDialog& d) { PostMessageW(d.Ok.WindowHandle(), BM_CLICK, 0, 0); }, mrOk},
      {"Cancel button", [](TDialog& d) { PostMessageW(d.Cancel.WindowHandle(), BM_CLICK, 0, 0); }, mrCancel},
      {"close box", [](TDialog& d) { PostMessageW(d.WindowHandle(), WM_CLOSE, 0, 0); }, mrCancel},
      {"Esc key", [](TDialog& d) { PostMessageW(d.Ok.WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0); }, mrCancel},
      {"Enter key", [](TDialog& d) { PostMessageW(d.Cancel.WindowHandle(), WM_KEYDOWN, VK_RETURN, 0); }, mrOk},
  };
  TForm owner;
  owner.SetBounds(0, 0, 500, 400);
  owner.Show();
  for (const TModalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDialog dialog;
    dialog.SetOwnerWindow(owner.Handle());
    // Starts as true so that the check after ShowModal also fails if OnCloseQuery never ran.
    bool ownerEnabledMeanwhile = true;
    dialog.OnCloseQuery = [&](TObject*, bool&) { ownerEnabledMeanwhile = IsWindowEnabled(owner.WindowHandle()); };
    // The window must exist before Post can address it. The posted message then waits in the
    // thread's queue until the modal loop inside ShowModal fetches it.
    dialog.HandleNeeded();
    ASSERT_EQ(GetWindow(dialog.WindowHandle(), GW_OWNER), owner.WindowHandle());
    c.Post(dialog);
    EXPECT_EQ(dialog.ShowModal(), c.Expected);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner.WindowHandle()));
    EXPECT_FALSE(dialog.Visible());
    EXPECT_FALSE(IsWindowVisible(dialog.WindowHandle()));
    EXPECT_FALSE(dialog.Modal());
  }
}

TEST_F(FormsTest, CloseQueryAndOnCloseCanKeepAModalFormOpen) {
  TDialog dialog;
  int queries = 0;
  int closes = 0;
  // False for the first query, true for the second and third.
  dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  dialog.OnClose = [&](TObject*, TCloseAction& action) {
    EXPECT_EQ(action, caHide) << "a modal form hides by default";
    if (++closes == 1) action = caNone;
  };
  dialog.HandleNeeded();
  // WM_CLOSE makes queries 1 and stops there, without OnClose. Cancel makes queries 2 and closes
  // 1, which answers caNone. Ok makes queries 3 and closes 2, where caHide stands, so ShowModal
  // returns mrOk, not the mrCancel of the refused click.
  PostMessageW(dialog.WindowHandle(), WM_CLOSE, 0, 0);           // refused by CloseQuery
  PostMessageW(dialog.Cancel.WindowHandle(), BM_CLICK, 0, 0);    // refused by OnClose
  PostMessageW(dialog.Ok.WindowHandle(), BM_CLICK, 0, 0);        // accepted
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(closes, 2);
}

TEST_F(FormsTest, ShowModalRefusesAVisibleForm) {
  TDialog dialog;
  dialog.Show();
  EXPECT_THROW(dialog.ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, CloseOfAModelessFormFollowsCloseQueryAndTheAction) {
  struct TCase {
    const char* Name;
    bool CanClose;
    TCloseAction Action;
    bool WindowLeft;
    bool VisibleLeft;
    int Destroys;
  };
  // The refused row also carries caFree, yet the window stays: without consent from OnCloseQuery,
  // OnClose is not asked and its action has no effect.
  const TCase cases[] = {
      {"default: free", true, caFree, false, false, 1},
      {"hide", true, caHide, true, false, 0},
      {"none", true, caNone, true, true, 0},
      {"refused", false, caFree, true, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form;
    int destroys = 0;
    int onClose = 0;
    form.OnDestroy = [&](TObject*) { ++destroys; };
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = c.CanClose; };
    form.OnClose = [&](TObject*, TCloseAction& action) {
      ++onClose;
      // A modeless form proposes caFree, where a modal one proposes caHide.
      EXPECT_EQ(action, caFree);
      action = c.Action;
    };
    form.Show();
    // Sent, not posted: the whole closing sequence has run when the call returns, so the checks
    // need no message loop.
    SendMessageW(form.WindowHandle(), WM_CLOSE, 0, 0);
    // caFree destroys the window and fires OnDestroy, but the form object is a local variable and
    // can still be asked.
    EXPECT_EQ(form.HandleAllocated(), c.WindowLeft);
    EXPECT_EQ(form.HandleAllocated() && IsWindowVisible(form.WindowHandle()), c.VisibleLeft);
    EXPECT_EQ(onClose, c.CanClose ? 1 : 0);
    EXPECT_EQ(destroys, c.Destroys);
  }
}

TEST_F(FormsTest, FormCreateRunsOnceAfterTheWindowExists) {
  TForm form;
  std::vector<HWND> created;
  form.OnCreate = [&](TObject*) { created.push_back(form.WindowHandle()); };
  form.HandleNeeded();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_NE(created[0], nullptr);
  EXPECT_TRUE(IsWindow(created[0]));
  // A new window for the same form is no new creation to the user's code: OnCreate must not run
  // again.
  form.RecreateWnd();
  EXPECT_EQ(created.size(), 1u);
}

TEST_F(FormsTest, AnExceptionFromFormCreateIsShownAndTheFormRemains) {
  TForm form;
  form.OnCreate = [](TObject*) { throw EInvalidOperation("作成に失敗しました"); };
  // Returns normally although OnCreate throws; the exception ends up in Errors.Shown.
  form.HandleNeeded();
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(Errors.Shown[0].Text, L"作成に失敗しました");
  Errors.Shown.clear();
  EXPECT_TRUE(IsWindow(form.WindowHandle()));
}

TEST_F(FormsTest, ApplicationRunEndsWhenTheMainFormCloses) {
  TForm main;
  int destroys = 0;
  main.OnDestroy = [&](TObject*) { ++destroys; };
  Application.SetMainForm(&main);
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&](TObject*) {
    EXPECT_TRUE(IsWindowVisible(main.WindowHandle())) << "Run shows the main form";
    // The third tick closes the main form, which frees its window and thereby ends Run. Without
    // this the test would not return.
    if (++ticks == 3) main.Close();
  });
  Application.Run();
  // The form is local to this test, so Application must not keep its address.
  Application.SetMainForm(nullptr);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(main.HandleAllocated());
  EXPECT_EQ(destroys, 1);
  EXPECT_TRUE(Application.Terminated());
}

TEST_F(FormsTest, TimerRunsOnlyWhileEnabledWithAnIntervalAndAHandler) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(10);
  // Interval and handler are both set below, which leaves the enabled flag as the one condition
  // that is missing.
  timer.SetEnabled(false);
  timer.SetOnTimer([&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    ++ticks;
  });
  // Silence is judged against a running timer of the same interval: once it has ticked three times, the one
  // under test would have ticked too, however slowly this machine delivers them.
  TTimer running;
  int runningTicks = 0;
  running.SetInterval(10);
  running.SetOnTimer([&](TObject*) { ++runningTicks; });
  running.SetEnabled(true);
  const auto threeTicksMore = [&] {
    // Counting starts at the call, so ticks delivered earlier do not shorten the wait.
    const int from = runningTicks;
    return PumpUntil([&] { return runningTicks >= from + 3; }, std::chrono::seconds(30));
  };
  ASSERT_TRUE(threeTicksMore());
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }, std::chrono::seconds(30)));
  // The timer is still enabled and still has its handler; an interval of 0 alone must silence it.
  timer.SetInterval(0);
  const int stopped = ticks;
  ASSERT_TRUE(threeTicksMore());
  EXPECT_EQ(ticks, stopped);
}

TEST_F(FormsTest, UIFontHasAPixelHeightOf12AndTheJapaneseCharacterSet) {
  TFontGuard font = CreateUIFont();
  ASSERT_TRUE(font);
  LOGFONTW info{};
  ASSERT_NE(GetObjectW(font.get(), sizeof(info), &info), 0);
  EXPECT_EQ(info.lfCharSet, SHIFTJIS_CHARSET);
  const std::wstring face = info.lfFaceName;
  EXPECT_TRUE(face == L"ＭＳ Ｐゴシック" || face == L"MS UI Gothic");
  TWindowDC screen(nullptr);
  // Text metrics describe the font selected into a device context. Declared last of the three, the
  // selection ends before the context and the font do.
  TSelectObject select(screen.get(), font.get());
  TEXTMETRICW metrics{};
  ASSERT_TRUE(GetTextMetricsW(screen.get(), &metrics));
  // The cell height less the internal leading is the character height: a cell of 15 with a leading
  // of 3 gives 12.
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 12);
}

}  // namespace
