// The helper process that tries movie files, driven from this test as the saver drives it, and the saver's
// player when no helper can be started.

#include "media/trial_helper_win.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/movie_player_win.h"
#include "tests/win/support/handle_table_win.h"
#include "tests/win/support/toolkit_test_win.h"
#include "toolkit/text_win.h"

namespace {

using namespace std::chrono_literals;

std::wstring WinPath(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + path;
}

std::wstring Fixture(const std::wstring& name) {
  return WinPath(L"" CINELLE_BINARY_DIR "/test-fixtures/saver/" + name);
}

std::wstring MfFixture(const std::wstring& name) { return WinPath(L"" CINELLE_BINARY_DIR "/test-fixtures/mf/" + name); }

// The canonical trees deliver into dist/ of the sources, every other tree into its own dist/.
std::wstring SaverProgram() {
  for (const std::wstring& path : {WinPath(L"" CINELLE_BINARY_DIR "/dist/x64/Cinelle.scr"),
                                   WinPath(L"" CINELLE_SOURCE_DIR "/dist/x64/Cinelle.scr")}) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
  }
  ADD_FAILURE() << "no built Cinelle.scr";
  return {};
}

// Holds the named pipe of the fixtures open for writing, without writing: the MPEG device's open of it then
// never returns.
TFileGuard HoldPipe() {
  const std::wstring pipe = Fixture(L"fifo.mpg");
  TFileGuard held(CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(held) << "cannot hold the named pipe open";
  return held;
}

bool ProcessRunning(DWORD id) {
  const TKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
  return process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// A message-only window that keeps what the helper's reader posts to it.
class THelperTest : public ::testing::Test {
 protected:
  struct TMessage {
    UINT Kind;
    std::uintptr_t Generation;
    std::uint32_t Answer;
  };

  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &THelperTest::Receive;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CinelleTrialHelperTest";
    RegisterClassExW(&wc);
    Window.reset(
        CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(Window);
    Received.clear();
    Helper.Answers = Window.get();
    Helper.Program = SaverProgram();
  }
  void TearDown() override { Helper.Abandon(); }

  // The answer of the running helper for one file; nothing when none came within the time.
  std::optional<std::uint32_t> Ask(const std::wstring& fileName, std::chrono::milliseconds limit = 30s,
                                   std::uint32_t tries = kTryMci) {
    Received.clear();
    EXPECT_TRUE(Helper.Send(fileName, tries));
    const TMessage* ours = nullptr;
    const auto current = [&] {
      for (const TMessage& m : Received) {
        if (m.Generation == Helper.Generation()) {
          ours = &m;
          return true;
        }
      }
      return false;
    };
    if (!PumpUntil(current, limit)) return std::nullopt;
    EXPECT_NE(ours->Kind, TTrialHelper::kLostMessage);
    // A helper that ends after its answer ends by itself, with exit code 0; then it is let go, as the saver lets
    // it go (which would end it with 1 if it went on).
    LastAnswer = ours->Kind == TTrialHelper::kLastAnswerMessage;
    if (LastAnswer) {
      const TKernelHandle process(
          OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Helper.ProcessId()));
      EXPECT_TRUE(process && WaitForSingleObject(process.get(), 30000) == WAIT_OBJECT_0)
          << "a helper that said it ends went on";
      DWORD code = STILL_ACTIVE;
      if (process) GetExitCodeProcess(process.get(), &code);
      EXPECT_EQ(code, 0u) << "the helper's exit code after its last answer";
      Helper.Abandon();
    }
    return ours->Answer;
  }

  // Whether the helper stays without an answer for the file for three times (at least 3 s) what an answer for
  // an AVI took it on this machine now, its start included: an answer not there by then is not coming.
  bool NoAnswerFor(const std::wstring& fileName) {
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(Fixture(L"clip.avi")), std::optional<std::uint32_t>(0u));
    const auto answered =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    return !Ask(fileName, std::max(3 * answered, std::chrono::milliseconds(3000)));
  }

  static LRESULT CALLBACK Receive(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    if (msg == TTrialHelper::kAnswerMessage || msg == TTrialHelper::kLastAnswerMessage ||
        msg == TTrialHelper::kLostMessage) {
      Received.push_back(TMessage{msg, wParam, static_cast<std::uint32_t>(lParam)});
      return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
  }

  static inline std::vector<TMessage> Received;
  bool LastAnswer = false;
  TWindowGuard Window;
  TTrialHelper Helper;
};

// What MCI would do with each file, from one helper for all of them; only a helper that opened a file whose
// device keeps its video window in a thread of its own ends after its answer, and a new one takes the next file.
TEST_F(THelperTest, AnswersWhatTheOpenWouldDoFromOneProcess) {
  struct TCase {
    const wchar_t* Name;
    bool Opens;
  } cases[] = {
      {L"clip.avi", true},  {L"with blank.avi", true}, {L"missing.avi", false}, {L"empty.avi", false},
      {L"text.avi", false}, {L"folder.avi", false},    {L"cinepak.avi", true},  {L"sound.wav", true},
  };
  DWORD process = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Name));
    const std::optional<std::uint32_t> answer = Ask(Fixture(c.Name));
    ASSERT_TRUE(answer) << "no answer";
    if (c.Opens) {
      EXPECT_EQ(*answer, 0u);
    } else {
      EXPECT_GE(*answer, 256u) << "not an MCI error";
      EXPECT_NE(*answer, kTrialRefusedAnswer);
    }
    EXPECT_FALSE(LastAnswer);
    if (process == 0) process = Helper.ProcessId();
    EXPECT_EQ(Helper.ProcessId(), process) << "a new helper for this file";
  }
  // Wine's MPEG device keeps its video window in a thread of its own: the helper answers, ends, and the next
  // file goes to a new one. (On Windows that depends on the system's renderer; no outcome is asserted there.)
  EXPECT_EQ(Ask(Fixture(L"clip.mpg")), std::optional<std::uint32_t>(0u));
  if (RunningOnWine()) {
    EXPECT_TRUE(LastAnswer) << "the helper went on after opening the MPEG";
  }
  if (LastAnswer) {
    EXPECT_FALSE(ProcessRunning(process)) << "a helper that said it ends is still there";
  }
  EXPECT_EQ(Ask(Fixture(L"clip.avi")), std::optional<std::uint32_t>(0u));
  if (RunningOnWine()) {
    EXPECT_NE(Helper.ProcessId(), process) << "the helper that opened the MPEG took the next file";
  }
}

