#include "settings/ini_file.h"

#include <algorithm>
#include <cstring>

#include "app/platform.h"
#include "settings/ini_io.h"
#include "settings/ini_rewrite.h"

using cinelle::platform::SameTextI;

namespace {

// "%s" of the message replaced by the file name, converted for display.
std::string FileMessage(std::string_view before, const std::string& fileName, std::string_view after) {
  std::string text(before);
  text.append(cinelle::settings::AnsiToUtf8(fileName)).append(after);
  return text;
}

}  // namespace

EFOpenError::EFOpenError(const std::string& fileName)
    : EStreamError(FileMessage("ﾌｧｲﾙ ", fileName, " は開けません")), FFileName(fileName) {}

EFCreateError::EFCreateError(const std::string& fileName)
    : EStreamError(FileMessage("ﾌｧｲﾙ ", fileName, " を作成できません")), FFileName(fileName) {}

EWriteError::EWriteError() : EStreamError("ｽﾄﾘｰﾑへの書き込みｴﾗｰ") {}

EFPartlyReadError::EFPartlyReadError(const std::string& fileName)
    : EStreamError(FileMessage("ﾌｧｲﾙ ", fileName, " は一部を読み込めないため保存できません")), FFileName(fileName) {}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool TryTextToInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  if (text[i] == '$') {
    if (++i == text.size()) return false;
    std::uint64_t bits = 0;
    for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return false;
      bits = bits * 16 + static_cast<unsigned>(d);
      if (bits > 0xFFFFFFFFu) return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return true;
  }
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // -2147483648 is refused like its positive twin.
    if (magnitude > 2147483647) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::int32_t TCustomIniFile::ReadInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const {
  std::string text = ReadText(section, key, {});
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.replace(0, 2, "$");
  std::int32_t value = 0;
  return TryTextToInt(text, value) ? value : defaultValue;
}

void TCustomIniFile::WriteInt(std::string_view section, std::string_view key, std::int32_t value) {
  WriteText(section, key, std::to_string(value));
}

