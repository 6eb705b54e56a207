#pragma once
// The helper process that tries movie files for the saver, and the saver's end of it.
//
// The saver starts this program with kTrialHelperSwitch and talks to it through two pipes: file names in, each
// with the players to try it with, one answer per file out: 0 when MCI opened the file, kTrialRefusedAnswer when
// its AVI headers are refused, MCI's error when MCI refused it and Media Foundation was not asked, and
// kTrialMfOpenedAnswer or kTrialMfRefusedAnswer when Media Foundation was asked (alone, or after MCI refused the
// file; media/mf_trial_win.h). A system source or decoder that crashes or hangs on a damaged file then does so in
// the helper: the saver's own Media Foundation open follows only a helper that saw the file open. One helper serves the
// run, except that it ends after opening a file whose device keeps its video window in a thread of its own: closing
// such a device would take the activation from the saver. The helper is put into a job object that ends it when the
// saver's handle to the job closes, so that no helper outlives the saver, however the saver ends; that is also why
// giving a helper up only asks for its end and never waits for it. The saver's side never blocks on the helper: names
// are written by a thread of their own and answers read by another. The helper inherits its two pipe ends and nothing
// else. File names travel through the pipe, never on a command line, so a name from the settings file can never become
// a switch of the helper.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "toolkit/handles_win.h"

inline constexpr wchar_t kTrialHelperSwitch[] = L"/trial-open";
inline constexpr std::uint32_t kTrialRefusedAnswer = 0xFFFFFFFFu;
inline constexpr std::uint32_t kTrialMfOpenedAnswer = 0xFFFFFFFEu;
inline constexpr std::uint32_t kTrialMfRefusedAnswer = 0xFFFFFFFDu;

// The players a file is tried with, as flags: MCI first, then Media Foundation when MCI refuses it.
inline constexpr std::uint32_t kTryMci = 1;
inline constexpr std::uint32_t kTryMf = 2;

// The helper's body: answers the files its standard input brings until that pipe closes; returns the exit code.
int RunTrialHelper();

// True where the program runs on Wine (ntdll exports wine_get_version there).
bool RunningOnWine();

// Whether the file's AVI headers keep it from every player where the program runs. A file that cannot be read
// here is left to the player, which reports it the usual way.
bool MovieHeadersRefused(const std::wstring& fileName);

// Starts a helper for the program at once, for the first TTrialHelper of the same program to take over: the
// helper's own start then runs while the saver makes its windows, not after it asks for its first movie. A
// helper nobody takes ends with the process, and one that has ended by then is not taken. Returns its process
// id; 0 when it cannot be started.
DWORD PrestartTrialHelper(const std::wstring& program);

// One argument as the command-line parser of the started program reads it back, whatever it holds.
std::wstring QuoteArgument(const std::wstring& argument);

// The saver's end: at most one helper at a time. Answers are posted to a window as messages whose wParam is
// the helper's generation (answers of a helper that was given up carry an older one): kAnswerMessage with the
// answer in lParam, kLastAnswerMessage likewise from a helper that ends after it, kLostMessage when the helper
// ended without answering.
class TTrialHelper {
 public:
  static constexpr UINT kAnswerMessage = WM_APP + 1;
  static constexpr UINT kLostMessage = WM_APP + 2;
  static constexpr UINT kLastAnswerMessage = WM_APP + 4;

  TTrialHelper() = default;
  ~TTrialHelper();
  TTrialHelper(const TTrialHelper&) = delete;
  TTrialHelper& operator=(const TTrialHelper&) = delete;

  // This program's path; empty: no helper is ever started.
  std::wstring Program;
  // The window the answers are posted to.
  HWND Answers = nullptr;

  // Sends the file to be tried with the players of tries (kTryMci, kTryMf), starting a helper when none runs,
  // and returns without waiting for the write; false when no helper can be started.
  bool Send(const std::wstring& fileName, std::uint32_t tries = kTryMci);
  // Ends the running helper without waiting for it; the next Send starts a new one.
  void Abandon() noexcept;
  std::uintptr_t Generation() const { return FGeneration; }
  // The helper's process id; 0 when none runs.
  DWORD ProcessId() const { return FProcessId; }

 private:
  bool Start();

  TKernelHandle FJob;
  TKernelHandle FProcess;
  DWORD FProcessId = 0;
  // Write end of the helper's standard input, shared with the writes still under way.
  std::shared_ptr<TKernelHandle> FRequests;
  std::thread FReader;
  std::uintptr_t FGeneration = 0;
};
