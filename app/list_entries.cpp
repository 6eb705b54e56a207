#include "app/list_entries.h"

#include "app/platform.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length in bytes of the character at i: 2 for the lead byte of a double-byte character with its trail.
std::size_t CharLength(std::string_view text, std::size_t i) {
  return (cinelle::platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// Glob matching with backtracking on the last "*" only: linear for the patterns lists use.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    const std::size_t len = CharLength(name, n);
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t plen = CharLength(pattern, p);
      bool same = false;
      if (pattern[p] == '?') {
        same = true;
        p += 1;
      } else if (plen == len && len == 2) {
        same = pattern.substr(p, 2) == name.substr(n, 2);
        p += 2;
      } else if (plen == 1 && len == 1) {
        same = FoldAscii(pattern[p]) == FoldAscii(name[n]);
        p += 1;
      }
      if (same) {
        n += len;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    starN += CharLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

// The length of the text without its trailing separators. The scan runs from the start because the trail byte of
// a Shift-JIS character can be 0x5C: "表" ends in a byte that reads as a backslash on its own.
std::size_t WithoutTrailingSeparators(std::string_view path) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    if (!IsSeparator(path[i])) keep = i + CharLength(path, i);
  }
  return keep;
}

bool IsFolderEntry(std::string_view entry) { return WithoutTrailingSeparators(entry) < entry.size(); }

std::string FolderEntry(std::string_view path) {
  return std::string(path.substr(0, WithoutTrailingSeparators(path))) + "\\";
}

TNameFilter::TNameFilter(std::string_view patterns) {
  while (!patterns.empty()) {
    const std::size_t end = patterns.find(';');
    std::string_view one = patterns.substr(0, end);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (!one.empty()) FPatterns.emplace_back(one);
    if (end == std::string_view::npos) break;
    patterns.remove_prefix(end + 1);
  }
}

bool TNameFilter::Matches(std::string_view name) const {
  for (const std::string& pattern : FPatterns) {
    if (GlobMatch(pattern, name)) return true;
  }
  return false;
}

std::string_view BareName(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    if (IsSeparator(path[i]) || path[i] == ':') start = i + 1;
  }
  return path.substr(start);
}