bool TCustomIniFile::ReadFlag(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInt(section, key, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteFlag(std::string_view section, std::string_view key, bool value) {
  WriteText(section, key, value ? "1" : "0");
}

TMemIniFile::TMemIniFile(std::string fileName)
    : TMemIniFile(std::move(fileName), cinelle::settings::SystemCodePage()) {}

TMemIniFile::TMemIniFile(std::string fileName, const cinelle::settings::TCodePage& codePage)
    : TCustomIniFile(std::move(fileName)), FCodePage(&codePage) {
  Load(codePage);
}

void TMemIniFile::Load(const cinelle::settings::TCodePage& codePage) {
  namespace S = cinelle::settings;
  std::string bytes;
  switch (S::ReadWholeFile(FileName(), bytes)) {
    case S::TReadResult::Read:
      break;
    case S::TReadResult::Missing:
      return;
    case S::TReadResult::CannotOpen:
      throw EFOpenError(FileName());
  }
  if (S::IsTorn(bytes)) S::RecoverTornFile(FileName(), bytes);
  S::TFileText text = S::DecodeFileText(std::move(bytes), codePage);
  FEncoding = text.Encoding;
  FWhole = text.Whole;
  // What follows a NUL is read on as far as it goes: a run of zeros where a crash lost a part of the file
  // leaves the sections after it readable. The store never saves such a text, so the line ends it invents there
  // are never written.
  if (!FWhole) std::replace(text.Text.begin(), text.Text.end(), '\0', '\n');
  Parse(std::move(text.Text));
}

void TMemIniFile::Parse(std::string text) {
  FPreamble.clear();
  FSections.clear();
  // The next CR and the next LF at or after pos, found with memchr and kept until passed: a settings file is
  // mostly one long list line, and scanning it byte by byte would cost more than reading it.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  auto next = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  };
  const char* nextCr = next(begin, '\r');
  const char* nextLf = next(begin, '\n');
  // For the same reason the longest line is not copied: its place stays empty until every other line is copied
  // out, and then it takes over the loaded text.
  std::string_view longest;
  std::vector<TLine>* longestLines = nullptr;
  std::size_t longestSection = 0;
  std::size_t longestLine = 0;
  const char* pos = begin;
  while (pos < end) {
    if (nextCr < pos) nextCr = next(pos, '\r');
    if (nextLf < pos) nextLf = next(pos, '\n');
    const char* lineEnd = std::min(nextCr, nextLf);
    const std::string_view line(pos, static_cast<std::size_t>(lineEnd - pos));
    TLineEnd ending = TLineEnd::None;
    if (lineEnd == end) {
      pos = end;
    } else if (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') {
      pos = lineEnd + 2;
      ending = TLineEnd::CrLf;
    } else {
      pos = lineEnd + 1;  // LF CR is two line ends: the CR ends an empty line of its own
      ending = *lineEnd == '\r' ? TLineEnd::Cr : TLineEnd::Lf;
    }

    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      FSections.push_back(TSection{std::string(line.substr(1, line.size() - 2)), ending, {}});
      continue;
    }
    std::vector<TLine>& lines = FSections.empty() ? FPreamble : FSections.back().Lines;
    if (line.size() > longest.size()) {
      if (!longest.empty()) {
        std::vector<TLine>& held = longestLines != nullptr ? *longestLines : FSections[longestSection].Lines;
        held[longestLine].Text = longest;
      }
      longest = line;
      longestLines = FSections.empty() ? &FPreamble : nullptr;
      longestSection = FSections.empty() ? 0 : FSections.size() - 1;
      longestLine = lines.size();
      lines.push_back(TLine{{}, ending});
    } else {
      lines.push_back(TLine{std::string(line), ending});
    }
  }
  if (!longest.empty()) {
    const std::size_t length = longest.size();
    text.erase(0, static_cast<std::size_t>(longest.data() - text.data()));
    text.resize(length);
    std::vector<TLine>& held = longestLines != nullptr ? *longestLines : FSections[longestSection].Lines;
    held[longestLine].Text = std::move(text);
  }
}

std::ptrdiff_t TMemIniFile::FindSection(std::string_view name) const {
  for (std::size_t i = 0; i < FSections.size(); ++i) {
    if (SameTextI(FSections[i].Name, name)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

std::ptrdiff_t TMemIniFile::FindKey(const TSection& section, std::string_view key) {
  for (std::size_t i = 0; i < section.Lines.size(); ++i) {
    const std::string& line = section.Lines[i].Text;
    if (!line.empty() && line.front() == ';') continue;  // a comment, kept but never a key
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos && SameTextI(std::string_view(line).substr(0, equals), key)) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

std::string TMemIniFile::ReadText(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const {
  const std::ptrdiff_t found = FindSection(section);
  if (found < 0) return std::string(defaultValue);
  const TSection& lines = FSections[static_cast<std::size_t>(found)];
  const std::ptrdiff_t index = FindKey(lines, key);
  if (index < 0) return std::string(defaultValue);
  // The value starts after as many bytes as the requested key has, plus the "=".
  const std::string& line = lines.Lines[static_cast<std::size_t>(index)].Text;
  const std::size_t skip = key.size() + 1;
  return skip < line.size() ? line.substr(skip) : std::string();
}

TMemIniFile::TLineEnd* TMemIniFile::LastLineEnd() {
  if (!FSections.empty()) {
    TSection& last = FSections.back();
    return last.Lines.empty() ? &last.HeaderEnd : &last.Lines.back().End;
  }
  return FPreamble.empty() ? nullptr : &FPreamble.back().End;
}

void TMemIniFile::WriteText(std::string_view section, std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append("=").append(value);
  const std::ptrdiff_t index = FindSection(section);
  if (index < 0) {
    // A section of its own at the end, laid out as the store has always written sections: the header, the
    // lines, and an empty line after them.
    if (TLineEnd* last = LastLineEnd(); last != nullptr && *last == TLineEnd::None) *last = TLineEnd::CrLf;
    FSections.push_back(TSection{std::string(section), TLineEnd::CrLf, {}});
    FSections.back().Lines.push_back(TLine{std::move(line), TLineEnd::CrLf});
    FSections.back().Lines.push_back(TLine{{}, TLineEnd::CrLf});
    return;
  }
  TSection& found = FSections[static_cast<std::size_t>(index)];
  const std::ptrdiff_t existing = FindKey(found, key);
  if (existing >= 0) {
    found.Lines[static_cast<std::size_t>(existing)].Text = std::move(line);
    return;
  }
  // A new key goes after the section's last line of content: the empty lines and comments after it set the
  // section apart from the next one, or belong to it.
  std::size_t at = found.Lines.size();
  while (at > 0 && (found.Lines[at - 1].Text.empty() || found.Lines[at - 1].Text.front() == ';')) --at;
  TLineEnd& before = at > 0 ? found.Lines[at - 1].End : found.HeaderEnd;
  if (before == TLineEnd::None) before = TLineEnd::CrLf;
  found.Lines.insert(found.Lines.begin() + static_cast<std::ptrdiff_t>(at), TLine{std::move(line), TLineEnd::CrLf});
}

std::string TMemIniFile::Text() const {
  if (!FWhole) throw EFPartlyReadError(FileName());
  auto endText = [](TLineEnd end) -> std::string_view {
    switch (end) {
      case TLineEnd::None:
        return {};
      case TLineEnd::CrLf:
        return "\r\n";
      case TLineEnd::Lf:
        return "\n";
      case TLineEnd::Cr:
        return "\r";
    }
    return {};
  };
  auto endSize = [&endText](TLineEnd end) { return endText(end).size(); };
  std::size_t size = 0;
  for (const TLine& line : FPreamble) size += line.Text.size() + endSize(line.End);
  for (const TSection& section : FSections) {
    size += section.Name.size() + 2 + endSize(section.HeaderEnd);
    for (const TLine& line : section.Lines) size += line.Text.size() + endSize(line.End);
  }
  std::string text;
  text.reserve(size);
  for (const TLine& line : FPreamble) text.append(line.Text).append(endText(line.End));
  for (const TSection& section : FSections) {
    text.append("[").append(section.Name).append("]").append(endText(section.HeaderEnd));
    for (const TLine& line : section.Lines) text.append(line.Text).append(endText(line.End));
  }
  if (FEncoding == cinelle::settings::TFileEncoding::Ansi) return text;
  std::string bytes;
  if (!cinelle::settings::EncodeFileText(text, FEncoding, *FCodePage, bytes)) throw EWriteError();
  return bytes;
}

void TMemIniFile::SaveFile() {
  switch (cinelle::settings::ReplaceWholeFile(FileName(), Text())) {
    case cinelle::settings::TWriteResult::Written:
      return;
    case cinelle::settings::TWriteResult::CannotCreate:
      throw EFCreateError(FileName());
    case cinelle::settings::TWriteResult::ShortWrite:
      throw EWriteError();
  }
}
