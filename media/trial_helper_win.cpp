#include "media/trial_helper_win.h"

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "media/avi_check.h"
#include "media/mf_trial_win.h"

// The records as the x86 build passes them to the system; on x64 their pointer-sized fields make them larger.
#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION) == 112);
static_assert(sizeof(MCI_OPEN_PARMSW) == 20);
#else
static_assert(sizeof(JOBOBJECT_EXTENDED_LIMIT_INFORMATION) == 144);
#endif

namespace {

bool ReadExact(HANDLE pipe, void* data, DWORD size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    DWORD read = 0;
    if (!ReadFile(pipe, at, size, &read, nullptr) || read == 0) return false;
    at += read;
    size -= read;
  }
  return true;
}

bool WriteExact(HANDLE pipe, const void* data, DWORD size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(pipe, at, size, &written, nullptr) || written == 0) return false;
    at += written;
    size -= written;
  }
  return true;
}

// Generations are unique in the process: a window handle can be reused by a later player, and the message of
// an earlier player's helper must not pass for one of its own.
std::uintptr_t NextGeneration() {
  static std::atomic<std::uintptr_t> last{0};
  return ++last;
}

// The longest name a request may carry: longer than any path Windows opens.
constexpr std::uint32_t kMaxNameChars = 32768;

struct TWindowSearch {
  DWORD Process;
  DWORD Thread;
  bool Found;
};

BOOL CALLBACK FindForeignThreadChild(HWND window, LPARAM search) noexcept {
  auto& find = *reinterpret_cast<TWindowSearch*>(search);
  if (GetWindowThreadProcessId(window, nullptr) != find.Thread) find.Found = true;
  return !find.Found;
}

BOOL CALLBACK FindForeignThreadWindow(HWND window, LPARAM search) noexcept {
  auto& find = *reinterpret_cast<TWindowSearch*>(search);
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  if (process != find.Process) return TRUE;
  if (thread != find.Thread) {
    find.Found = true;
  } else {
    EnumChildWindows(window, &FindForeignThreadChild, search);
  }
  return !find.Found;
}

