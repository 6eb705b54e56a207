// The INI store: a store loaded from any file text, put through a random sequence of reads and writes, saved and
// loaded again answers every key the sequence touched like the store in memory did, and writes the same text.
// On the way: a freshly loaded store that could read the file whole gives back its bytes unchanged, and answers
// the keys of a file without a byte-order mark as a plain line-by-line reading of the same bytes does; a read
// right after a write gives the written value back. A store that could not read the file whole never saves it.
//
// Input: the operations are taken from the end of the input (FuzzedDataProvider's numbers), the file text is
// what remains at the front, so a plain INI file followed by a few bytes is a fine seed.

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"

namespace {

struct TModelSection {
  std::string Name;
  std::vector<std::string> Lines;
};

// The file format read line by line, the plain way: CR, LF, CR LF and NUL end lines; empty lines and ";"
// comments answer nothing; "[name]" opens a section; other lines belong to the open section, if any.
std::vector<TModelSection> ModelLoad(std::string text) {
  for (char& c : text) {
    if (c == '\0') c = '\n';
  }
  std::vector<TModelSection> sections;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string line = text.substr(i, end - i);
    i = end;
    if (i < text.size()) i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    if (line.empty() || line[0] == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections.push_back({line.substr(1, line.size() - 2), {}});
    } else if (!sections.empty()) {
      sections.back().Lines.push_back(line);
    }
  }
  return sections;
}

const std::string& FilePath();

bool SameAscii(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The first matching section, in it the first line with the key before its first "=".
std::string ModelRead(const std::vector<TModelSection>& sections, const std::string& section, const std::string& key,
                      const std::string& defaultValue) {
  for (const TModelSection& s : sections) {
    if (!SameAscii(s.Name, section)) continue;
    for (const std::string& line : s.Lines) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos && SameAscii(line.substr(0, equals), key)) return line.substr(key.size() + 1);
    }
    return defaultValue;
  }
  return defaultValue;
}

std::string GetFile() {
  FILE* f = std::fopen(FilePath().c_str(), "rb");
  if (f == nullptr) return {};
  std::string bytes;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// A file in a folder of this process, on tmpfs where there is one: SaveFile syncs the file to the disk.
const std::string& FilePath() {
  static const std::string path = [] {
    std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder += "/cinelle-fuzz-ini-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) fuzz::Fail("cannot make a temporary folder");
    static const std::string kept = folder;
    std::atexit([] {
      std::remove((kept + "/Cinelle.ini").c_str());
      rmdir(kept.c_str());
    });
    return folder + "/Cinelle.ini";
  }();
  return path;
}

void PutFile(const std::string& bytes) {
  if (bytes.empty()) {
    std::remove(FilePath().c_str());  // an empty input stands for a missing file
    return;
  }
  FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    fuzz::Fail("cannot write the file");
  }
}

enum TKind : int { kReadText, kWriteText, kReadInt, kWriteInt, kReadFlag, kWriteFlag, kLastKind = kWriteFlag };

// A name is chosen after the file is loaded: one of the file's own names, one in another letter case, a new one,
// or a name the settings use.
struct TNameChoice {
  std::uint8_t How = 0;
  std::uint8_t Index = 0;
  std::string Fresh;
};

struct TOperation {
  TKind Kind = kReadText;
  TNameChoice Section;
  TNameChoice Key;
  std::string Text;
  std::int32_t Number = 0;
  bool Flag = false;
};

std::string BytesFromEnd(FuzzedDataProvider& input, std::size_t most) {
  std::string s(input.ConsumeIntegralInRange<std::size_t>(0, most), '\0');
  for (char& c : s) c = input.ConsumeIntegral<char>();
  return s;
}

TNameChoice ChoiceFromEnd(FuzzedDataProvider& input) {
  TNameChoice choice;
  choice.How = input.ConsumeIntegralInRange<std::uint8_t>(0, 3);
  choice.Index = input.ConsumeIntegral<std::uint8_t>();
  if (choice.How == 2) choice.Fresh = BytesFromEnd(input, 8);
  return choice;
}

