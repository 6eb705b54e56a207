// Runs the built Cinelle.scr as the saver and as a preview inside a host window of this test, and looks at
// it from outside: its window and its process.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "settings/settings_file.h"
#include "tests/win/support/saver_window_win.h"
#include "toolkit/handles_win.h"

namespace {

using namespace std::chrono_literals;

std::string WinPath(std::string unixPath) {
  for (char& c : unixPath) {
    if (c == '/') c = '\\';
  }
  return "Z:" + unixPath;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The canonical trees deliver into dist/ of the sources, every other tree into its own dist/.
std::string BuiltSaver() {
  const std::string own = WinPath(CINELLE_BINARY_DIR "/dist/x64/Cinelle.scr");
  return FileExists(own) ? own : WinPath(CINELLE_SOURCE_DIR "/dist/x64/Cinelle.scr");
}

std::string Movie(const char* name) { return WinPath(std::string(CINELLE_BINARY_DIR "/test-fixtures/saver/") + name); }

template <typename TDone>
bool PumpUntil(TDone done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

// Lets the message loop of the thread behind a window of another process come round many times: each sent message
// returns only once that loop takes messages again, so what was posted to it before has been handled, and its
// timers (the movement poll ticks every millisecond) have come due between the turns. False when it stopped
// answering (the window is gone).
bool LetItsLoopTurn(HWND window) {
  for (int turn = 0; turn < 50; ++turn) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) return false;
    // Our own loop meanwhile: the preview's host is ours, and a timer is due after a millisecond at least.
    PumpUntil([] { return false; }, std::chrono::milliseconds(2));
  }
  return true;
}

// A copy of Cinelle.scr in a folder of its own with the settings file beside it; the process it starts is
// ended at the end of the test if it is still there.
class TSaverRun {
 public:
  explicit TSaverRun(const std::string& settingsBody) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    FFolder = std::string(temp) + "cinelle-saver-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount());
    CreateDirectoryA(FFolder.c_str(), nullptr);
    FExe = FFolder + "\\Cinelle.scr";
    CopyFileA(BuiltSaver().c_str(), FExe.c_str(), FALSE);
    FIni = FFolder + "\\Cinelle.ini";
    const std::string text = "[" + SettingsSection() + "]\r\n" + settingsBody;
    TKernelHandle file(CreateFileA(FIni.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  ~TSaverRun() {
    if (FProcess && WaitForSingleObject(FProcess.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(FProcess.get(), 1);
      WaitForSingleObject(FProcess.get(), 5000);
    }
    FProcess.reset();
    DeleteFileA(FExe.c_str());
    DeleteFileA(FIni.c_str());
    RemoveDirectoryA(FFolder.c_str());
  }
  TSaverRun(const TSaverRun&) = delete;
  TSaverRun& operator=(const TSaverRun&) = delete;

  bool Start(const std::string& arguments) {
    std::wstring line = L"\"" + std::wstring(FExe.begin(), FExe.end()) + L"\" " +
                        std::wstring(arguments.begin(), arguments.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    FProcess.reset(pi.hProcess);
    FProcessId = pi.dwProcessId;
    return true;
  }
  bool Running() const { return FProcess && WaitForSingleObject(FProcess.get(), 0) == WAIT_TIMEOUT; }
  bool WaitExit(DWORD ms) const { return WaitForSingleObject(FProcess.get(), ms) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(FProcess.get(), &code);
    return code;
  }
  DWORD ProcessId() const { return FProcessId; }

  // The saver's top-level window, once it is visible.
  HWND MainWindow() const { return SaverWindowOf(FProcessId); }

 private:
  std::string FFolder, FExe, FIni;
  TKernelHandle FProcess;
  DWORD FProcessId = 0;
};

TEST(SaverWindow, CoversTheVirtualScreenOnTopAndClosesOnAKey) {
  TSaverRun run("MovieFiles=" + Movie("long.avi") + "\r\n");
  ASSERT_TRUE(run.Start("/s"));
  HWND saver = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (saver = run.MainWindow()) != nullptr; }, 30s));
  RECT r{};
  GetWindowRect(saver, &r);
  EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  const LONG_PTR style = GetWindowLongPtrW(saver, GWL_STYLE);
  EXPECT_TRUE(GetWindowLongPtrW(saver, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));

  PostMessageW(saver, WM_KEYDOWN, VK_SPACE, 0);
  ASSERT_TRUE(run.WaitExit(15000));
  EXPECT_EQ(run.ExitCode(), 0u);
}

// Any key or mouse button ends the saver, the side buttons too, and so it does when the host handle of the
// command line names no window: then it is the saver on the whole screen.
struct TEnding {
  const char* Name;
  const char* Arguments;
  UINT Message;
  WPARAM WParam;
};

class SaverEnding : public ::testing::TestWithParam<TEnding> {};

TEST_P(SaverEnding, CoversTheScreenAndEndsCleanly) {
  const TEnding& ending = GetParam();
  TSaverRun run("MovieFiles=" + Movie("long.avi") + "\r\n");
  ASSERT_TRUE(run.Start(ending.Arguments));
  HWND saver = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (saver = run.MainWindow()) != nullptr; }, 30s)) << "exit code " << run.ExitCode();
  RECT r{};
  GetWindowRect(saver, &r);
  EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_TRUE(GetWindowLongPtrW(saver, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The movie plays: its display area is shown once it has been opened and placed.
  EXPECT_TRUE(PumpUntil(
      [&] {
        const HWND display = FindWindowExW(saver, nullptr, L"Cinelle.TPanel", nullptr);
        return display != nullptr && IsWindowVisible(display);
      },
      30s));

  PostMessageW(saver, ending.Message, ending.WParam, MAKELPARAM(5, 5));
  ASSERT_TRUE(run.WaitExit(15000)) << "the saver went on";
  EXPECT_EQ(run.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Input, SaverEnding,
    ::testing::Values(TEnding{"Key", "/s", WM_KEYDOWN, VK_SPACE},
                      TEnding{"MiddleButton", "/s", WM_MBUTTONDOWN, MK_MBUTTON},
                      TEnding{"SideButton1", "/s", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1)},
                      TEnding{"SideButton2", "/s", WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2)},
                      // Wine reads a number below 0x10000 as an index into its table of windows, whichever process
                      // made them: "123" named another test's window now and then. Below 0x20 no window is indexed.
                      TEnding{"HostHandleOfNoWindow", "/s 1", WM_KEYDOWN, VK_SPACE}),
    [](const ::testing::TestParamInfo<TEnding>& param) { return std::string(param.param.Name); });

