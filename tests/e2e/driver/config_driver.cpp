// Works the settings dialog of Cinelle.scr from outside, the way a user would: it finds the dialog and its
// controls by class and caption, looks at them through window messages and the screen, and presses them with
// posted clicks and keys. The end-to-end scripts prepare the settings file, run one scenario and read the file
// afterwards.
//
//   config_driver defaults <scr>                 no file: the defaults are shown; OK
//   config_driver close ok|cancel|esc|closebox <scr>
//                                                 check "ミュート再生", then end the dialog that way
//   config_driver enabling <scr>                  the stored edge cases of the enabling rules, then OK
//   config_driver order ok|cancel|reset <scr>     the order-change dialog on a list of four movies, then OK
//   config_driver modal ok|cancel|esc|closebox <scr>
//                                                 "/c" from a foreground window of the driver's own
//   config_driver add <movie> <picture> <scr>     adds the movie twice and the picture once through the real
//                                                 open dialogs, then OK
//   config_driver colour <scr>                    OK in the real colour dialog, then Cancel in the settings dialog
//   config_driver layout <scr>                   prints the place and caption width of every control, closes
//   config_driver show-page 0|1                   switches a running settings dialog to a page (screenshots)
//
// <scr> is a Windows path. The exit code is 0 when every check held, 1 otherwise, 2 for a wrong call.

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

int gFailures = 0;
DWORD gProcessId = 0;  // the process of the dialog; 0: any

std::string Narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), n, nullptr, nullptr);
  return result;
}

void Check(bool condition, const std::wstring& what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAIL", Narrow(what).c_str());
  std::fflush(stdout);
  if (!condition) ++gFailures;
}

[[noreturn]] void Abort(const std::wstring& what) {
  std::printf("FAIL: %s\n", Narrow(what).c_str());
  std::fflush(stdout);
  ExitProcess(1);
}

// Handles this thread's messages for a while: a window of ours may own the dialog, and the dialog's process
// then waits for our answers.
void Pump(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(end - now) <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now < 20 ? end - now : 20, QS_ALLINPUT);
  }
}

bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 15000) {
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    if (static_cast<LONG>(end - GetTickCount()) <= 0) return false;
    Pump(20);
  }
  return true;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return text;
}

LRESULT Ask(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<LRESULT>(result);
}

