// Tells a running saver that the console display went off, came back on or was dimmed, as the system does:
// a WM_POWERBROADCAST / PBT_POWERSETTINGCHANGE whose POWERBROADCAST_SETTING lies in the saver's own memory
// (the system writes it there; a message between processes carries only the address).
//
//   display_state off|on|dimmed
//
// The exit code is 0 when the saver's window took the message, 1 when there is no saver or it did not answer,
// 2 for a wrong call.

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring what = argv[1];
  DWORD state = 0;
  if (what == L"off") {
    state = 0;
  } else if (what == L"on") {
    state = 1;
  } else if (what == L"dimmed") {
    state = 2;
  } else {
    return 2;
  }
  const HWND saver = FindWindowW(L"Cinelle.TMainForm", nullptr);
  if (saver == nullptr) {
    std::fprintf(stderr, "no saver window\n");
    return 1;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(saver, &pid);
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return 1;
  // GUID_CONSOLE_DISPLAY_STATE and one DWORD of data.
  const GUID display{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
  std::vector<unsigned char> record(offsetof(POWERBROADCAST_SETTING, Data) + sizeof(DWORD));
  auto* setting = reinterpret_cast<POWERBROADCAST_SETTING*>(record.data());
  setting->PowerSetting = display;
  setting->DataLength = sizeof(DWORD);
  std::memcpy(record.data() + offsetof(POWERBROADCAST_SETTING, Data), &state, sizeof state);
  void* remote = VirtualAllocEx(process, nullptr, record.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  int rc = 1;
  if (remote != nullptr && WriteProcessMemory(process, remote, record.data(), record.size(), nullptr)) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(saver, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(remote),
                            SMTO_ABORTIFHUNG, 10000, &answer)) {
      rc = answer == TRUE ? 0 : 1;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return rc;
}
