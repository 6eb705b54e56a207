// The settings file is shared by every user and edited by hand: a save by one user changes the lines of that
// user's pass and no other byte, in every encoding the store reads; a file it cannot read whole is never
// rewritten; a rewrite in place (a folder that refuses new files) is read as the old or the new text whole,
// whenever it is cut off.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "settings/ini_io.h"
#include "settings/ini_rewrite.h"
#include "settings/ini_text.h"
#include "tests/unit/settings/temp_files.h"

namespace {

using settings_test::ReadBytes;
using settings_test::TempDir;
using settings_test::WriteBytes;
using namespace std::string_literals;
namespace S = cinelle::settings;

constexpr char kTaro[] = "UserName=taro";

// UTF-16 bytes with the mark, written out unit by unit (no code of the store's).
std::string Utf16(std::u16string_view units, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// ISO 8859-1: a code page that lacks most characters, to show what the store does with one it cannot convert.
class TLatin1 final : public S::TCodePage {
 public:
  bool ToWide(std::string_view ansi, std::u16string& out) const override {
    out.assign(ansi.begin(), ansi.end());
    for (char16_t& unit : out) unit &= 0xFF;
    return true;
  }
  bool FromWide(std::u16string_view wide, std::string& out) const override {
    out.clear();
    bool exact = true;
    for (const char16_t unit : wide) {
      exact = exact && unit < 0x100;
      out += unit < 0x100 ? static_cast<char>(unit) : '?';
    }
    return exact;
  }
};

// The pass of this table: taro's saver writes one key that exists and one that does not.
struct KeepCase {
  const char* name;
  std::string before;
  std::string after;
  const char* read = "a.avi";  // taro's MovieFiles before the pass
};

class IniKeep : public testing::TestWithParam<KeepCase> {};

TEST_P(IniKeep, ASaveChangesOnlyTheLinesOfItsPass) {
  const KeepCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, c.before);
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadText(kTaro, "MovieFiles", "<default>"), c.read);
  ini.WriteText(kTaro, "MovieFiles", "b.avi");
  ini.WriteText(kTaro, "PrevMovie", "x");
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), c.after);
  // Saved again by another pass that writes nothing, nothing moves.
  TMemIniFile again(file);
  again.SaveFile();
  EXPECT_EQ(ReadBytes(file), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniKeep,
    testing::Values(
        KeepCase{
            "Utf8Mark", "\xEF\xBB\xBF[UserName=taro]\r\nMovieFiles=a.avi\r\n\r\n[UserName=hanako]\r\nColor=1\r\n",
            "\xEF\xBB\xBF[UserName=taro]\r\nMovieFiles=b.avi\r\nPrevMovie=x\r\n\r\n[UserName=hanako]\r\nColor=1\r\n"},
        KeepCase{"Utf8MarkWithJapanese", "\xEF\xBB\xBF; \xE6\x97\xA5\xE6\x9C\xAC\n[UserName=taro]\nMovieFiles=a.avi\n",
                 "\xEF\xBB\xBF; \xE6\x97\xA5\xE6\x9C\xAC\n[UserName=taro]\nMovieFiles=b.avi\nPrevMovie=x\r\n"},
        KeepCase{"Utf16Le", Utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\n; \u65E5\u672C\r\n", false),
                 Utf16(u"[UserName=taro]\r\nMovieFiles=b.avi\r\nPrevMovie=x\r\n; \u65E5\u672C\r\n", false)},
        KeepCase{
            "Utf16Be",
            Utf16(u"[UserName=hanako]\r\nMovieFiles=\u00E9t\u00E9.avi\r\n[UserName=taro]\r\nMovieFiles=a.avi", true),
            Utf16(u"[UserName=hanako]\r\nMovieFiles=\u00E9t\u00E9.avi\r\n[UserName=taro]\r\nMovieFiles=b.avi\r\n"
                  u"PrevMovie=x\r\n",
                  true)},
        KeepCase{
            "PreambleAndComments",
            "; Settings of every user\r\nwritten by hand\r\n\r\n[UserName=taro]\r\n; my movies\r\nMovieFiles=a.avi\r\n"
            ";PrevMovie=old\r\n",
            "; Settings of every user\r\nwritten by hand\r\n\r\n[UserName=taro]\r\n; my movies\r\nMovieFiles=b.avi\r\n"
            "PrevMovie=x\r\n;PrevMovie=old\r\n"},
        KeepCase{
            "OtherUserFirstWithLfAndNoLastLineEnd",
            "[UserName=hanako]\nMovieFiles=h.avi\n ;odd=1\n\n[UserName=taro]\nMovieFiles=a.avi",
            "[UserName=hanako]\nMovieFiles=h.avi\n ;odd=1\n\n[UserName=taro]\nMovieFiles=b.avi\r\nPrevMovie=x\r\n"},
        KeepCase{
            "OtherUserLast",
            "[UserName=taro]\r\nMovieFiles=a.avi\r\n\r\n[UserName=hanako]\r\nMovieFiles=h.avi\r\nColor=clRed\r\n\r\n",
            "[UserName=taro]\r\nMovieFiles=b.avi\r\nPrevMovie=x\r\n\r\n[UserName=hanako]\r\nMovieFiles=h.avi\r\n"
            "Color=clRed\r\n\r\n"},
        KeepCase{"OwnSectionMissing", "[UserName=hanako]\rMovieFiles=h.avi\r",
                 "[UserName=hanako]\rMovieFiles=h.avi\r[UserName=taro]\r\nMovieFiles=b.avi\r\nPrevMovie=x\r\n\r\n",
                 "<default>"}),
    [](const testing::TestParamInfo<KeepCase>& param) { return std::string(param.param.name); });