// A visible top-level window of the dialog's process with the class.
HWND FindTopLevel(const std::wstring& className) {
  struct TSearch {
    const std::wstring* Class;
    HWND Found = nullptr;
  } search{&className};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if ((gProcessId == 0 || process == gProcessId) && IsWindowVisible(window) && ClassOf(window) == *s->Class) {
          s->Found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The descendants of a window with the class (and the caption, when one is given), in creation order.
std::vector<HWND> Find(HWND parent, const std::wstring& className, const std::wstring& caption = L"") {
  struct TSearch {
    const std::wstring* Class;
    const std::wstring* Caption;
    std::vector<HWND> Found;
  } search{&className, &caption, {}};
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(data);
        if (ClassOf(window) == *s->Class && (s->Caption->empty() || TextOf(window) == *s->Caption)) {
          s->Found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND One(HWND parent, const std::wstring& className, const std::wstring& caption, std::size_t index = 0) {
  const std::vector<HWND> found = Find(parent, className, caption);
  if (found.size() <= index) Abort(L"no " + className + L" \"" + caption + L"\"");
  return found[index];
}

const wchar_t* const kButton = L"Cinelle.TButton";
const wchar_t* const kCheck = L"Cinelle.TCheckBox";
const wchar_t* const kRadio = L"Cinelle.TRadioButton";
const wchar_t* const kList = L"Cinelle.TListBox";
const wchar_t* const kLabel = L"Cinelle.TLabel";
const wchar_t* const kTrackBar = L"Cinelle.TVelTrackBar";
const wchar_t* const kNumber = L"Cinelle.TVelUpDownEdit";
const wchar_t* const kDialog = L"Cinelle.TConfigForm";

bool Checked(HWND box) { return Ask(box, BM_GETCHECK) == BST_CHECKED; }
bool Enabled(HWND window) { return IsWindowEnabled(window) != FALSE; }
void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void CheckState(HWND dialog, const wchar_t* cls, const std::wstring& caption, bool checked, bool enabled,
                std::size_t index = 0) {
  const HWND box = One(dialog, cls, caption, index);
  Check(Checked(box) == checked, caption + (checked ? L" checked" : L" unchecked"));
  Check(Enabled(box) == enabled, caption + (enabled ? L" enabled" : L" disabled"));
}

void ClickAndWait(HWND button, const std::function<bool()>& done, const std::wstring& what) {
  Click(button);
  Check(WaitFor(done, 5000), what);
}

PROCESS_INFORMATION Launch(const std::wstring& scr, const std::wstring& arguments) {
  std::wstring command = L"\"" + scr + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    Abort(L"cannot start " + command);
  }
  gProcessId = process.dwProcessId;
  return process;
}

HWND WaitForDialog() {
  HWND dialog = nullptr;
  if (!WaitFor([&] { return (dialog = FindTopLevel(kDialog)) != nullptr; }, 30000)) Abort(L"no settings dialog");
  Pump(300);  // let it finish painting and take the activation
  return dialog;
}

void WaitForExit(PROCESS_INFORMATION& process) {
  const bool ended = WaitFor([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 20000);
  Check(ended, L"the program ended with the dialog");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void ShowPage(HWND dialog, int page) {
  const HWND tabs = One(dialog, L"Cinelle.TPageControl", L"");
  const HWND useImage = One(dialog, kCheck, L"背景に画像を利用する");
  const auto shown = [&] { return (IsWindowVisible(useImage) != FALSE) == (page == 1); };
  if (shown()) return;
  // The arrow keys on the tabs move to the neighbouring page, as they do for a user.
  const WPARAM key = page == 1 ? VK_RIGHT : VK_LEFT;
  PostMessageW(tabs, WM_KEYDOWN, key, 0);
  PostMessageW(tabs, WM_KEYUP, key, 0);
  if (!WaitFor(shown, 5000)) Abort(L"the dialog did not switch to page " + std::to_wstring(page));
  Pump(300);
}

COLORREF ScreenPixel(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ReleaseDC(nullptr, screen);
  return colour;
}

void EndDialog(HWND dialog, const std::wstring& way) {
  if (way == L"ok") {
    Click(One(dialog, kButton, L"OK"));
  } else if (way == L"cancel") {
    Click(One(dialog, kButton, L"キャンセル"));
  } else if (way == L"esc") {
    const HWND target = One(dialog, kCheck, L"ミュート再生");
    PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(target, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
  } else if (way == L"closebox") {
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    Abort(L"unknown way " + way);
  }
}

void Defaults(const std::wstring& scr) {
  PROCESS_INFORMATION process = Launch(scr, L"");
  const HWND dialog = WaitForDialog();
  Check(GetWindow(dialog, GW_OWNER) == nullptr, L"no owner without /c");
  const std::vector<HWND> lists = Find(dialog, kList);
  Check(lists.size() == 2 && Ask(lists[0], LB_GETCOUNT) == 0 && Ask(lists[1], LB_GETCOUNT) == 0, L"both lists empty");
  CheckState(dialog, kRadio, L"記録サイズを元に指定", true, true);
  CheckState(dialog, kRadio, L"画面サイズを元に指定", false, true);
  const std::vector<HWND> bars = Find(dialog, kTrackBar);
  Check(bars.size() == 2, L"two sliders");
  Check(Ask(bars.at(0), TBM_GETPOS) == 100 && Enabled(bars.at(0)), L"size slider at 100, enabled");
  Check(Ask(bars.at(1), TBM_GETPOS) == 100 && !Enabled(bars.at(1)), L"screen slider at 100, disabled");
  const std::vector<HWND> percents = Find(dialog, kLabel, L"100%");
  Check(percents.size() == 2 && Enabled(percents.at(0)) && !Enabled(percents.at(1)), L"labels 100%");
  CheckState(dialog, kRadio, L"中央に表示", true, false);
  CheckState(dialog, kRadio, L"映像の切り替わり時", true, false);
  const HWND number = One(dialog, kNumber, L"");
  Check(TextOf(number) == L"60" && !Enabled(number), L"interval 60, disabled");
  CheckState(dialog, kCheck, L"背景に画像を利用する", false, true);
  Check(!Enabled(lists[1]), L"picture list disabled");
  for (const wchar_t* caption : {L"追加", L"順変更", L"削除"}) {
    Check(!Enabled(One(dialog, kButton, caption, 1)), std::wstring(L"picture ") + caption + L" disabled");
  }
  Check(Enabled(One(dialog, kButton, L"追加", 0)), L"movie 追加 enabled");
  Check(!Enabled(One(dialog, kButton, L"順変更", 0)) && !Enabled(One(dialog, kButton, L"削除", 0)),
        L"movie 順変更 and 削除 disabled");
  CheckState(dialog, kCheck, L"再生時はランダム順に行う", false, false);
  Check(Enabled(One(dialog, kButton, L"変更")), L"colour button enabled");
  ShowPage(dialog, 1);
  Check(ScreenPixel(One(dialog, L"Cinelle.TPanel", L"")) == RGB(0, 0, 0), L"black colour swatch");
  ShowPage(dialog, 0);

  // The about dialog, in front of the settings dialog until its OK.
  Click(One(dialog, kButton, L"バージョン情報"));
  HWND about = nullptr;
  if (!WaitFor([&] { return (about = FindTopLevel(L"Cinelle.TVersionForm")) != nullptr; })) Abort(L"no about dialog");
  Pump(300);
  Check(GetWindow(about, GW_OWNER) == dialog && !Enabled(dialog), L"the about dialog is modal over the settings");
  Check(Find(about, kLabel, L"Cinelle").size() == 1 && Find(about, kLabel, L"Version 2.6.1").size() == 1,
        L"the about dialog names the program and its version");
  Check(Find(about, kLabel, L"support@cinelle.example").size() == 1, L"the about dialog shows the mail link");
  Click(One(about, kButton, L"OK"));
  Check(WaitFor([&] { return Enabled(dialog); }, 5000), L"the about dialog closed");
  EndDialog(dialog, L"ok");
  WaitForExit(process);
}

void Close(const std::wstring& way, const std::wstring& scr) {
  PROCESS_INFORMATION process = Launch(scr, L"");
  const HWND dialog = WaitForDialog();
  const HWND mute = One(dialog, kCheck, L"ミュート再生");
  ClickAndWait(mute, [&] { return Checked(mute); }, L"ミュート再生 checked by a click");
  EndDialog(dialog, way);
  WaitForExit(process);
}

void Enabling(const std::wstring& scr) {
  PROCESS_INFORMATION process = Launch(scr, L"");
  const HWND dialog = WaitForDialog();
  // One movie, stored as random: delete only; the random box keeps its check while disabled.
  Check(Enabled(One(dialog, kButton, L"削除", 0)), L"movie 削除 enabled with one movie");
  Check(!Enabled(One(dialog, kButton, L"順変更", 0)), L"movie 順変更 disabled with one movie");
  CheckState(dialog, kCheck, L"再生時はランダム順に行う", true, false);
  // A stored rate of 1000 is held at the slider's maximum.
  const std::vector<HWND> bars = Find(dialog, kTrackBar);
  Check(Ask(bars.at(0), TBM_GETPOS) == 400, L"size slider at 400");
  Check(Find(dialog, kLabel, L"400%").size() == 1, L"label 400%");
  // The timer stored without pictures: chosen but disabled, with the interval and its label.
  CheckState(dialog, kRadio, L"一定時間経過時", true, false);
  const HWND number = One(dialog, kNumber, L"");
  const HWND seconds = One(dialog, kLabel, L"秒毎");
  Check(!Enabled(number) && !Enabled(seconds), L"interval and 秒毎 disabled");
  ShowPage(dialog, 1);
  const HWND useImage = One(dialog, kCheck, L"背景に画像を利用する");
  ClickAndWait(useImage, [&] { return Checked(useImage); }, L"背景に画像を利用する checked by a click");
  CheckState(dialog, kRadio, L"一定時間経過時", true, true);
  Check(Enabled(number) && Enabled(seconds), L"interval and 秒毎 enabled with pictures");
  ShowPage(dialog, 0);
  // Random size: both sliders off; screen size: only the second pair on.
  const std::vector<HWND> percents = {One(dialog, kLabel, L"400%"), One(dialog, kLabel, L"100%")};
  ClickAndWait(One(dialog, kRadio, L"再生サイズをランダムに指定"), [&] { return !Enabled(bars.at(0)); },
               L"random size disables the size slider");
  Check(!Enabled(bars.at(1)) && !Enabled(percents[0]) && !Enabled(percents[1]), L"and every slider and label");
  ClickAndWait(One(dialog, kRadio, L"画面サイズを元に指定"), [&] { return Enabled(bars.at(1)); },
               L"screen size enables the screen slider");
  Check(!Enabled(bars.at(0)) && !Enabled(percents[0]) && Enabled(percents[1]), L"and its label only");
  // A key on the slider moves it; its label follows.
  PostMessageW(bars.at(1), WM_KEYDOWN, VK_LEFT, 0);
  PostMessageW(bars.at(1), WM_KEYUP, VK_LEFT, 0);
  Check(WaitFor([&] { return TextOf(percents[1]) == L"99%"; }, 5000), L"the label follows the slider to 99%");
  EndDialog(dialog, L"ok");
  WaitForExit(process);
}

void Order(const std::wstring& way, const std::wstring& scr) {
  PROCESS_INFORMATION process = Launch(scr, L"");
  const HWND dialog = WaitForDialog();
  Click(One(dialog, kButton, L"順変更", 0));
  HWND order = nullptr;
  if (!WaitFor([&] { return (order = FindTopLevel(L"Cinelle.TDualListDlg")) != nullptr; })) {
    Abort(L"no order-change dialog");
  }
  Pump(300);
  Check(GetWindow(order, GW_OWNER) == dialog, L"the order-change dialog is owned by the settings dialog");
  Check(!Enabled(dialog), L"the settings dialog is disabled meanwhile");
  const std::vector<HWND> lists = Find(order, kList);
  const HWND src = lists.at(0);
  const HWND dst = lists.at(1);
  Check(Ask(src, LB_GETCOUNT) == 4 && Ask(dst, LB_GETCOUNT) == 0, L"four entries on the left");
  const HWND include = One(order, L"Cinelle.TSpeedButton", L">");
  Ask(src, LB_SETSEL, TRUE, 2);
  ClickAndWait(include, [&] { return Ask(dst, LB_GETCOUNT) == 1; }, L"> moved the third entry");
  Ask(src, LB_SETSEL, FALSE, -1);
  Ask(src, LB_SETSEL, TRUE, 0);
  ClickAndWait(include, [&] { return Ask(dst, LB_GETCOUNT) == 2; }, L"> moved the first entry");
  const HWND reset = One(order, kButton, L"初期化");
  Check(Enabled(reset), L"初期化 enabled after a move");
  if (way == L"reset") {
    ClickAndWait(reset, [&] { return Ask(src, LB_GETCOUNT) == 4 && Ask(dst, LB_GETCOUNT) == 0; },
                 L"初期化 brings every entry back");
    Check(!Enabled(reset), L"初期化 disabled again");
    Click(One(order, kButton, L"OK"));
  } else if (way == L"ok") {
    Click(One(order, kButton, L"OK"));
  } else if (way == L"cancel") {
    Click(One(order, kButton, L"キャンセル"));
  } else {
    Abort(L"unknown way " + way);
  }
  Check(WaitFor([&] { return !IsWindow(order) || !IsWindowVisible(order); }), L"the order-change dialog closed");
  Check(WaitFor([&] { return Enabled(dialog); }, 5000), L"the settings dialog is enabled again");
  EndDialog(dialog, L"ok");
  WaitForExit(process);
}

// The system dialog (file or colour) that the settings dialog opened: a top-level dialog of its process.
HWND WaitForSystemDialog(HWND settings) {
  HWND dialog = nullptr;
  if (!WaitFor([&] { return (dialog = FindTopLevel(L"#32770")) != nullptr; })) Abort(L"no system dialog");
  Pump(500);
  Check(!Enabled(settings), L"the settings dialog is disabled under the system dialog");
  HWND top = dialog;
  while (GetWindow(top, GW_OWNER) && GetWindow(top, GW_OWNER) != settings) top = GetWindow(top, GW_OWNER);
  Check(GetWindow(top, GW_OWNER) == settings, L"the system dialog stays in front of the settings dialog");
  return dialog;
}

void PressOk(HWND dialog) {
  const HWND ok = GetDlgItem(dialog, IDOK);
  if (!ok) Abort(L"the system dialog has no OK button");
  Click(ok);
  Check(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }), L"the system dialog closed");
}

// Types a full path into an open dialog's file name box and confirms it.
void OpenThroughDialog(HWND settings, HWND button, const std::wstring& file) {
  Click(button);
  const HWND dialog = WaitForSystemDialog(settings);
  HWND name = GetDlgItem(dialog, 0x47C);  // cmb13, the explorer-style name box
  if (!name) name = GetDlgItem(dialog, 0x480);  // edt1 of the old style
  if (!name) Abort(L"the open dialog has no file name box");
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()), SMTO_ABORTIFHUNG, 5000, &ignored);
  PressOk(dialog);
  Check(WaitFor([&] { return Enabled(settings); }, 5000), L"the settings dialog is enabled again");
}

void Add(const std::wstring& movie, const std::wstring& picture, const std::wstring& scr) {
  PROCESS_INFORMATION process = Launch(scr, L"");
  const HWND dialog = WaitForDialog();
  const std::vector<HWND> lists = Find(dialog, kList);
  const HWND addMovie = One(dialog, kButton, L"追加", 0);
  OpenThroughDialog(dialog, addMovie, movie);
  Check(WaitFor([&] { return Ask(lists.at(0), LB_GETCOUNT) == 1; }, 5000), L"the movie was added");
  OpenThroughDialog(dialog, addMovie, movie);
  Check(WaitFor([&] { return Ask(lists.at(0), LB_GETCOUNT) == 2; }, 5000), L"the same movie was added again");
  Check(Enabled(One(dialog, kButton, L"順変更", 0)), L"順変更 enabled with two movies");
  ShowPage(dialog, 1);
  const HWND useImage = One(dialog, kCheck, L"背景に画像を利用する");
  ClickAndWait(useImage, [&] { return Checked(useImage); }, L"背景に画像を利用する checked");
  OpenThroughDialog(dialog, One(dialog, kButton, L"追加", 1), picture);
  Check(WaitFor([&] { return Ask(lists.at(1), LB_GETCOUNT) == 1; }, 5000), L"the picture was added");
  Check(Enabled(One(dialog, kButton, L"削除", 1)), L"picture 削除 enabled");
  EndDialog(dialog, L"ok");
  WaitForExit(process);
}

void Colour(const std::wstring& scr) {
  PROCESS_INFORMATION process = Launch(scr, L"");
  const HWND dialog = WaitForDialog();
  ShowPage(dialog, 1);
  Click(One(dialog, kButton, L"変更"));
  PressOk(WaitForSystemDialog(dialog));
  Check(WaitFor([&] { return Enabled(dialog); }, 5000), L"the settings dialog is enabled again");
  EndDialog(dialog, L"cancel");
  WaitForExit(process);
}

LRESULT CALLBACK CallerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, msg, wParam, lParam);
}