// Media Foundation is asked when the saver asks for it: alone, or after MCI refused the file. A file it opens
// in the helper has given its first decoded frame there (the first sound sample for sound only), and one
// helper serves them all.
TEST_F(THelperTest, TriesWithMediaFoundationWhereAsked) {
  struct TCase {
    std::wstring Name;
    std::uint32_t Tries;
    std::uint32_t Answer;
  } cases[] = {
      {MfFixture(L"h264.mp4"), kTryMci | kTryMf, kTrialMfOpenedAnswer},
      {MfFixture(L"h264.mkv"), kTryMf, kTrialMfOpenedAnswer},
      {MfFixture(L"sound.m4a"), kTryMci | kTryMf, kTrialMfOpenedAnswer},
      {MfFixture(L"text.mp4"), kTryMci | kTryMf, kTrialMfRefusedAnswer},
      {MfFixture(L"text.mp4"), kTryMf, kTrialMfRefusedAnswer},
      {Fixture(L"missing.avi"), kTryMf, kTrialMfRefusedAnswer},
      // MCI opens it: Media Foundation is not asked.
      {Fixture(L"clip.avi"), kTryMci | kTryMf, 0},
      {Fixture(L"empty.avi"), kTryMci | kTryMf, kTrialMfRefusedAnswer},
  };
  DWORD process = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.Name) + " tries " + std::to_string(c.Tries));
    const std::optional<std::uint32_t> answer = Ask(c.Name, 30s, c.Tries);
    ASSERT_TRUE(answer) << "no answer";
    EXPECT_EQ(*answer, c.Answer);
    EXPECT_FALSE(LastAnswer);
    if (process == 0) process = Helper.ProcessId();
    EXPECT_EQ(Helper.ProcessId(), process) << "a new helper for this file";
  }
  // MCI alone says nothing of Media Foundation: its error for a file it has no device for.
  const std::optional<std::uint32_t> mciAlone = Ask(MfFixture(L"h264.mp4"), 30s, kTryMci);
  ASSERT_TRUE(mciAlone);
  EXPECT_NE(*mciAlone, kTrialMfOpenedAnswer);
  EXPECT_NE(*mciAlone, kTrialMfRefusedAnswer);
}

