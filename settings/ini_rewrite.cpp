#include "settings/ini_rewrite.h"

#include <cctype>
#include <cstdio>

namespace cinelle::settings {
namespace {

// Steps 3 and 4 over a file whose first byte is the NUL already.
bool WriteBehindMark(TOpenSettingsFile& file, std::string_view bytes) {
  if (bytes.empty()) return file.SetSize(0) && file.Flush();
  return file.WriteAt(1, bytes.substr(1)) && file.SetSize(bytes.size()) && file.Flush() &&
         file.WriteAt(0, bytes.substr(0, 1)) && file.Flush();
}

}  // namespace

std::string CopyNameFor(std::string_view fullPath) {
  // 64-bit FNV-1a.
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : fullPath) {
    hash ^= static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    hash *= 0x100000001B3u;
  }
  const std::size_t slash = fullPath.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? fullPath : fullPath.substr(slash + 1);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(name) + "." + hex + ".old";
}

TWriteResult RewriteInPlace(TOpenSettingsFile& file, TCopyPlace& copy, std::string_view bytes) {
  std::string old;
  if (!file.ReadAll(old)) return TWriteResult::CannotCreate;
  // A file torn by an earlier save that was cut off has its copy already; its own bytes are no old text.
  if (!IsTorn(old) && !copy.Write(old)) return TWriteResult::CannotCreate;
  if (!file.WriteAt(0, std::string_view("\0", 1)) || !file.Flush() || !WriteBehindMark(file, bytes)) {
    if (!IsTorn(old) && WriteBehindMark(file, old)) copy.Remove();
    return TWriteResult::ShortWrite;
  }
  copy.Remove();
  return TWriteResult::Written;
}

void RestoreTornFile(TOpenSettingsFile* file, TCopyPlace& copy, std::string& bytes) {
  if (file != nullptr) {
    std::string now;
    if (file->ReadAll(now)) {
      bytes = std::move(now);
      if (!IsTorn(bytes)) return;
    }
  }
  std::string saved;
  if (!copy.Read(saved)) return;
  bytes = std::move(saved);
  if (file != nullptr && WriteBehindMark(*file, bytes)) copy.Remove();
}

}  // namespace cinelle::settings