void Modal(const std::wstring& way, const std::wstring& scr) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CallerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CinelleTestCaller";
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassW(&wc);
  const HWND caller = CreateWindowExW(0, wc.lpszClassName, L"caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50,
                                      700, 560, nullptr, nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(caller);
  Pump(300);
  Check(GetForegroundWindow() == caller, L"the caller is in the foreground");
  PROCESS_INFORMATION process = Launch(scr, L"/c");
  const HWND dialog = WaitForDialog();
  Check(GetWindow(dialog, GW_OWNER) == caller, L"the caller owns the dialog");
  Check(!Enabled(caller), L"the caller is disabled while the dialog is open");
  RECT owner{};
  RECT rect{};
  GetWindowRect(caller, &owner);
  GetWindowRect(dialog, &rect);
  const long width = rect.right - rect.left;
  const long height = rect.bottom - rect.top;
  Check(rect.left == owner.left + (owner.right - owner.left - width) / 2 &&
            rect.top == owner.top + (owner.bottom - owner.top - height) / 2,
        L"the dialog is centred over the caller");
  EndDialog(dialog, way);
  WaitForExit(process);
  Check(WaitFor([&] { return Enabled(caller); }, 5000), L"the caller is enabled again");
  DestroyWindow(caller);
}

// Every control of the settings dialog as a line: class, place in its parent's client area, caption. A script
// compares the lines of runs at different DPIs. (Caption widths need the dialog's fonts, which belong to its
// process: the Windows tests measure those.)
void Layout(const std::wstring& scr) {
  PROCESS_INFORMATION process = Launch(scr, L"/c");
  const HWND dialog = WaitForDialog();
  // The controls are made while the dialog comes up: measure once their number stays put.
  std::size_t count = 0;
  const bool settled = WaitFor([&] {
    std::size_t now = 0;
    EnumChildWindows(dialog, [](HWND, LPARAM n) -> BOOL { return ++*reinterpret_cast<std::size_t*>(n), TRUE; },
                     reinterpret_cast<LPARAM>(&now));
    const bool same = now > 0 && now == count;
    count = now;
    Pump(500);
    return same;
  });
  Check(settled, L"the dialog's controls are all there");
  RECT client{};
  GetClientRect(dialog, &client);
  std::printf("client\t%ld\t%ld\n", client.right, client.bottom);
  EnumChildWindows(
      dialog,
      [](HWND window, LPARAM) -> BOOL {
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
        std::printf("control\t%s\t%ld\t%ld\t%ld\t%ld\t%s\n", Narrow(ClassOf(window)).c_str(), rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, Narrow(TextOf(window)).c_str());
        return TRUE;
      },
      0);
  std::fflush(stdout);
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  WaitForExit(process);
}

