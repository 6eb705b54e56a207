/*
 * Answers the platform questions from three process-wide variables that the test setters
 * overwrite, so a value set by one test stays in force until the next setter call. The system
 * directory is a constant.
 */
#include "app/platform.h"

#include <utility>

namespace cinelle::platform {
namespace {
unsigned gCodePage = 1252;
std::string gModule = "/opt/cinelle/Cinelle.scr";
std::string gLogin = "taro";

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool IsLeadByte(unsigned char byte) {
  // In code page 932 a byte between the two ranges, such as 0xB1, is a character on its own.
  if (gCodePage == 932) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return false;
}

// Without a locale, ASCII letters fold and every other byte must be identical.
bool SameTextI(std::string_view a, std::string_view b) {
  // Folding keeps the byte count, so texts of different length cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::string ModuleFileName() { return gModule; }
std::string LoginName() { return gLogin; }
std::string SystemDirectory() { return "C:\\windows\\system32"; }

void SetCodePageForTests(unsigned codePage) { gCodePage = codePage; }
void SetModuleFileNameForTests(std::string path) { gModule = std::move(path); }
void SetLoginNameForTests(std::string name) { gLogin = std::move(name); }

}  // namespace cinelle::platform