// Handles the saver holds inheritable when a helper starts stay in the saver: a copy in a helper that hangs would
// keep, say, a file's sharing locked or a pipe from breaking. An inherited handle keeps its value and access in
// the child, which the system's handle table shows; a process started with inheritance and no list is the
// control that the table shows it here.
TEST_F(THelperTest, TheHelperInheritsOnlyItsPipeEnds) {
  // An access mask no handle of the helper's own has, so that a value and a mask alike are ours.
  constexpr DWORD kAccess = SYNCHRONIZE | EVENT_MODIFY_STATE;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  std::vector<TKernelHandle> events;
  for (int i = 0; i < 8; ++i) {
    events.emplace_back(CreateEventExW(&inherit, nullptr, 0, kAccess));
    ASSERT_TRUE(events.back());
  }
  ASSERT_EQ(Ask(Fixture(L"clip.avi")), std::optional<std::uint32_t>(0u));
  const DWORD helper = Helper.ProcessId();
  ASSERT_NE(helper, 0u);

  std::wstring command = QuoteArgument(SaverProgram()) + L" " + kTrialHelperSwitch;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  ASSERT_TRUE(CreateProcessW(SaverProgram().c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                             nullptr, &startup, &created));
  const TKernelHandle control(created.hProcess);
  const TKernelHandle controlThread(created.hThread);

  std::vector<unsigned char> buffer;
  const SYSTEM_HANDLE_INFORMATION* table = ReadHandleTable(buffer);
  TerminateProcess(control.get(), 1);
  ASSERT_NE(table, nullptr) << "the handle table cannot be read";
  const auto ours = [&](DWORD process) {
    int found = 0;
    for (ULONG i = 0; i < table->Count; ++i) {
      const SYSTEM_HANDLE_ENTRY& entry = table->Handle[i];
      if (entry.OwnerPid != process || entry.AccessMask != kAccess) continue;
      for (const TKernelHandle& event : events) {
        if (entry.HandleValue == static_cast<USHORT>(reinterpret_cast<std::uintptr_t>(event.get()))) ++found;
      }
    }
    return found;
  };
  EXPECT_EQ(ours(GetCurrentProcessId()), 8) << "the table does not show this process's own events";
  EXPECT_EQ(ours(created.dwProcessId), 8) << "a process started with every inheritable handle shows none of them";
  EXPECT_EQ(ours(helper), 0) << "the helper inherited handles besides its pipe ends";
}

// A name from the settings file travels as data: quotes, switches and trailing backslashes in it reach MCI as
// a name (which does not open), never the helper's command line.
TEST_F(THelperTest, ANameIsOnlyANameWhateverItHolds) {
  for (const std::wstring& name :
       {Fixture(L"folder.avi") + L"\\", Fixture(L"folder.avi") + L"\\\\", std::wstring(L"a\" /s \"b.avi"),
        std::wstring(L"a\\\" /c \\\"b.avi"), std::wstring(L"\""), std::wstring(L"/p 0")}) {
    SCOPED_TRACE(WideToUtf8(name));
    const std::optional<std::uint32_t> answer = Ask(name);
    ASSERT_TRUE(answer) << "no answer";
    EXPECT_GE(*answer, 256u) << "not an MCI error";
  }
  EXPECT_EQ(Ask(Fixture(L"clip.avi")), std::optional<std::uint32_t>(0u));
}

// A helper stuck in an open is ended at once when it is given up, and the next file goes to a new one.
TEST_F(THelperTest, AHelperStuckInAnOpenIsEndedAndReplaced) {
  const TFileGuard pipe = HoldPipe();
  ASSERT_TRUE(NoAnswerFor(Fixture(L"fifo.mpg"))) << "an open of a named pipe answered";
  const DWORD stuck = Helper.ProcessId();
  ASSERT_NE(stuck, 0u);
  const auto before = std::chrono::steady_clock::now();
  Helper.Abandon();
  const auto took = std::chrono::steady_clock::now() - before;
  // Abandon does not wait for the end it asked for.
  EXPECT_TRUE(PumpUntil([&] { return !ProcessRunning(stuck); }, 30s)) << "the helper given up still runs";
  // What the old helper's reader posted on its way out carries a generation nobody answers to.
  for (const TMessage& m : Received) EXPECT_NE(m.Generation, Helper.Generation());

  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(Ask(Fixture(L"clip.avi")), std::optional<std::uint32_t>(0u));
  const auto answered = std::chrono::steady_clock::now() - asked;
  EXPECT_NE(Helper.ProcessId(), stuck);
  // Giving the stuck helper up waits for nothing of it: it takes less than a new helper's start and one open.
  EXPECT_LT(took, answered) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms against "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(answered).count() << " ms";
}