// Files the store cannot keep whole: what can be read is read (the saver starts with it), and no save touches
// the file.
struct PartCase {
  const char* name;
  std::string bytes;
  const char* section;
  const char* key;
  const char* value;  // as read
};

class IniPartlyRead : public testing::TestWithParam<PartCase> {};

TEST_P(IniPartlyRead, ReadsWhatItCanAndNeverSaves) {
  const PartCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, c.bytes);
  TMemIniFile ini(file);
  EXPECT_FALSE(ini.Whole());
  EXPECT_EQ(ini.ReadText(c.section, c.key, "<default>"), c.value);
  ini.WriteText(kTaro, "PrevMovie", "x");
  try {
    ini.SaveFile();
    ADD_FAILURE() << "saved over a file it could not read whole";
  } catch (const EFPartlyReadError& e) {
    EXPECT_EQ(e.what(), "ﾌｧｲﾙ " + file + " は一部を読み込めないため保存できません");
    EXPECT_EQ(e.FileName(), file);
  }
  EXPECT_THROW(static_cast<void>(ini.Text()), EFPartlyReadError);
  EXPECT_EQ(ReadBytes(file), c.bytes);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniPartlyRead,
    testing::Values(
        PartCase{"NulInTheMiddle",
                 "[UserName=taro]\r\nMovieFiles=a.avi\r\nTi\0mer=5\r\n[UserName=hanako]\r\nMovieFiles=h.avi\r\n"s,
                 "UserName=hanako", "MovieFiles", "h.avi"},
        PartCase{"TornTail", "[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevMov" + std::string(64, '\0'), kTaro,
                 "MovieFiles", "a.avi"},
        // A file that begins with NUL is what an unfinished rewrite in place leaves; with no copy to restore,
        // the rest is still read.
        PartCase{"TornHeadWithoutCopy", std::string(16, '\0') + "\r\n[UserName=taro]\r\nMovieFiles=a.avi\r\n", kTaro,
                 "MovieFiles", "a.avi"},
        PartCase{"Utf16OddByteCount", Utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\n", false) + "\x41", kTaro,
                 "MovieFiles", "a.avi"},
        PartCase{"Utf16NulUnit", Utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\n;\0\r\n"s, true), kTaro, "MovieFiles",
                 "a.avi"},
        // The native code page is UTF-8, which has no form for a lone surrogate.
        PartCase{"Utf16LoneSurrogate", Utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevImage=\xD800.bmp\r\n", false),
                 kTaro, "MovieFiles", "a.avi"},
        PartCase{"Utf8MarkOverAnsiBytes",
                 "\xEF\xBB\xBF[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevImage=\x83\x65.bmp\r\n", kTaro, "MovieFiles",
                 "a.avi"},
        PartCase{"Utf8MarkOverlongSlash", "\xEF\xBB\xBF[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevImage=C:\xC0\xAF\r\n",
                 kTaro, "MovieFiles", "a.avi"}),
    [](const testing::TestParamInfo<PartCase>& param) { return std::string(param.param.name); });

