#pragma once
// Processes the fault tests start and kill, the built saver, and whole-file reads from the Windows side.

#include <windows.h>

#include <chrono>
#include <string>

#include "tests/win/support/saver_window_win.h"
#include "toolkit/handles_win.h"

namespace faults_test {

inline std::string WinPath(std::string unixPath) {
  for (char& c : unixPath) {
    if (c == '/') c = '\\';
  }
  return "Z:" + unixPath;
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The canonical trees deliver into dist/ of the sources, every other tree into its own dist/.
inline std::string BuiltSaver() {
  const std::string own = WinPath(CINELLE_BINARY_DIR "/dist/x64/Cinelle.scr");
  return FileExists(own) ? own : WinPath(CINELLE_SOURCE_DIR "/dist/x64/Cinelle.scr");
}

// The folder of this test's executable, with a trailing backslash.
inline std::string OwnFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

inline std::string ReadWholeFile(const std::string& file, bool& ok) {
  std::string bytes;
  TKernelHandle h(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ok = h.get() != INVALID_HANDLE_VALUE;
  if (!ok) {
    h.release();
    return bytes;
  }
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

inline bool WriteWholeFile(const std::string& file, const std::string& bytes) {
  TKernelHandle h(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) {
    h.release();
    return false;
  }
  DWORD written = 0;
  return WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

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

// One started program; ended at destruction if it is still running.
class TChildProcess {
 public:
  TChildProcess() = default;
  ~TChildProcess() { Kill(); }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Start(const std::string& exe, const std::string& arguments) {
    std::string line = "\"" + exe + "\" " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Under load Wine now and then refuses a process for a moment (seen once in 200 starts of a full run); the
    // trial is about the settings file, not about starting programs.
    for (int attempt = 0;; ++attempt) {
      if (CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) break;
      FLastError = GetLastError();
      if (attempt == 4) return false;
      Sleep(200);
    }
    CloseHandle(pi.hThread);
    FProcess.reset(pi.hProcess);
    FId = pi.dwProcessId;
    return true;
  }
  bool Running() const { return FProcess && WaitForSingleObject(FProcess.get(), 0) == WAIT_TIMEOUT; }
  bool WaitExit(DWORD ms) const { return FProcess && WaitForSingleObject(FProcess.get(), ms) == WAIT_OBJECT_0; }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(FProcess.get(), &code);
    return code;
  }
  DWORD Id() const { return FId; }
  // The system's error of the last refused start.
  DWORD LastError() const { return FLastError; }
  void Kill() {
    if (Running()) {
      TerminateProcess(FProcess.get(), 1);
      WaitForSingleObject(FProcess.get(), 10000);
    }
  }

 private:
  TKernelHandle FProcess;
  DWORD FId = 0;
  DWORD FLastError = 0;
};


}  // namespace faults_test
