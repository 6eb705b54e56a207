/*
 * Checks the settings store against exact bytes: a test puts raw text into a temporary folder,
 * loads it into a store, reads or changes values in memory, and compares what SaveFile leaves on
 * disk. Layout and lookup come first, then writes and number rules, and last the saves that fail,
 * after which the values in memory must still be there. Tests that need only values start from an
 * empty file name and use no file.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings/ini_io.h"
#include "tests/unit/settings/temp_files.h"

namespace {

using settings_test::ReadBytes;
using settings_test::TempDir;
using settings_test::WriteBytes;
using namespace std::string_literals;

// A store that writes nothing saves the file it loaded byte for byte, however it is laid out.
class IniLoadSave : public testing::TestWithParam<const char*> {};

TEST_P(IniLoadSave, SavesAnUntouchedFileUnchanged) {
  const std::string content = GetParam();
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, content);
  TMemIniFile ini(file);
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), content);
}

// The layouts mix CR LF, LF, CR and LF CR line ends, files with no last line end, repeated section
// names, lines that only resemble headers, and a file with no bytes at all.
INSTANTIATE_TEST_SUITE_P(Layouts, IniLoadSave,
                         testing::Values("[S]\r\na=1\r\nb=2\r\n", "[S]\na=1\nb=2", "[S]\ra=1\rb=2\r",
                                         "[S]\n\ra=1\n\rb=2", "[S]\r\n;note\r\n\r\n a=1\r\n ;kept\r\n\r\n\r\n",
                                         "x=1\r\n;c\r\nplain\r\n[S]\r\ny=2\r\n",
                                         "[S]\r\n[T] \r\n [U]\r\n[\r\n]\r\n[a]b=c]\r\n", "[]\r\nk=v",
                                         "[S]\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\n[S]\r\n", ";a\r\n;b\r\n", "", "\r\n\r\n",
                                         "[A]\r\nk=1\n[B]\rk=2\r\n\n"));

// What the store reads of a layout: which lines are sections, keys, comments or nothing of the settings.
TEST(IniLoad, CommentsPreambleAndBlankLinesNeverAnswerAKey) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  // The key k stands before the first section, in a comment and twice in S, since [T] with a blank
  // after it opens nothing; the first one in S answers with 1. The name in [a]b=c] runs to the
  // last bracket, which makes it a]b=c.
  WriteBytes(file, "k=before\r\n[S]\r\n;k=comment\r\n\r\nk=1\r\n[T] \r\nk=2\r\n[\r\n]\r\n[a]b=c]\r\nx=3\r\n");
  const TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadText("S", ";k", "<default>"), "<default>");
  EXPECT_EQ(ini.ReadText("S", "k", "<default>"), "1");
  EXPECT_EQ(ini.ReadText("T ", "k", "<default>"), "<default>");  // "[T] " is a line of section S
  EXPECT_EQ(ini.ReadText("a]b=c", "x", "<default>"), "3");
}

constexpr char kLookupFile[] =
    "[UserName=taro]\r\n"
    "MovieFiles=C:\\a.avi\r\n"
    "Empty=\r\n"
    " Indented=1\r\n"
    "Spaced = 2\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "NoEquals\r\n"
    "Nested=a=b\r\n"
    "Blank= v \r\n"
    "[USERNAME=TARO]\r\n"
    "Second=x\r\n"
    "[Other]\r\n"
    "Other=y\r\n";

// The default is a text that no value in the file has, which keeps an empty value apart from a
// missing key: Empty gives an empty text, NoEquals the default.
struct LookupCase {
  const char* section;
  const char* key;
  const char* expected;  // the default is "<default>"
};

class IniLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, FirstMatchCaseInsensitiveNoTrimming) {
  const LookupCase& c = GetParam();
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, kLookupFile);
  const TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadText(c.section, c.key, "<default>"), c.expected) << c.section << " / " << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IniLookup,
    testing::Values(LookupCase{"UserName=taro", "MovieFiles", "C:\\a.avi"},
                    LookupCase{"username=TARO", "MOVIEFILES", "C:\\a.avi"},
                    LookupCase{"UserName=taro", "Empty", ""},
                    LookupCase{"UserName=taro", "Indented", "<default>"},
                    LookupCase{"UserName=taro", " Indented", "1"},
                    LookupCase{"UserName=taro", "Spaced", "<default>"},
                    LookupCase{"UserName=taro", "Spaced ", " 2"},
                    LookupCase{"UserName=taro", "Dup", "first"},
                    LookupCase{"UserName=taro", "NoEquals", "<default>"},
                    LookupCase{"UserName=taro", "Nested", "a=b"},
                    LookupCase{"UserName=taro", "Blank", " v "},
                    // The second section differs only in case: the first one answers.
                    LookupCase{"UserName=taro", "Second", "<default>"},
                    LookupCase{"Other", "Other", "y"},
                    LookupCase{"Missing", "Other", "<default>"},
                    LookupCase{"UserName=taro ", "MovieFiles", "<default>"}));

TEST(IniWrite, ReplacesInPlaceAppendsToSectionAndFile) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, "[A]\r\nOne=1\r\nTwo=2\r\n\r\n[a]\r\nOne=x\r\n[B]\r\nk=v");
  TMemIniFile ini(file);
  ini.WriteText("a", "ONE", "first");  // the first of the two sections, the key spelled as given
  ini.WriteText("A", "Three", "3");    // after the last key, before the empty line
  ini.WriteText("B", "k2", "w");       // the file's last line gets its line end first
  // Only the first equals sign splits a line, so the value may hold one, and its outer blanks are
  // kept. The new section goes to the end of the file and closes with an empty line, and Key2 is
  // then placed before that line.
  ini.WriteText("New", "Key", " spaced=value ");
  ini.WriteText("New", "Key2", "2");
  EXPECT_EQ(ini.ReadText("A", "one", ""), "first");
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file),
            "[A]\r\nONE=first\r\nTwo=2\r\nThree=3\r\n\r\n"
            "[a]\r\nOne=x\r\n"
            "[B]\r\nk=v\r\nk2=w\r\n"
            "[New]\r\nKey= spaced=value \r\nKey2=2\r\n\r\n");
}

TEST(IniWrite, StoreFromNothingWritesHeaderLinesAndAnEmptyLinePerSection) {
  TMemIniFile ini("");
  ini.WriteText("S", "a", "1");
  ini.WriteText("T", "b", "2");
  // T already follows S when c is written, yet c must land after a and before the empty line that
  // closes S.
  ini.WriteText("S", "c", "3");
  EXPECT_EQ(ini.Text(), "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n\r\n");
}

struct IntCase {
  const char* text;  // nullptr: the key is absent
  std::int32_t expected;
};

constexpr std::int32_t kDefault = -99;

// Blanks may stand before a decimal number or a $ form, but not before 0x, and none may follow the
// digits. A sign goes with decimal digits only. Hexadecimal fills 32 bits and wraps, so $FFFFFFFF
// is -1; leading zeros do not count, so $000000001 is 1, while $100000000 needs a 33rd bit and
// gives the default. Decimal stops at 2147483647 on either side of zero, which leaves out
// -2147483648.
class IniReadInt : public testing::TestWithParam<IntCase> {};

TEST_P(IniReadInt, NumberRules) {
  const IntCase& c = GetParam();
  TMemIniFile ini("");
  // A null text leaves K unwritten, so the absent key is tested apart from a key with an empty
  // text.
  if (c.text != nullptr) ini.WriteText("S", "K", c.text);
  EXPECT_EQ(ini.ReadInt("S", "K", kDefault), c.expected) << (c.text ? c.text : "(absent)");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniReadInt,
    testing::Values(IntCase{"0x1F", 31}, IntCase{"0X1f", 31}, IntCase{"$1F", 31}, IntCase{" 42", 42},
                    IntCase{"   $10", 16}, IntCase{"42 ", kDefault}, IntCase{"+7", 7}, IntCase{"-7", -7},
                    IntCase{"007", 7}, IntCase{"-0", 0}, IntCase{"$FFFFFFFF", -1}, IntCase{"$80000000", INT32_MIN},
                    IntCase{"$000000001", 1}, IntCase{"$100000000", kDefault}, IntCase{"2147483647", 2147483647},
                    IntCase{"-2147483647", -2147483647}, IntCase{"2147483648", kDefault},
                    IntCase{"-2147483648", kDefault}, IntCase{"99999999999999999999", kDefault},
                    IntCase{"-$1", kDefault}, IntCase{"+$1", kDefault}, IntCase{"0x", kDefault},
                    IntCase{"0x1", 1}, IntCase{" 0x1F", kDefault}, IntCase{"0x-1", kDefault},
                    IntCase{"$", kDefault}, IntCase{"-", kDefault}, IntCase{"+", kDefault}, IntCase{"1e3", kDefault},
                    IntCase{"\t5", kDefault}, IntCase{"12a", kDefault}, IntCase{"", kDefault},
                    IntCase{nullptr, kDefault}));

TEST(IniReadFlag, NonZeroIsTrueAndNonNumbersGiveTheDefault) {
  TMemIniFile ini("");
  struct Case {
    const char* text;
    bool whenDefaultFalse;
    bool whenDefaultTrue;
  };
  // Each text is read with both defaults: a number gives the same answer twice, while a text that
  // is no number follows the default. The word true is such a text, so with a false default it
  // reads as false.
  for (const Case& c : {Case{"1", true, true}, Case{"2", true, true}, Case{"-1", true, true}, Case{"0", false, false},
                        Case{"0x0", false, false}, Case{"$0", false, false}, Case{"true", false, true},
                        Case{"", false, true}, Case{"yes", false, true}}) {
    ini.WriteText("S", "K", c.text);
    EXPECT_EQ(ini.ReadFlag("S", "K", false), c.whenDefaultFalse) << c.text;
    EXPECT_EQ(ini.ReadFlag("S", "K", true), c.whenDefaultTrue) << c.text;
  }
  EXPECT_TRUE(ini.ReadFlag("S", "Absent", true));
  EXPECT_FALSE(ini.ReadFlag("S", "Absent", false));
}

TEST(IniWriteIntAndFlag, DecimalTextAndOneOrZero) {
  TMemIniFile ini("");
  // The lowest value has to come last: K still holds it after the loop, and the ReadInt that
  // follows depends on that.
  for (const auto& [value, text] : {std::pair{0, "0"}, std::pair{-5, "-5"}, std::pair{2147483647, "2147483647"},
                                    std::pair{INT32_MIN, "-2147483648"}}) {
    ini.WriteInt("S", "K", value);
    EXPECT_EQ(ini.ReadText("S", "K", ""), text);
  }
  // The lowest value is written but does not read back.
  EXPECT_EQ(ini.ReadInt("S", "K", 7), 7);
  ini.WriteFlag("S", "F", true);
  EXPECT_EQ(ini.ReadText("S", "F", ""), "1");
  ini.WriteFlag("S", "F", false);
  EXPECT_EQ(ini.ReadText("S", "F", ""), "0");
}

TEST(IniMissingFile, StartsEmptyAndSaveCreatesAnEmptyFile) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadText("S", "K", "d"), "d");
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), "");
}

TEST(IniMissingFile, FolderUnderTheNameCountsAsMissingAndCannotBeCreated) {
  TempDir dir;
  const std::string folder = dir.File("Cinelle.ini");
  std::filesystem::create_directory(folder);
  // A folder cannot be read as settings, yet loading raises no error and gives an empty store; the
  // error comes with the save.
  TMemIniFile ini(folder);
  EXPECT_EQ(ini.ReadText("S", "K", "d"), "d");
  ini.WriteText("S", "K", "v");
  EXPECT_THROW(ini.SaveFile(), EFCreateError);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(IniSaveFile, CreateErrorNamesTheFileAndLeavesStoreAndFolderAlone) {
  TempDir dir;
  const std::string file = dir.File("no-such-folder") + "/Cinelle.ini";
  TMemIniFile ini(file);
  ini.WriteText("S", "K", "v");
  try {
    ini.SaveFile();
    FAIL() << "saved into a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.what(), "ﾌｧｲﾙ " + file + " を作成できません");
    EXPECT_EQ(e.FileName(), file);
  }
  EXPECT_EQ(ini.ReadText("S", "K", ""), "v");
  EXPECT_TRUE(dir.Names().empty());
}

TEST(IniSaveFile, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  // The old value has 10000 characters and the new one 3, so a save that overwrote the start
  // without cutting off the rest would show in the byte comparison.
  WriteBytes(file, "[S]\r\nK=" + std::string(10000, 'x') + "\r\n");
  TMemIniFile ini(file);
  ini.WriteText("S", "K", "new");
  ini.SaveFile();
  ini.SaveFile();  // any number of times, each from memory as it stands
  EXPECT_EQ(ReadBytes(file), "[S]\r\nK=new\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
}

#ifndef _WIN32
TEST(IniSaveFile, ReadOnlyFileGivesTheCreateErrorAndStaysAsItWas) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  const std::string before = "[S]\r\nK=old\r\n\r\n";
  WriteBytes(file, before);
  TMemIniFile ini(file);
  ini.WriteText("S", "K", "new");
  // The permission is taken away after the load, so only the save meets it. On POSIX a rename over
  // a file asks for rights to the folder, not to the file, so it would not fail on the read-only
  // mode by itself.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_THROW(ini.SaveFile(), EFCreateError);
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});
  EXPECT_EQ(ini.ReadText("S", "K", ""), "new");
}

class IniShortWrite : public testing::Test {
 protected:
  // The limit outlasts a test, so it is lifted here even when a check ends the test early;
  // otherwise later saves would be cut short too.
  void TearDown() override { cinelle::settings::SetWriteLimitForTests(std::nullopt); }
};

TEST_F(IniShortWrite, RaisesWriteErrorAndKeepsThePreviousFileWhole) {
  TempDir dir;
  const std::string file = dir.File("Cinelle.ini");
  const std::string before = "[S]\r\nK=old\r\n\r\n";
  WriteBytes(file, before);
  TMemIniFile ini(file);
  ini.WriteText("S", "K", "new");
  // The text to save has 14 bytes, 5 for the header, 7 for the key line and 2 for the empty line,
  // so a limit of 5 cuts it off.
  cinelle::settings::SetWriteLimitForTests(5);
  try {
    ini.SaveFile();
    FAIL() << "a short write went unnoticed";
  } catch (const EWriteError& e) {
    // Both sides are C strings, so their text has to be compared; EXPECT_EQ would compare the
    // pointers.
    EXPECT_STREQ(e.what(), "ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
  }
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Cinelle.ini"});

  // The store is still whole and saves once writing works again.
  cinelle::settings::SetWriteLimitForTests(std::nullopt);
  ini.SaveFile();
  EXPECT_EQ(ReadBytes(file), "[S]\r\nK=new\r\n\r\n");
}
#endif

}  // namespace