int Usage() {
  std::printf("usage: config_driver defaults|enabling|colour <scr> | close|modal ok|cancel|esc|closebox <scr> | "
              "order ok|cancel|reset <scr> | add <movie> <picture> <scr> | layout <scr> | show-page 0|1\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  // Places of another process's windows in real pixels, whatever the scale.
  SetProcessDPIAware();
  const std::wstring command = argv[1];
  if (command == L"defaults" && argc == 3) {
    Defaults(argv[2]);
  } else if (command == L"enabling" && argc == 3) {
    Enabling(argv[2]);
  } else if (command == L"close" && argc == 4) {
    Close(argv[2], argv[3]);
  } else if (command == L"order" && argc == 4) {
    Order(argv[2], argv[3]);
  } else if (command == L"modal" && argc == 4) {
    Modal(argv[2], argv[3]);
  } else if (command == L"add" && argc == 5) {
    Add(argv[2], argv[3], argv[4]);
  } else if (command == L"colour" && argc == 3) {
    Colour(argv[2]);
  } else if (command == L"layout" && argc == 3) {
    Layout(argv[2]);
  } else if (command == L"show-page" && argc == 3) {
    ShowPage(WaitForDialog(), _wtoi(argv[2]));
  } else {
    return Usage();
  }
  std::printf("%d failure(s)\n", gFailures);
  return gFailures == 0 ? 0 : 1;
}