TEST(IniCodePage, Utf16TextIsReadAndWrittenThroughTheAnsiCodePage) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  const TLatin1 latin1;
  WriteBytes(file, Utf16(u"[UserName=taro]\r\nMovieFiles=caf\u00E9.avi\r\n", false));
  {
    TMemIniFile ini(file, latin1);
    EXPECT_TRUE(ini.Whole());
    EXPECT_EQ(ini.Encoding(), S::TFileEncoding::Utf16Le);
    EXPECT_EQ(ini.ReadText(kTaro, "MovieFiles", ""), "caf\xE9.avi");
    ini.WriteText(kTaro, "PrevImage", "\xE0.bmp");
    ini.SaveFile();
  }
  EXPECT_EQ(ReadBytes(file), Utf16(u"[UserName=taro]\r\nMovieFiles=caf\u00E9.avi\r\nPrevImage=\u00E0.bmp\r\n", false));

  // A character the code page lacks cannot be kept: the file is read, never saved.
  const std::string japanese = Utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\n; \u65E5\u672C\r\n", true);
  WriteBytes(file, japanese);
  TMemIniFile lacking(file, latin1);
  EXPECT_FALSE(lacking.Whole());
  EXPECT_EQ(lacking.ReadText(kTaro, "MovieFiles", ""), "a.avi");
  EXPECT_THROW(lacking.SaveFile(), EFPartlyReadError);
  EXPECT_EQ(ReadBytes(file), japanese);
}

TEST(IniCodePage, AWrittenTextTheFileEncodingCannotHoldIsAWriteErrorAndTouchesNothing) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  const std::string before = Utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\n", false);
  WriteBytes(file, before);
  TMemIniFile ini(file);  // the native code page, UTF-8: a lone 0xFF byte is no text of it
  ini.WriteText(kTaro, "PrevMovie", "\xFF");
  EXPECT_THROW(ini.SaveFile(), EWriteError);
  EXPECT_EQ(ReadBytes(file), before);
  // The same store saves once the text fits again.
  ini.WriteText(kTaro, "PrevMovie", "ok");
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), Utf16(u"[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevMovie=ok\r\n", false));
}

// ---- Rewriting in place

// A folder that refuses new files beside the settings file, and a local application data folder of the test's.
class IniInPlace : public testing::Test {
 protected:
  void SetUp() override {
    setenv("LOCALAPPDATA", FLocal.File("Local").c_str(), 1);
    S::SetFolderRefusesNewFilesForTests(true);
    WriteBytes(FFile, kOld);
  }
  void TearDown() override {
    S::SetFolderRefusesNewFilesForTests(false);
    S::SetWriteLimitForTests(std::nullopt);
    unsetenv("LOCALAPPDATA");
  }
  bool CopyExists() const { return std::filesystem::exists(S::CopyFileNameFor(FFile)); }

  static constexpr char kOld[] =
      "; shared\r\n[UserName=taro]\r\nMovieFiles=a.avi\r\n\r\n[UserName=hanako]\r\nColor=1\r\n";
  static constexpr char kNew[] =
      "; shared\r\n[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevMovie=C:\\movies\\a long name.avi\r\n\r\n"
      "[UserName=hanako]\r\nColor=1\r\n";
  TempDir FDir;
  TempDir FLocal;
  const std::string FFile = FDir.File("Cinelle.ini");
};

TEST_F(IniInPlace, RewritesTheFileAndKeepsNoCopyAfterwards) {
  TMemIniFile ini(FFile);
  ini.WriteText(kTaro, "PrevMovie", "C:\\movies\\a long name.avi");
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(FFile), kNew);
  EXPECT_EQ(FDir.Names(), std::vector<std::string>{"Cinelle.ini"});
  EXPECT_FALSE(CopyExists());
  // A shorter text leaves nothing of the longer one behind.
  TMemIniFile shorter(FFile);
  shorter.WriteText(kTaro, "PrevMovie", "x");
  shorter.SaveFile();
  EXPECT_EQ(ReadBytes(FFile),
            "; shared\r\n[UserName=taro]\r\nMovieFiles=a.avi\r\nPrevMovie=x\r\n\r\n"
            "[UserName=hanako]\r\nColor=1\r\n");
}

TEST_F(IniInPlace, NoPlaceForTheCopyRefusesTheSaveAndTouchesNothing) {
  WriteBytes(FLocal.File("Local"), "a file where the folder should be");
  TMemIniFile ini(FFile);
  ini.WriteText(kTaro, "PrevMovie", "x");
  EXPECT_THROW(ini.SaveFile(), EFCreateError);
  EXPECT_EQ(ReadBytes(FFile), kOld);
}