// Names sent to a helper stuck in an open are never waited for, however long, though the helper reads none of
// them: a write that waited for the pipe would hold the saver's window until the helper went.
TEST_F(THelperTest, SendingToAStuckHelperNeverWaits) {
  const TFileGuard pipe = HoldPipe();
  ASSERT_TRUE(NoAnswerFor(Fixture(L"fifo.mpg"))) << "an open of a named pipe answered";
  const DWORD stuck = Helper.ProcessId();
  ASSERT_NE(stuck, 0u);
  // Far more than any pipe holds: four names of the longest length a request may have.
  const std::wstring longName = Fixture(L"") + std::wstring(32000, L'x') + L".avi";
  std::atomic<int> sent{0};
  std::thread sender([&] {
    for (int i = 0; i < 4; ++i) {
      if (Helper.Send(longName)) ++sent;
    }
  });
  const bool returned = PumpUntil([&] { return sent.load() == 4; }, 30s);
  if (returned) {
    sender.join();
  } else {
    // Left stuck in its write: the test has failed, and the thread goes with the process.
    sender.detach();
  }
  ASSERT_TRUE(returned) << "Send waited for a helper that reads nothing (" << sent.load() << " of 4 returned)";
  EXPECT_EQ(Helper.ProcessId(), stuck) << "the stuck helper was replaced instead of written to";
}

// The helper the program starts ahead is the one the first helper of that program talks to, as long as it
// runs; one that has ended by then is replaced by a new one.
TEST_F(THelperTest, AHelperStartedAheadIsTakenOverOnlyWhileItRuns) {
  const DWORD early = PrestartTrialHelper(SaverProgram());
  ASSERT_NE(early, 0u);
  EXPECT_EQ(Ask(Fixture(L"clip.avi")), std::optional<std::uint32_t>(0u));
  EXPECT_EQ(Helper.ProcessId(), early);
  Helper.Abandon();
  EXPECT_TRUE(PumpUntil([&] { return !ProcessRunning(early); }, 30s))
      << "the helper taken over is not ended with its owner";

  const DWORD ended = PrestartTrialHelper(SaverProgram());
  ASSERT_NE(ended, 0u);
  {
    const TKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ended));
    ASSERT_TRUE(process);
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 5000);
  }
  TTrialHelper later;
  later.Answers = Window.get();
  later.Program = SaverProgram();
  Received.clear();
  ASSERT_TRUE(later.Send(Fixture(L"clip.avi")));
  EXPECT_NE(later.ProcessId(), ended);
  const TMessage* answer = nullptr;
  PumpUntil(
      [&] {
        for (const TMessage& m : Received) {
          if (m.Generation == later.Generation()) answer = &m;
        }
        return answer != nullptr;
      },
      30s);
  ASSERT_NE(answer, nullptr) << "the helper started in place of the ended one did not answer";
  EXPECT_EQ(answer->Kind, TTrialHelper::kAnswerMessage);
  EXPECT_EQ(answer->Answer, 0u);
}

// Whether the process holds the given inheritable event under the same value, as a child that inherited it does:
// a copy taken from there must follow the event's own state.
bool HoldsTheEvent(HANDLE process, HANDLE event) {
  HANDLE raw = nullptr;
  if (!DuplicateHandle(process, event, GetCurrentProcess(), &raw, 0, FALSE, DUPLICATE_SAME_ACCESS)) return false;
  const TKernelHandle copy(raw);
  SetEvent(event);
  const bool set = WaitForSingleObject(copy.get(), 0) == WAIT_OBJECT_0;
  ResetEvent(event);
  return set && WaitForSingleObject(copy.get(), 0) == WAIT_TIMEOUT;
}