// A "Color" that is no colour stops the start-up with the error box. Its message loop delivers the movement
// poll, which (the start position not yet taken) asks the window to close under its own start-up; the process
// must still show the box and end as usual, not be torn down by the runtime.
TEST(SaverWindow, SettingsThatAreNoColourShowTheErrorBoxAndEndCleanly) {
  TSaverRun run("MovieFiles=" + Movie("long.avi") + "\r\nColor=not a colour\r\n");
  ASSERT_TRUE(run.Start("/s"));
  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = MessageBoxOf(run.ProcessId())) != nullptr || !run.Running(); }, 30s));
  ASSERT_NE(box, nullptr) << "no error box; the process ended with " << run.ExitCode();
  // The box stays until it is answered: the close the poll asks for meanwhile does not end the process under it.
  EXPECT_TRUE(LetItsLoopTurn(box)) << "the box went";
  EXPECT_TRUE(run.Running());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(run.WaitExit(15000)) << "the saver went on after the error box";
  EXPECT_EQ(run.ExitCode(), 0u);
}

TEST(SaverWindow, PreviewIsAChildOfTheHostAndEndsWithIt) {
  TSaverRun run("MovieFiles=" + Movie("long.avi") + "\r\n");
  TWindowGuard host(CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 200, 150, 152, 112, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(host);
  ASSERT_TRUE(run.Start("/p " + std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(host.get())))));
  HWND child = nullptr;
  // Visible once its start-up has run and it has taken its bounds.
  ASSERT_TRUE(PumpUntil(
      [&] { return (child = GetWindow(host.get(), GW_CHILD)) != nullptr && IsWindowVisible(child); }, 30s));
  DWORD pid = 0;
  GetWindowThreadProcessId(child, &pid);
  EXPECT_EQ(pid, run.ProcessId());
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, host.get(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 152);
  EXPECT_EQ(r.bottom, 112);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & WS_POPUP);

  // None of the ending rules act in a preview.
  PostMessageW(child, WM_KEYDOWN, VK_SPACE, 0);
  PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(child, WM_ACTIVATEAPP, FALSE, 0x12345);
  POINT p{};
  GetCursorPos(&p);
  SetCursorPos(p.x + 40, p.y + 40);
  EXPECT_TRUE(LetItsLoopTurn(child)) << "the preview's window went";
  EXPECT_TRUE(run.Running());

  DestroyWindow(host.release());
  ASSERT_TRUE(run.WaitExit(30000)) << "the preview outlived its host";
  EXPECT_EQ(run.ExitCode(), 0u);
}

// The processes the given one started that are still running.
std::vector<DWORD> ChildProcesses(DWORD parent) {
  std::vector<DWORD> children;
  const TFileGuard snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ParentProcessID == parent) children.push_back(entry.th32ProcessID);
  }
  return children;
}

bool AnyRunning(const std::vector<DWORD>& processes) {
  for (const DWORD id : processes) {
    const TKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
    if (process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) return true;
  }
  return false;
}