// A line holds no line end and no NUL: such bytes in a name or value become "_".
std::string OnOneLine(std::string s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n' || c == '\0') c = '_';
  }
  return s;
}

std::string Resolve(const TNameChoice& choice, const std::vector<std::string>& fileNames,
                    const std::vector<std::string>& fixed) {
  const std::vector<std::string>& pool = fileNames.empty() || choice.How == 3 ? fixed : fileNames;
  std::string name = pool[choice.Index % pool.size()];
  if (choice.How == 1) {
    // Flip the case of some ASCII letters, chosen by the bits of Index.
    for (std::size_t i = 0; i < name.size(); ++i) {
      char& c = name[i];
      if (((choice.Index >> (i % 8)) & 1) == 0) continue;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (choice.How == 2) name = choice.Fresh;
  return OnOneLine(name);
}

// The file format has no escapes: a written line that begins with ";" reads back as a comment, and one that
// begins with "[" and ends with "]" as a section header. Such writes are left out of the sequence.
bool LineSurvives(const std::string& key, const std::string& value) {
  const std::string line = key + "=" + value;
  return line.front() != ';' && !(line.front() == '[' && line.back() == ']');
}

struct TAnswers {
  std::string Text;
  std::int32_t Int;
  bool FlagTrue;
  bool FlagFalse;
  bool operator==(const TAnswers&) const = default;
};

TAnswers Ask(const TMemIniFile& ini, const std::string& section, const std::string& key) {
  return {ini.ReadText(section, key, "\x01(default)"), ini.ReadInt(section, key, 12345),
          ini.ReadFlag(section, key, true), ini.ReadFlag(section, key, false)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<TOperation> operations(input.ConsumeIntegralInRange<std::size_t>(0, 24));
  for (TOperation& op : operations) {
    op.Kind = static_cast<TKind>(input.ConsumeIntegralInRange<int>(0, kLastKind));
    op.Section = ChoiceFromEnd(input);
    op.Key = ChoiceFromEnd(input);
    switch (op.Kind) {
      case kWriteText:
        op.Text = OnOneLine(BytesFromEnd(input, 16));
        break;
      case kReadInt:
      case kWriteInt:
        op.Number = input.ConsumeIntegral<std::int32_t>();
        break;
      case kReadFlag:
      case kWriteFlag:
        op.Flag = input.ConsumeBool();
        break;
      case kReadText:
        break;
    }
  }
  const std::string fileText = input.ConsumeRemainingBytesAsString();
  PutFile(fileText);

  auto ini = std::make_unique<TMemIniFile>(FilePath());
  const std::vector<TModelSection> model = ModelLoad(fileText);
  if (ini->Whole() && ini->Text() != fileText) {
    fuzz::Fail("the loaded store does not give back the file's bytes: \"" + fuzz::Escaped(ini->Text()) + "\"");
  }
  if (ini->Encoding() == cinelle::settings::TFileEncoding::Ansi) {
    for (const TModelSection& s : model) {
      for (const std::string& line : s.Lines) {
        if (line.find('=') == std::string::npos) continue;
        const std::string key = line.substr(0, line.find('='));
        if (ini->ReadText(s.Name, key, "\x01") != ModelRead(model, s.Name, key, "\x01")) {
          fuzz::Fail("[" + fuzz::Escaped(s.Name) + "] " + fuzz::Escaped(key) + " reads \"" +
                     fuzz::Escaped(ini->ReadText(s.Name, key, "\x01")) + "\" against the plain reading's \"" +
                     fuzz::Escaped(ModelRead(model, s.Name, key, "\x01")) + "\"");
        }
      }
    }
  }

  std::vector<std::string> sectionNames;
  std::vector<std::string> keyNames;
  std::vector<std::pair<std::string, std::string>> touched;
  for (const TModelSection& s : model) {
    sectionNames.push_back(s.Name);
    for (const std::string& line : s.Lines) {
      if (line.find('=') == std::string::npos) continue;
      keyNames.push_back(line.substr(0, line.find('=')));
      touched.emplace_back(s.Name, keyNames.back());
    }
  }
  const std::vector<std::string> fixedSections{"UserName=taro", "DefaultUser", "", "[x]", "a b"};
  const std::vector<std::string> fixedKeys{"MovieFiles", "RamdomMovie", "Color", "", "Timer", " key ", "k=v"};

  for (const TOperation& op : operations) {
    const std::string section = Resolve(op.Section, sectionNames, fixedSections);
    const std::string key = Resolve(op.Key, keyNames, fixedKeys);
    touched.emplace_back(section, key);
    // A key with "=" never finds its line again: the key of a line ends at its first "=".
    const bool findable = key.find('=') == std::string::npos;
    switch (op.Kind) {
      case kReadText:
        ini->ReadText(section, key, "");
        break;
      case kReadInt:
        ini->ReadInt(section, key, op.Number);
        break;
      case kReadFlag:
        ini->ReadFlag(section, key, op.Flag);
        break;
      case kWriteText:
        if (!LineSurvives(key, op.Text)) break;
        ini->WriteText(section, key, op.Text);
        if (findable && ini->ReadText(section, key, "\x01") != op.Text) {
          fuzz::Fail("ReadText after WriteText of [" + fuzz::Escaped(section) + "] " + fuzz::Escaped(key));
        }
        break;
      case kWriteInt:
        if (!LineSurvives(key, std::to_string(op.Number))) break;
        ini->WriteInt(section, key, op.Number);
        // The text -2147483648 is written but does not parse.
        if (findable && ini->ReadInt(section, key, 7) != (op.Number == INT32_MIN ? 7 : op.Number)) {
          fuzz::Fail("ReadInt after WriteInt of " + std::to_string(op.Number));
        }
        break;
      case kWriteFlag:
        if (!LineSurvives(key, "0")) break;
        ini->WriteFlag(section, key, op.Flag);
        if (findable && ini->ReadFlag(section, key, !op.Flag) != op.Flag) fuzz::Fail("ReadFlag after WriteFlag");
        break;
    }
  }

  if (!ini->Whole()) {
    try {
      ini->SaveFile();
      fuzz::Fail("saved a file it could not read whole");
    } catch (const EFPartlyReadError&) {
    }
    if (GetFile() != fileText) fuzz::Fail("a refused save changed the file");
    return 0;
  }
  try {
    ini->SaveFile();
  } catch (const EWriteError&) {
    // Random bytes written into a file with a byte-order mark need not be text of the code page.
    if (ini->Encoding() == cinelle::settings::TFileEncoding::Ansi) fuzz::Fail("a write error saving an ANSI file");
    if (GetFile() != fileText) fuzz::Fail("a refused save changed the file");
    return 0;
  }
  const TMemIniFile reloaded(FilePath());
  if (reloaded.Text() != ini->Text()) {
    fuzz::Fail("the reloaded store writes \"" + fuzz::Escaped(reloaded.Text()) + "\" where the saved one wrote \"" +
               fuzz::Escaped(ini->Text()) + "\"");
  }
  for (const auto& [section, key] : touched) {
    if (Ask(reloaded, section, key) != Ask(*ini, section, key)) {
      fuzz::Fail("the reloaded store answers [" + fuzz::Escaped(section) + "] " + fuzz::Escaped(key) +
                 " otherwise: \"" + fuzz::Escaped(reloaded.ReadText(section, key, "\x01")) + "\" against \"" +
                 fuzz::Escaped(ini->ReadText(section, key, "\x01")) + "\"");
    }
  }
  return 0;
}
