/*
 * Answers the platform questions with the ANSI calls of Windows. Where a path or the login name
 * cannot be had, the caller gets an empty string, not an exception.
 */
#include "app/platform.h"

#include <windows.h>

#include <vector>

namespace cinelle::platform {

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool SameTextI(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // CompareStringA takes int lengths, so a longer text must not reach the casts below.
  if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF) return false;
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::string ModuleFileName() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means the path was cut, so the buffer doubles and the call
    // repeats.
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string SystemDirectory() {
  char buffer[260] = {};
  const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  // When the buffer is too small, the call returns the size it needs, which fails this test and
  // gives an empty string.
  return n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string LoginName() {
  char buffer[260] = {};
  DWORD size = sizeof buffer;
  if (!GetUserNameA(buffer, &size)) return {};
  buffer[sizeof buffer - 1] = '\0';
  return std::string(buffer);
}

}  // namespace cinelle::platform
