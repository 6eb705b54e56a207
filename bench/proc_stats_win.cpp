// What a running program holds of the system, read from outside: private memory, kernel handles, GDI and USER
// objects, and its windows (top-level, children and message-only). Wine 8 answers the private memory, the handle
// count and both object counts with 0, so the handles are also counted in the system's handle table and the
// windows one by one. For a soak run, where a slow leak shows as a figure that keeps growing.
//   proc_stats.exe <executable name>
// Of several processes of that name (a program and the helpers it started from its own file) the one whose
// parent is not of that name is read. Prints the count of its handles by object type, then on the last line:
//   private=<bytes> handles=<n> table_handles=<n> gdi=<n> user=<n> windows=<n>
#include <windows.h>
// After windows.h, which they build on.
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "tests/win/support/handle_table_win.h"

namespace {
struct TProcessEntry {
  DWORD Id;
  DWORD Parent;
  bool Named;
};

struct TWindowCount {
  DWORD Process;
  long Count;
};

BOOL CALLBACK CountChild(HWND window, LPARAM param) {
  auto* count = reinterpret_cast<TWindowCount*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == count->Process) ++count->Count;
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  CountChild(window, param);
  EnumChildWindows(window, CountChild, param);
  return TRUE;
}

long CountWindows(DWORD process) {
  TWindowCount count{process, 0};
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w != nullptr;
       w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) {
    CountTopLevel(w, reinterpret_cast<LPARAM>(&count));
  }
  return count.Count;
}

struct TTypeCount {
  long Count = 0;
  USHORT Sample = 0;  // one handle of the kind, to learn the kind's name from
};

// The name of the kind of object a handle of another process refers to; empty when it cannot be learnt.
std::wstring TypeName(HANDLE process, USHORT value) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)), GetCurrentProcess(), &copy, 0,
                       FALSE, DUPLICATE_SAME_ACCESS)) {
    return {};
  }
  alignas(PUBLIC_OBJECT_TYPE_INFORMATION) unsigned char buffer[1024];
  ULONG length = 0;
  std::wstring name;
  if (NtQueryObject(copy, ObjectTypeInformation, buffer, sizeof buffer, &length) >= 0) {
    const auto* info = reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION*>(buffer);
    name.assign(info->TypeName.Buffer, info->TypeName.Length / sizeof(wchar_t));
  }
  CloseHandle(copy);
  return name;
}

// The process's entries in the system's handle table, in all and by object type; -1 when the table cannot be read.
long CountTableHandles(DWORD process, std::map<int, TTypeCount>& byType) {
  std::vector<unsigned char> buffer;
  const SYSTEM_HANDLE_INFORMATION* table = ReadHandleTable(buffer);
  if (table == nullptr) return -1;
  long count = 0;
  for (ULONG i = 0; i < table->Count; ++i) {
    if (table->Handle[i].OwnerPid != process) continue;
    ++count;
    TTypeCount& kind = byType[table->Handle[i].ObjectType];
    ++kind.Count;
    kind.Sample = table->Handle[i].HandleValue;
  }
  return count;
}

DWORD FindProcess(const wchar_t* exe) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  std::vector<TProcessEntry> all;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    all.push_back(TProcessEntry{entry.th32ProcessID, entry.th32ParentProcessID, _wcsicmp(entry.szExeFile, exe) == 0});
  }
  CloseHandle(snapshot);
  for (const TProcessEntry& p : all) {
    if (!p.Named) continue;
    bool parentNamed = false;
    for (const TProcessEntry& q : all) parentNamed = parentNamed || (q.Id == p.Parent && q.Named);
    if (!parentNamed) return p.Id;
  }
  return 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: proc_stats <executable name>\n", stderr);
    return 2;
  }
  const DWORD id = FindProcess(argv[1]);
  if (id == 0) {
    std::fputs("proc_stats: no such process\n", stderr);
    return 3;
  }
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE, id);
  if (process == nullptr) {
    std::fprintf(stderr, "proc_stats: cannot open process %lu (error %lu)\n", id, GetLastError());
    return 4;
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  DWORD handles = 0;
  const bool ok = GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory) &&
                  GetProcessHandleCount(process, &handles);
  const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
  const DWORD user = GetGuiResources(process, GR_USEROBJECTS);
  std::map<int, TTypeCount> byType;
  const long tableHandles = CountTableHandles(id, byType);
  // The kinds first, on a line of their own: the figures are the last line.
  std::printf("handle types (index:count):");
  for (const auto& [type, kind] : byType) {
    std::printf(" %d:%ld", type, kind.Count);
    if (kind.Count >= 100) std::printf("(%ls)", TypeName(process, kind.Sample).c_str());
  }
  std::printf("\n");
  CloseHandle(process);
  if (!ok) {
    std::fprintf(stderr, "proc_stats: cannot read process %lu (error %lu)\n", id, GetLastError());
    return 5;
  }
  std::printf("private=%llu handles=%lu table_handles=%ld gdi=%lu user=%lu windows=%ld\n",
              static_cast<unsigned long long>(memory.PrivateUsage), handles, tableHandles, gdi, user,
              CountWindows(id));
  return 0;
}
