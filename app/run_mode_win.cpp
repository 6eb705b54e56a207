/*
 * Converts the wide command line to UTF-8 in two passes, one to measure and one to write.
 */
#include <windows.h>

#include "app/run_mode.h"

std::string ProcessCommandLine() {
  const wchar_t* line = GetCommandLineW();
  const int wide = lstrlenW(line);
  if (wide == 0) return {};
  // With an explicit length the terminator is not counted in n.
  const int n = WideCharToMultiByte(CP_UTF8, 0, line, wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, wide, out.data(), n, nullptr, nullptr);
  return out;
}
