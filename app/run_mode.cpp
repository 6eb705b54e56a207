/*
 * Turns the process's command line into the run mode and the parent window number.
 * ParseCommandLine chains the steps: the line is split into words, the word after the program name
 * picks the mode, the next one is read as a handle, and both results land in globals. Until then
 * the globals hold the standalone settings mode and 0.
 */
#include "app/run_mode.h"

TRunMode RunMode = rmConfigStandalone;
std::int32_t SaverParentWnd = 0;

namespace {
// NUL is not a blank, because it ends the line.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20 && c != '\0'; }

std::string FoldAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '\0') break;
    // Quotes may open inside a word: a"b c"d gives the single word ab cd, and a bare "" gives an
    // empty word.
    std::string word;
    while (i < line.size() && line[i] != '\0' && !IsBlank(line[i])) {
      if (line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"' && line[i] != '\0') word += line[i++];
        // An unclosed quote runs to the end of the line, where there is no quote to skip.
        if (i < line.size() && line[i] == '"') ++i;
      } else {
        word += line[i++];
      }
    }
    args.push_back(std::move(word));
  }
  return args;
}

// Writes value only on success, so a caller's default survives a failed parse.
bool TryParseHandle(std::string_view text, std::int32_t& value) {
  if (text.empty()) return false;
  if (text[0] == '$') {
    std::string_view digits = text.substr(1);
    // Eight hex digits fill 32 bits exactly, so v cannot overflow.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : digits) {
      unsigned d;
      if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
      else return false;
      v = v * 16 + d;
    }
    // The bits are kept, so $FFFFFFFF becomes -1.
    value = static_cast<std::int32_t>(v);
    return true;
  }
  bool negative = false;
  std::size_t i = 0;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // 2147483648 passes here because it is valid after a minus sign; the range check below refuses
    // it without one. Stopping this early also keeps v from overflowing on long digit runs.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

TCommandLine InterpretArguments(const std::vector<std::string>& args) {
  TCommandLine result;
  std::int32_t handle = 0;
  // A missing or unreadable handle leaves ParentWnd at 0.
  if (args.size() > 2 && TryParseHandle(args[2], handle)) result.ParentWnd = handle;
  const std::string first = args.size() > 1 ? FoldAscii(args[1]) : std::string();
  if (first == "/s" || first == "-s") {
    result.Mode = rmSaver;
  } else if (first == "/p" || first == "-p" || first == "/l" || first == "-l") {
    result.Mode = rmPreview;
  } else if (first == "/a" || first == "-a") {
    result.Mode = rmChangePassword;
  } else if (first.starts_with("/c") || first.starts_with("-c")) {
    // Only the prefix counts here, so /c:1234 matches too; the number after the colon is not read.
    result.Mode = rmConfigModal;
  } else {
    result.Mode = rmConfigStandalone;
  }
  return result;
}

void ParseCommandLine() {
  const TCommandLine parsed = InterpretArguments(SplitCommandLine(ProcessCommandLine()));
  RunMode = parsed.Mode;
  SaverParentWnd = parsed.ParentWnd;
}