// The helper inherits its two pipe ends and nothing else that the saver holds inheritable at that moment (a
// library's handle, another helper's pipe end being made on another thread).
TEST_F(THelperTest, InheritsOnlyItsPipeEnds) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const TKernelHandle event(CreateEventW(&inherit, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  // The control: a child started the ordinary way, inheriting all, holds it.
  {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    std::wstring command = L"\"" + SaverProgram() + L"\" /trial-open";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &created));
    const TKernelHandle process(created.hProcess);
    const TKernelHandle thread(created.hThread);
    EXPECT_TRUE(HoldsTheEvent(process.get(), event.get())) << "an inherited handle cannot be told here";
    TerminateProcess(process.get(), 1);
  }
  EXPECT_EQ(Ask(Fixture(L"clip.avi")), std::optional<std::uint32_t>(0u));
  const TKernelHandle helper(OpenProcess(PROCESS_DUP_HANDLE, FALSE, Helper.ProcessId()));
  ASSERT_TRUE(helper);
  EXPECT_FALSE(HoldsTheEvent(helper.get(), event.get())) << "the helper inherited a handle besides its pipe ends";
}

TEST_F(THelperTest, NoProgramNoHelper) {
  Helper.Program = L"Z:\\no\\such\\program.exe";
  EXPECT_FALSE(Helper.Send(Fixture(L"clip.avi")));
  Helper.Program.clear();
  EXPECT_FALSE(Helper.Send(Fixture(L"clip.avi")));
  EXPECT_EQ(Helper.ProcessId(), 0u);
}

// Where the helper cannot be started the saver's player opens the file itself, after Open has returned.
TEST(MoviePlayerWin, AHelperThatCannotBeStartedLeavesTheFileToTheOpenHere) {
  TWindowGuard display(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
  TMoviePlayerWin media;
  media.SetDisplay(display.get());
  media.SetHelperProgram(L"Z:\\no\\such\\program.exe");
  TMoviePlayer& player = media.Player();
  std::vector<bool> outcomes;
  player.OnOpened = [&](bool opened) { outcomes.push_back(opened); };

  player.SetFileName(WideToAnsi(Fixture(L"clip.avi")));
  player.Open();
  EXPECT_TRUE(outcomes.empty()) << "an outcome from inside Open";
  ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }, 20s));
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_TRUE(player.IsOpen());
  EXPECT_EQ(player.Length(), 10);
  EXPECT_EQ(media.HelperProcessId(), 0u);

  // One no device opens is dropped as before.
  outcomes.clear();
  player.SetFileName(WideToAnsi(Fixture(L"text.avi")));
  player.Open();
  ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }, 20s));
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_FALSE(player.IsOpen());

  // A name that is not there never gets as far as an open.
  player.SetFileName(WideToAnsi(Fixture(L"missing.avi")));
  EXPECT_THROW(player.Open(), std::exception);
}

// With the helper, each file is tried there first and then opened here. One that hangs the helper costs its
// entry after the deadline, and the files after it go to a new helper, which stays for them all.
TEST(MoviePlayerWin, FilesAreTriedInTheHelperAndOpenedHere) {
  TWindowGuard display(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
  TMoviePlayerWin media;
  media.SetDisplay(display.get());
  media.SetHelperProgram(SaverProgram());
  TMoviePlayer& player = media.Player();
  std::vector<bool> outcomes;
  player.OnOpened = [&](bool opened) { outcomes.push_back(opened); };
  const TFileGuard pipe = HoldPipe();
  std::vector<DWORD> helpers;
  for (const wchar_t* name : {L"fifo.mpg", L"clip.avi", L"text.avi", L"long.avi"}) {
    SCOPED_TRACE(WideToUtf8(name));
    const std::size_t before = outcomes.size();
    player.SetFileName(WideToAnsi(Fixture(name)));
    player.Open();
    helpers.push_back(media.HelperProcessId());
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() > before; }, 30s)) << "no outcome";
  }
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(player.IsOpen());
  EXPECT_EQ(player.Length(), 50);
  EXPECT_NE(helpers[0], 0u);
  EXPECT_FALSE(ProcessRunning(helpers[0])) << "the helper stuck in the named pipe is still there";
  EXPECT_NE(helpers[1], helpers[0]);
  EXPECT_EQ(helpers[2], helpers[1]);
  EXPECT_EQ(helpers[3], helpers[1]);
}

}  // namespace
