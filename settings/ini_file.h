#pragma once
// The INI store: TMemIniFile loads the whole file at construction, answers every read and applies every write
// in memory, and rewrites the whole file on SaveFile. One store lives for one pass over the settings.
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
  // Throws EFOpenError when the file exists but cannot be opened.
  explicit TMemIniFile(std::string fileName);

  std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const override;
  void WriteText(std::string_view section, std::string_view key, std::string_view value) override;
  // Rewrites the whole file from memory. Throws EFCreateError or EWriteError; the store stays whole either way.
  void SaveFile() override;

  // The file text SaveFile writes.
  std::string Text() const;

 private:
  struct TSection {
    std::string Name;
    std::vector<std::string> Lines;
  };

  void Parse(std::string text);
  std::ptrdiff_t FindSection(std::string_view name) const;
  static std::ptrdiff_t FindKey(const TSection& section, std::string_view key);

  std::vector<TSection> FSections;
};
