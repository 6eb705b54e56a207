// The command line: SplitCommandLine over any bytes, then InterpretArguments over the words.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/run_mode.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = SplitCommandLine(line);

  // Quotes only group: no word keeps one, and every word is there.
  std::string quoted;
  for (const std::string& word : args) {
    fuzz::Check(!word.empty() || line.find('"') != std::string::npos, "an empty word without quotes");
    fuzz::Check(word.find('"') == std::string::npos, "a word kept a double quote: " + fuzz::Escaped(word));
    fuzz::Check(word.find('\0') == std::string::npos, "a word holds a NUL byte");
    quoted.append(" \"").append(word).append("\"");
  }
  // Each word put between quotes and joined with blanks splits into the same words.
  fuzz::Check(SplitCommandLine(quoted) == args, "quoted words did not split back: " + fuzz::Escaped(line));

  const TCommandLine parsed = InterpretArguments(args);
  fuzz::Check(parsed.Mode >= rmSaver && parsed.Mode <= rmConfigStandalone, "mode out of range");
  fuzz::Check(args.size() > 2 || parsed.ParentWnd == 0, "a host handle without a third word");
  std::int32_t handle = 0;
  if (args.size() > 2 && TryParseHandle(args[2], handle)) {
    fuzz::Check(parsed.ParentWnd == handle, "the host handle is not the third word's number");
  }

  // Switches are case-insensitive, and the program's own name is never looked at.
  if (!args.empty()) {
    std::vector<std::string> other = args;
    other[0] = "elsewhere";
    if (other.size() > 1) other[1] = Upper(other[1]);
    const TCommandLine again = InterpretArguments(other);
    fuzz::Check(again.Mode == parsed.Mode && again.ParentWnd == parsed.ParentWnd,
                "the switch's letter case or the program name changed the result: " + fuzz::Escaped(line));
  }
  return 0;
}
