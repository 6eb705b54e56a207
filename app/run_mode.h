#pragma once
// The run mode and the host window, fixed once from the command line before any window exists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TRunMode : std::uint8_t {
  rmSaver = 0,
  rmPreview = 1,
  rmChangePassword = 2,
  rmConfigModal = 3,
  rmConfigStandalone = 4,
};
using enum TRunMode;

// Process-wide; written by ParseCommandLine (or a test) and read-only afterwards.
extern TRunMode RunMode;
extern std::int32_t SaverParentWnd;

struct TCommandLine {
  TRunMode Mode = rmConfigStandalone;
  std::int32_t ParentWnd = 0;
};

// Blank-separated words; a double-quoted run keeps its blanks and loses its quotes (no backslash rules).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// Decimal with an optional sign, or "$" and up to eight hex digits; anything else is nullopt-like 0.
bool TryParseHandle(std::string_view text, std::int32_t& value);
// Argument 0 is the program itself and is not looked at.
TCommandLine InterpretArguments(const std::vector<std::string>& args);

// Reads the process's command line and sets RunMode and SaverParentWnd.
void ParseCommandLine();
// The process's command line as UTF-8 (the W API on Windows).
std::string ProcessCommandLine();