// Whether an open device keeps a window in a thread of its own (Wine's MPEG device draws its video there).
bool DeviceWindowInAThreadOfItsOwn() {
  TWindowSearch search{GetCurrentProcessId(), GetCurrentThreadId(), false};
  EnumWindows(&FindForeignThreadWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

struct TTrialAnswer {
  std::uint32_t Answer;
  // The helper ends after this answer, without closing the device.
  std::uint32_t Leaves;
};

TTrialAnswer TryWithMf(const std::wstring& fileName) {
  return {MediaFoundationOpens(fileName) ? kTrialMfOpenedAnswer : kTrialMfRefusedAnswer, 0};
}

TTrialAnswer TryFile(const std::wstring& fileName, std::uint32_t tries) {
  if (MovieHeadersRefused(fileName)) return {kTrialRefusedAnswer, 0};
  if ((tries & kTryMci) == 0) return TryWithMf(fileName);
  // No device type: the system chooses it from the file, as the saver's own open does.
  MCI_OPEN_PARMSW open = {};
  open.lpstrElementName = fileName.c_str();
  const MCIERROR error = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
  if (error != 0) return (tries & kTryMf) != 0 ? TryWithMf(fileName) : TTrialAnswer{error, 0};
  // Closing a device whose video window lives in a thread of its own makes that window a top-level window for a
  // moment, which takes the activation from the saver (Wine's MPEG device does so), and the saver would end. The
  // helper ends instead, device and all: windows that go with their process take nothing.
  if (DeviceWindowInAThreadOfItsOwn()) return {0, 1};
  MCI_GENERIC_PARMS close = {};
  mciSendCommandW(open.wDeviceID, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
  return {0, 0};
}

// A fault that nothing handles (a damaged file's decoder, a system source) ends the helper at once, with the
// fault's code: no crash report and no debugger is started for it, whose window would take the activation from
// the saver. SEM_NOGPFAULTERRORBOX keeps Windows' own report away too, but Wine ignores the error mode and starts
// its debugger with a crash dialog; this filter runs first on both.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault) noexcept {
  TerminateProcess(GetCurrentProcess(), fault->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int RunTrialHelper() {
  SetUnhandledExceptionFilter(&EndOnFault);
  const HANDLE requests = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE answers = GetStdHandle(STD_OUTPUT_HANDLE);
  // The window system is brought up while no file waits (under Wine that loads and connects the display
  // driver, a tenth of a second): every device opens a window of its own, and the first file should not pay.
  ReleaseDC(nullptr, GetDC(nullptr));
  for (;;) {
    std::uint32_t count = 0;
    if (!ReadExact(requests, &count, sizeof count)) return 0;
    std::uint32_t tries = 0;
    if (count == 0 || count > kMaxNameChars || !ReadExact(requests, &tries, sizeof tries)) return 1;
    if (tries == 0 || (tries & ~(kTryMci | kTryMf)) != 0) return 1;
    std::wstring name(count, L'\0');
    if (!ReadExact(requests, name.data(), static_cast<DWORD>(count * sizeof(wchar_t)))) return 0;
    // For a debugger, and for the tests that must know the file reached the helper before they act.
    OutputDebugStringW((L"trial-open: " + name + L"\n").c_str());
    const TTrialAnswer answer = TryFile(name, tries);
    if (!WriteExact(answers, &answer, sizeof answer)) return 0;
    // At once, without the clean-up of an orderly exit, which the open device's threads may not survive.
    if (answer.Leaves != 0) TerminateProcess(GetCurrentProcess(), 0);
    // The devices may have left window messages behind; nobody else takes them.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

bool RunningOnWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool MovieHeadersRefused(const std::wstring& fileName) {
  const TFileGuard file(CreateFileW(fileName.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return false;
  const auto fileSize = static_cast<std::uint64_t>(size.QuadPart);
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kAviHeadBytes)), '\0');
  DWORD read = 0;
  if (!head.empty() && !ReadFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &read, nullptr)) {
    return false;
  }
  head.resize(read);
  return AviRefused(JudgeAviHeaders(head, fileSize), RunningOnWine());
}

std::wstring QuoteArgument(const std::wstring& argument) {
  // Backslashes are doubled before a double quote and at the end, and double quotes escaped.
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
    } else if (c == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
      backslashes = 0;
    } else {
      quoted.append(backslashes, L'\\');
      backslashes = 0;
    }
    if (c != L'\\') quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

TTrialHelper::~TTrialHelper() { Abandon(); }

namespace {

// A process-and-thread attribute list, freed with its guard.
class TAttributeList {
 public:
  TAttributeList() = default;
  TAttributeList(const TAttributeList&) = delete;
  TAttributeList& operator=(const TAttributeList&) = delete;
  ~TAttributeList() {
    if (FReady) DeleteProcThreadAttributeList(get());
  }
  bool Init(DWORD count) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, count, 0, &size);
    if (size == 0) return false;
    FBytes.assign(size, 0);
    FReady = InitializeProcThreadAttributeList(get(), count, 0, &size) != FALSE;
    return FReady;
  }
  LPPROC_THREAD_ATTRIBUTE_LIST get() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(FBytes.data()); }

 private:
  std::vector<unsigned char> FBytes;
  bool FReady = false;
};

// A helper process bound to its job, with the saver's ends of its pipes.
struct TTrialLaunch {
  std::wstring Program;
  TKernelHandle Job;
  TKernelHandle Process;
  DWORD ProcessId = 0;
  TKernelHandle Requests;
  TKernelHandle Answers;
};

// Into the given job, or into a new one when it is empty.
bool LaunchTrialHelper(const std::wstring& program, TKernelHandle& job, TTrialLaunch& launch) {
  if (program.empty()) return false;
  if (!job) {
    TKernelHandle made(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!made || !SetInformationJobObject(made.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      return false;
    }
    job = std::move(made);
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE raw[4] = {};
  if (!CreatePipe(&raw[0], &raw[1], &inherit, 0)) return false;
  TKernelHandle requestRead(raw[0]), requestWrite(raw[1]);
  if (!CreatePipe(&raw[2], &raw[3], &inherit, 0)) return false;
  TKernelHandle answerRead(raw[2]), answerWrite(raw[3]);
  // Only the helper's ends are inherited: a copy of our end in the helper would keep its pipe from breaking.
  SetHandleInformation(requestWrite.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(answerRead.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = requestRead.get();
  startup.StartupInfo.hStdOutput = answerWrite.get();
  // The helper inherits its two pipe ends and nothing else the saver holds inheritable at that moment.
  HANDLE inherited[2] = {requestRead.get(), answerWrite.get()};
  TAttributeList attributes;
  DWORD extended = 0;
  if (attributes.Init(1) &&
      UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                nullptr, nullptr)) {
    startup.lpAttributeList = attributes.get();
    extended = EXTENDED_STARTUPINFO_PRESENT;
  } else {
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
  }
  std::wstring command = QuoteArgument(program) + L" " + kTrialHelperSwitch;
  PROCESS_INFORMATION created{};
  // Suspended until it is in the job: not one instruction of it runs unbound. Out of a job the saver already
  // runs in where that job allows it, so that the helper can be put into ours on systems without nested jobs;
  // a job that refuses the breakaway gets the helper as its own.
  const DWORD flags = CREATE_SUSPENDED | extended;
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags | CREATE_BREAKAWAY_FROM_JOB,
                      nullptr, nullptr, &startup.StartupInfo, &created) &&
      !CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                      &startup.StartupInfo, &created)) {
    return false;
  }
  TKernelHandle process(created.hProcess);
  const TKernelHandle thread(created.hThread);
  if (!AssignProcessToJobObject(job.get(), process.get())) {
    TerminateProcess(process.get(), 1);
    return false;
  }
  ResumeThread(thread.get());
  launch.Program = program;
  launch.Process = std::move(process);
  launch.ProcessId = created.dwProcessId;
  launch.Requests = std::move(requestWrite);
  launch.Answers = std::move(answerRead);
  return true;
}

// The helper started ahead, with the job that holds it; taken by the first TTrialHelper of its program.
TTrialLaunch& Prestarted() {
  static TTrialLaunch launch;
  return launch;
}

// The helper started ahead is one of this program and still runs.
bool Takeable(const TTrialLaunch& early, const std::wstring& program) {
  return early.Process && early.Program == program && WaitForSingleObject(early.Process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace

DWORD PrestartTrialHelper(const std::wstring& program) {
  TTrialLaunch& early = Prestarted();
  if (Takeable(early, program)) return early.ProcessId;
  early = TTrialLaunch{};
  TKernelHandle job;
  if (!LaunchTrialHelper(program, job, early)) return 0;
  early.Job = std::move(job);
  return early.ProcessId;
}

bool TTrialHelper::Start() {
  TTrialLaunch launch;
  TTrialLaunch& early = Prestarted();
  if (!FJob && Takeable(early, Program)) {
    launch = std::move(early);
    FJob = std::move(launch.Job);
  } else if (!LaunchTrialHelper(Program, FJob, launch)) {
    return false;
  }

  FProcess = std::move(launch.Process);
  FProcessId = launch.ProcessId;
  FRequests = std::make_shared<TKernelHandle>(std::move(launch.Requests));
  const std::uintptr_t generation = FGeneration = NextGeneration();
  FReader = std::thread([window = Answers, generation, pipe = std::move(launch.Answers)] {
    for (;;) {
      TTrialAnswer answer{};
      if (!ReadExact(pipe.get(), &answer, sizeof answer)) {
        PostMessageW(window, kLostMessage, generation, 0);
        return;
      }
      PostMessageW(window, answer.Leaves != 0 ? kLastAnswerMessage : kAnswerMessage, generation,
                   static_cast<LPARAM>(answer.Answer));
    }
  });
  return true;
}

bool TTrialHelper::Send(const std::wstring& fileName, std::uint32_t tries) {
  if (fileName.empty() || fileName.size() > kMaxNameChars) return false;
  // The name's length and the players to try, then the name.
  auto message = std::make_shared<std::wstring>(4, L'\0');
  const std::uint32_t head[2] = {static_cast<std::uint32_t>(fileName.size()), tries};
  static_assert(sizeof head == 4 * sizeof(wchar_t));
  std::memcpy(message->data(), head, sizeof head);
  *message += fileName;
  // A helper that ended since its last answer is replaced; asking costs no wait.
  if (FProcess && WaitForSingleObject(FProcess.get(), 0) != WAIT_TIMEOUT) Abandon();
  if (!FProcess && !Start()) return false;
  // Written by a thread of its own: a helper that hangs before it reads (in its start, or in the open before)
  // leaves a long name in a full pipe, and the writer waits there instead of the window. A helper that is
  // ended breaks the pipe, and the write returns. What the write misses shows as a helper that never answers.
  try {
    std::thread([requests = FRequests, message] {
      WriteExact(requests->get(), message->data(), static_cast<DWORD>(message->size() * sizeof(wchar_t)));
    }).detach();
  } catch (const std::system_error&) {
    // No thread to write with: this helper is of no use.
    Abandon();
    return false;
  }
  return true;
}

void TTrialHelper::Abandon() noexcept {
  // Ending the helper is asked for, never waited for: a helper stuck in a driver's I/O may take its time to
  // go, and the job object ends it with the saver in any case.
  if (FProcess) TerminateProcess(FProcess.get(), 1);
  FRequests.reset();
  FProcess.reset();
  FProcessId = 0;
  // What its reader still posts is about a helper that is gone.
  FGeneration = NextGeneration();
  // The reader ends by itself once the helper's end of the answers closes with the helper.
  if (FReader.joinable()) FReader.detach();
}
