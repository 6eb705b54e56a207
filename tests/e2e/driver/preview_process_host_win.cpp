// Hosts a preview as the display settings do: a window of this process, and the saver started with /p and its
// handle. Under Wine nothing one process draws into a child of another process's window shows, so a preview that
// is to be seen or heard from outside needs a host of the test's own.
//   preview_process_host <saver> <stop file>   prints "shown" once the preview's window is inside the host, keeps the
//                                      host until the stop file exists (at most 120 s), then destroys it and
//                                      prints the saver's exit code once it has ended
// Exit code 1 when the saver does not start or shows no window within 30 s.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
void Pump(DWORD ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: preview_process_host <saver> <stop file>\n", stderr);
    return 2;
  }
  const HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 152, 112, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  std::wstring line = L"\"" + std::wstring(argv[1]) + L"\" /p " +
                      std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host)));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (host == nullptr ||
      !CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fputs("preview_process_host: the saver did not start\n", stderr);
    return 1;
  }
  CloseHandle(pi.hThread);
  const ULONGLONG shownBy = GetTickCount64() + 30000;
  while (GetWindow(host, GW_CHILD) == nullptr) {
    if (GetTickCount64() > shownBy || WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
      std::fputs("preview_process_host: no preview window in the host\n", stderr);
      return 1;
    }
    Pump(20);
  }
  std::puts("shown");
  std::fflush(stdout);
  const ULONGLONG stopBy = GetTickCount64() + 120000;
  while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < stopBy) Pump(50);
  DestroyWindow(host);
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  std::printf("%lu\n", static_cast<unsigned long>(code));
  CloseHandle(pi.hProcess);
  return 0;
}