// What the processes of this session send with OutputDebugString while no debugger is attached to them, read as a
// debug viewer reads it: from the system's one shared buffer, handed over through its two events.
class TDebugOutput {
 public:
  TDebugOutput() {
    FBufferReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    FDataReady = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
    FMapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, L"DBWIN_BUFFER");
    if (FMapping != nullptr) FView = static_cast<const char*>(MapViewOfFile(FMapping, FILE_MAP_READ, 0, 0, kSize));
    if (FBufferReady != nullptr && FDataReady != nullptr && FView != nullptr) FListener = std::thread([this] { Listen(); });
  }
  ~TDebugOutput() {
    FStop = true;
    if (FListener.joinable()) FListener.join();
    if (FView != nullptr) UnmapViewOfFile(FView);
    for (HANDLE h : {FMapping, FDataReady, FBufferReady}) {
      if (h != nullptr) CloseHandle(h);
    }
  }
  TDebugOutput(const TDebugOutput&) = delete;
  TDebugOutput& operator=(const TDebugOutput&) = delete;

  bool Listening() const { return FListener.joinable(); }

  // Whether one of the processes sent a text holding the given one.
  bool Sent(const std::vector<DWORD>& processes, const std::string& part) {
    std::lock_guard<std::mutex> lock(FLock);
    for (const auto& [process, text] : FTexts) {
      for (const DWORD p : processes) {
        if (p == process && text.find(part) != std::string::npos) return true;
      }
    }
    return false;
  }

 private:
  static constexpr DWORD kSize = 4096;

  void Listen() {
    while (!FStop) {
      SetEvent(FBufferReady);
      if (WaitForSingleObject(FDataReady, 100) != WAIT_OBJECT_0) continue;
      DWORD process = 0;
      std::memcpy(&process, FView, sizeof process);
      const char* text = FView + sizeof process;
      std::string copy(text, strnlen(text, kSize - sizeof process));
      std::lock_guard<std::mutex> lock(FLock);
      FTexts.emplace_back(process, std::move(copy));
    }
  }

  HANDLE FBufferReady = nullptr;
  HANDLE FDataReady = nullptr;
  HANDLE FMapping = nullptr;
  const char* FView = nullptr;
  std::atomic<bool> FStop{false};
  std::mutex FLock;
  std::vector<std::pair<DWORD, std::string>> FTexts;
  std::thread FListener;
};

// A first file whose open never returns (a named pipe held open by a writer that writes nothing) is tried in a helper
// process: the saver still ends on a key while the helper tries it, the preview with its host, and the helper goes
// with them.
TEST(SaverWindow, AFileWhoseOpenNeverReturnsHoldsNothingUp) {
  TDebugOutput debugOutput;
  ASSERT_TRUE(debugOutput.Listening()) << "the system's debug output cannot be read";
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "saver");
    TSaverRun run("MovieFiles=" + Movie("fifo.mpg") + "," + Movie("long.avi") + "\r\n");
    // Held open for writing, without writing: the MPEG device's open of the pipe never returns.
    const std::string pipePath = Movie("fifo.mpg");
    const TFileGuard pipe(CreateFileA(pipePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(pipe) << "cannot hold the named pipe open";
    TWindowGuard host;
    HWND window = nullptr;
    if (preview) {
      host.reset(CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 200, 150, 152, 112, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr));
      ASSERT_TRUE(run.Start("/p " + std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(host.get())))));
      ASSERT_TRUE(PumpUntil(
          [&] { return (window = GetWindow(host.get(), GW_CHILD)) != nullptr && IsWindowVisible(window); }, 30s));
    } else {
      ASSERT_TRUE(run.Start("/s"));
      ASSERT_TRUE(PumpUntil([&] { return (window = run.MainWindow()) != nullptr; }, 30s));
    }
    // The helper says which file it was handed before it tries it: the key or the host's end comes once the pipe
    // is in the helper's hands, not while the helper started ahead still waits for a file.
    std::vector<DWORD> helpers;
    ASSERT_TRUE(PumpUntil(
        [&] {
          helpers = ChildProcesses(run.ProcessId());
          return debugOutput.Sent(helpers, "trial-open: " + Movie("fifo.mpg"));
        },
        30s))
        << "the pipe never reached a helper";
    const auto acted = std::chrono::steady_clock::now();
    if (preview) {
      DestroyWindow(host.release());
    } else {
      PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    }
    ASSERT_TRUE(run.WaitExit(30000)) << "still running after the key or the host's end";
    const auto took = std::chrono::steady_clock::now() - acted;
    // Before the helper's 10 s for the pipe could have been up: the end waited for nothing of the helper's.
    EXPECT_LT(took, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_FALSE(debugOutput.Sent(helpers, "trial-open: " + Movie("long.avi")))
        << "the pipe's trial was over before the end: the next file was tried";
    EXPECT_FALSE(AnyRunning(helpers)) << "a helper outlived the saver";
  }
}

}  // namespace
