#pragma once
// The INI store: TMemIniFile loads the whole file at construction, answers every read and applies every write
// in memory, and rewrites the whole file on SaveFile. One store lives for one pass over the settings.
//
// The file is shared by every user of the machine, each in a section of their own, and people edit it by hand.
// So the store keeps every line as it read it (comments, blank lines, lines before the first section, other
// users' sections, each with its own line end) and changes only the lines its writes set: a save rewrites the
// whole file, but every byte the pass did not write comes back unchanged. Lines the store adds end with CR LF.
// A file with a byte-order mark is saved in its own encoding (settings/ini_text.h); a file the store cannot
// keep whole is read as far as it goes and never saved (EFPartlyReadError).
//
// All texts (file name, sections, keys, values) are bytes of the ANSI code page, passed through unchanged.
//
// Failures are exceptions derived from std::runtime_error whose what() is the system's message in UTF-8, ready to
// be shown through the W APIs: the file name in it has been converted from the ANSI code page (AnsiToUtf8 of
// settings/ini_io.h); FileName() keeps the name's ANSI bytes as given.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/ini_text.h"

class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "ﾌｧｲﾙ %s は開けません": the file exists but cannot be opened (for instance held open without sharing).
class EFOpenError : public EStreamError {
 public:
  explicit EFOpenError(const std::string& fileName);
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};

// "ﾌｧｲﾙ %s を作成できません": the file cannot be created or replaced; the file and the store are unchanged.
class EFCreateError : public EStreamError {
 public:
  explicit EFCreateError(const std::string& fileName);
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};

// "ｽﾄﾘｰﾑへの書き込みｴﾗｰ": fewer bytes were stored than the text holds; the previous file is kept whole.
class EWriteError : public EStreamError {
 public:
  EWriteError();
};

// "ﾌｧｲﾙ %s は一部を読み込めないため保存できません": the file holds what the store cannot keep whole (a NUL byte,
// broken UTF-16 or UTF-8, characters the ANSI code page lacks); saving would destroy what could not be read, so
// the file is left as it is.
class EFPartlyReadError : public EStreamError {
 public:
  explicit EFPartlyReadError(const std::string& fileName);
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};

// The integer text rule of the store: blanks (0x20) in front, then "$" and 1 or more hexadecimal digits taken
// as a 32-bit pattern, or an optional sign and 1 or more decimal digits from -2147483647 to 2147483647; nothing
// else anywhere. ReadInt applies it after turning a leading "0x" into "$"; colour texts and the numeric edit
// apply it as it is.
bool TryTextToInt(std::string_view text, std::int32_t& value);

class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return FFileName; }

  virtual std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const = 0;
  virtual void WriteText(std::string_view section, std::string_view key, std::string_view value) = 0;
  // A value that is no number by TryTextToInt (after "0x" of a text longer than two bytes became "$") gives
  // defaultValue.
  virtual std::int32_t ReadInt(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
  virtual void WriteInt(std::string_view section, std::string_view key, std::int32_t value);
  // ReadInt with 1 or 0 as default; true when the number is not 0.
  virtual bool ReadFlag(std::string_view section, std::string_view key, bool defaultValue) const;
  virtual void WriteFlag(std::string_view section, std::string_view key, bool value);
  virtual void SaveFile() = 0;

 private:
  std::string FFileName;
};

class TMemIniFile final : public TCustomIniFile {
 public:
  // Loads the file; a missing file (or a folder under the name, or an empty name) gives an empty store.
  // Throws EFOpenError when the file exists but cannot be opened. A file a rewrite in place left torn is
  // restored from its copy first (settings/ini_rewrite.h).
  explicit TMemIniFile(std::string fileName);
  // The same with a code page of the caller's for files with a byte-order mark; it must outlive the store.
  TMemIniFile(std::string fileName, const cinelle::settings::TCodePage& codePage);

  std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const override;
  void WriteText(std::string_view section, std::string_view key, std::string_view value) override;
  // Rewrites the whole file from memory. Throws EFPartlyReadError (the file is not touched), EFCreateError or
  // EWriteError; the store stays whole either way. EWriteError also when a written text does not convert to
  // the encoding of a file with a byte-order mark.
  void SaveFile() override;

  // False when the file could not be read whole: SaveFile then refuses.
  bool Whole() const { return FWhole; }
  cinelle::settings::TFileEncoding Encoding() const { return FEncoding; }

  // The file text SaveFile writes; throws as SaveFile does before it writes.
  std::string Text() const;

 private:
  enum class TLineEnd : std::uint8_t { None, CrLf, Lf, Cr };
  struct TLine {
    std::string Text;
    TLineEnd End = TLineEnd::CrLf;
  };
  struct TSection {
    std::string Name;
    TLineEnd HeaderEnd = TLineEnd::CrLf;
    std::vector<TLine> Lines;
  };

  void Load(const cinelle::settings::TCodePage& codePage);
  void Parse(std::string text);
  std::ptrdiff_t FindSection(std::string_view name) const;
  static std::ptrdiff_t FindKey(const TSection& section, std::string_view key);
  // The line end of the file's last line, which gets one before anything is added after it.
  TLineEnd* LastLineEnd();

  const cinelle::settings::TCodePage* FCodePage;
  cinelle::settings::TFileEncoding FEncoding = cinelle::settings::TFileEncoding::Ansi;
  bool FWhole = true;
  std::vector<TLine> FPreamble;  // the lines before the first section header
  std::vector<TSection> FSections;
};
