#pragma once
// The system's table of open handles, every process's, as NtQuerySystemInformation gives it: for counting what
// a process holds of the kernel from inside it (the media tests' probe) or from outside (scripts/soak's
// proc_stats), since Wine 8 answers GetProcessHandleCount with 0.

#include <windows.h>
// After windows.h, which it builds on.
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The table in the buffer given, which grows to hold it; nullptr when it cannot be read.
inline const SYSTEM_HANDLE_INFORMATION* ReadHandleTable(std::vector<unsigned char>& buffer) {
  constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
  if (buffer.size() < (1u << 16)) buffer.resize(1u << 16);
  NTSTATUS status = kLengthMismatch;
  for (int tries = 0; tries < 8 && status == kLengthMismatch; ++tries) {
    ULONG needed = 0;
    status =
        NtQuerySystemInformation(SystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kLengthMismatch) buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
  }
  return status < 0 ? nullptr : reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
}