TEST_F(IniInPlace, AFailedWriteLeavesATornFileThatTheNextLoadRestores) {
  TMemIniFile ini(FFile);
  ini.WriteText(kTaro, "PrevMovie", "C:\\movies\\a long name.avi");
  S::SetWriteLimitForTests(5);
  EXPECT_THROW(ini.SaveFile(), EWriteError);
  S::SetWriteLimitForTests(std::nullopt);
  ASSERT_TRUE(S::IsTorn(ReadBytes(FFile)));
  ASSERT_TRUE(CopyExists());

  const TMemIniFile loaded(FFile);
  EXPECT_TRUE(loaded.Whole());
  EXPECT_EQ(loaded.ReadText(kTaro, "MovieFiles", ""), "a.avi");
  EXPECT_EQ(ReadBytes(FFile), kOld);
  EXPECT_FALSE(CopyExists());
}

// The settings file as a kill leaves it: every write, cut, flush counts as a step; the step at which the process
// dies does not happen, and a write it dies in stores only its first half.
struct TKilled {};

class TDyingFile final : public S::TOpenSettingsFile {
 public:
  TDyingFile(std::string bytes, int steps) : FBytes(std::move(bytes)), FSteps(steps) {}
  const std::string& Bytes() const { return FBytes; }
  bool ReadAll(std::string& bytes) override {
    bytes = FBytes;
    return true;
  }
  bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
    const bool dies = Step();
    const std::string_view stored = dies ? bytes.substr(0, bytes.size() / 2) : bytes;
    if (FBytes.size() < offset + stored.size()) FBytes.resize(offset + stored.size());
    FBytes.replace(offset, stored.size(), stored);
    if (dies) throw TKilled{};
    return true;
  }
  bool SetSize(std::uint64_t size) override {
    if (Step()) throw TKilled{};
    FBytes.resize(size);
    return true;
  }
  bool Flush() override {
    if (Step()) throw TKilled{};
    return true;
  }

 private:
  bool Step() { return FSteps-- == 0; }
  std::string FBytes;
  int FSteps;
};

// The copy where the store looks for it.
class TFileCopy final : public S::TCopyPlace {
 public:
  explicit TFileCopy(std::string name) : FName(std::move(name)) {}
  bool Write(std::string_view bytes) override {
    std::filesystem::create_directories(std::filesystem::path(FName).parent_path());
    WriteBytes(FName, bytes);
    return true;
  }
  bool Read(std::string& bytes) override {
    if (!std::filesystem::exists(FName)) return false;
    bytes = ReadBytes(FName);
    return true;
  }
  void Remove() override { std::filesystem::remove(FName); }

 private:
  std::string FName;
};

TEST_F(IniInPlace, KilledAtAnyStepTheNextLoadReadsTheOldOrTheNewTextWhole) {
  for (const std::string& newText : {std::string(kNew), std::string("[UserName=taro]\r\n"), std::string()}) {
    int restored = 0;
    bool completed = false;
    for (int steps = 0; !completed; ++steps) {
      SCOPED_TRACE("new text of " + std::to_string(newText.size()) + " bytes, killed at step " + std::to_string(steps));
      ASSERT_LT(steps, 100) << "the rewrite never completes";
      WriteBytes(FFile, kOld);
      TDyingFile file(kOld, steps);
      TFileCopy copy(S::CopyFileNameFor(FFile));
      try {
        EXPECT_EQ(S::RewriteInPlace(file, copy, newText), S::TWriteResult::Written);
        completed = true;
      } catch (const TKilled&) {
      }
      WriteBytes(FFile, file.Bytes());
      const bool torn = S::IsTorn(file.Bytes());
      const TMemIniFile loaded(FFile);
      const std::string text = loaded.Text();
      EXPECT_TRUE(text == kOld || text == newText) << "the load reads:\n" << text;
      EXPECT_EQ(ReadBytes(FFile), text) << "the file is not what the load read";
      if (torn) ++restored;
      // A restore and a completed rewrite both remove the copy; a rewrite cut off before its mark keeps one
      // that nothing reads, and the next rewrite replaces it.
      if (torn || completed) {
        EXPECT_FALSE(CopyExists());
      }
    }
    // The cut must have fallen into the torn span at least once, or the restore went untested.
    EXPECT_GT(restored, 1);
  }
}

}  // namespace
