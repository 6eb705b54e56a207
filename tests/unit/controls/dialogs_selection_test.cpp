/*
 * Covers the parts of the file dialogs that need no window: splitting the returned buffer into
 * paths, deciding by system version, packing options into a mask and preparing the filter text.
 * The parts are linked: the version and options decide the separator, and the separator decides
 * how a buffer is split. Splitting and filtering also depend on a code page that is shared by the
 * whole program, so tests that change it must set it back to 1252.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform.h"
#include "controls/vel_dialogs.h"

namespace {

using namespace std::string_literals;

// Buffer is a std::string because it holds NULs in the middle; a plain C string would end at the
// first one.
struct TSplitCase {
  std::string Name;
  unsigned CodePage;
  std::string Buffer;  // as the system leaves it, closing NULs included
  char Separator;
  TStrings Expected;
};

class DialogsSelectionTest : public ::testing::TestWithParam<TSplitCase> {
 protected:
  // Puts the default code page back even when the check failed, so a 932 case cannot affect later
  // tests.
  void TearDown() override { cinelle::platform::SetCodePageForTests(1252); }
};

TEST_P(DialogsSelectionTest, Splits) {
  const TSplitCase& c = GetParam();
  cinelle::platform::SetCodePageForTests(c.CodePage);
  EXPECT_EQ(SplitSelection(c.Buffer, c.Separator), c.Expected);
}

// "表" in Shift-JIS is 0x95 0x5C: its second byte is the backslash's.
const std::string kHyo = "\x95\x5C";
// "ソ" is 0x83 0x5C.
const std::string kSo = "\x83\x5C";

// A lone first part is the file itself; with more parts the first is the folder put before the
// others, except before absolute names. Literals with NULs need the s suffix, or they would be cut
// at the first NUL. A name starting with a digit from 0 to 7 must not directly follow \0 in a
// literal, because the digit would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Buffers, DialogsSelectionTest,
    ::testing::Values(
        TSplitCase{"SingleFile", 1252, "C:\\Movies\\a.avi\0\0"s, '\0', {"C:\\Movies\\a.avi"}},
        TSplitCase{"FolderAndThreeNames", 1252, "C:\\Movies\0a.avi\0b.mpg\0c d.mov\0\0"s, '\0',
                   {"C:\\Movies\\a.avi", "C:\\Movies\\b.mpg", "C:\\Movies\\c d.mov"}},
        TSplitCase{"RootFolderEndsWithBackslash", 1252, "C:\\\0a.avi\0b.avi\0\0"s, '\0', {"C:\\a.avi", "C:\\b.avi"}},
        TSplitCase{"SingleFileInRoot", 1252, "C:\\a.avi\0\0"s, '\0', {"C:\\a.avi"}},
        TSplitCase{"AbsoluteNamesKept", 1252, "C:\\Movies\0D:\\x.avi\0\\\\srv\\y.avi\0z.avi\0\0"s, '\0',
                   {"D:\\x.avi", "\\\\srv\\y.avi", "C:\\Movies\\z.avi"}},
        // A drive root of three characters does not count as absolute.
        TSplitCase{"ShortDriveNamePrefixed", 1252, "C:\\Movies\0D:\\\0\0"s, '\0', {"C:\\Movies\\D:\\"}},
        TSplitCase{"NothingAfterTheBufferEnd", 1252, "C:\\Movies\0a.avi"s, '\0', {"C:\\Movies\\a.avi"}},
        TSplitCase{"EmptyBuffer", 1252, "\0\0"s, '\0', {}},
        // Old-style dialogs separate short names with spaces.
        TSplitCase{"SpaceSeparated", 1252, "C:\\MOVIES A.AVI B.AVI\0\0"s, ' ',
                   {"C:\\MOVIES\\A.AVI", "C:\\MOVIES\\B.AVI"}},
        TSplitCase{"SpaceSeparatedSingleFile", 1252, "C:\\MOVIES\\A.AVI\0\0"s, ' ', {"C:\\MOVIES\\A.AVI"}},
        TSplitCase{"SpaceSeparatedRoot", 1252, "C:\\ A.AVI\0\0"s, ' ', {"C:\\A.AVI"}},
        // Double-byte names: a folder ending in a character whose second byte is 0x5C still needs its backslash.
        TSplitCase{"DoubleByteFolderEndingIn5C", 932, "C:\\" + kHyo + "\0a.avi\0"s + kSo + ".avi\0\0"s, '\0',
                   {"C:\\" + kHyo + "\\a.avi", "C:\\" + kHyo + "\\" + kSo + ".avi"}},
        TSplitCase{"DoubleByteSingleFile", 932, "C:\\" + kHyo + "\\" + kSo + ".avi\0\0"s, '\0',
                   {"C:\\" + kHyo + "\\" + kSo + ".avi"}},
        TSplitCase{"DoubleByteFolderWithBackslash", 932, "C:\\" + kHyo + "\\\0a.avi\0\0"s, '\0',
                   {"C:\\" + kHyo + "\\a.avi"}},
        TSplitCase{"DoubleByteSpaceSeparated", 932, "C:\\" + kSo + " " + kHyo + ".AVI B.AVI\0\0"s, ' ',
                   {"C:\\" + kSo + "\\" + kHyo + ".AVI", "C:\\" + kSo + "\\B.AVI"}},
        // Under a single-byte code page 0x5C is a backslash wherever it stands.
        TSplitCase{"SingleByteCodePageFolderEndingIn5C", 1252, "C:\\\x95\x5C\0a.avi\0\0"s, '\0',
                   {"C:\\\x95\\a.avi"}}),
    [](const ::testing::TestParamInfo<TSplitCase>& p) { return p.param.Name; });

struct TVersionCase {
  std::string Name;
  // Filled in the order platform, major, minor, build.
  TSystemVersion Version;
  bool NewStyle;
  bool PlacesBar;
};

class DialogsVersionTest : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(DialogsVersionTest, Decides) {
  const TVersionCase& c = GetParam();
  EXPECT_EQ(IsNewStyleSystem(c.Version), c.NewStyle);
  EXPECT_EQ(PlacesBarAvailable(c.Version), c.PlacesBar);
}

// The new style starts at major version 4 whatever the platform, as NT351 and Platform3 show. The
// places bar depends on the platform as well: 4.90 has it on platform 1, 5.0 on platform 2, but
// 5.0 on platform 3 does not.
INSTANTIATE_TEST_SUITE_P(Systems, DialogsVersionTest,
                         ::testing::Values(TVersionCase{"NT351", {2, 3, 51, 1057}, false, false},
                                           TVersionCase{"Win95", {1, 4, 0, 950}, true, false},
                                           TVersionCase{"Win98", {1, 4, 10, 2222}, true, false},
                                           TVersionCase{"WinMe", {1, 4, 90, 3000}, true, true},
                                           TVersionCase{"NT4", {2, 4, 0, 1381}, true, false},
                                           TVersionCase{"Win2000", {2, 5, 0, 2195}, true, true},
                                           TVersionCase{"Win10", {2, 10, 0, 19045}, true, true},
                                           // A 9x-like version number on the wrong platform does not count.
                                           TVersionCase{"Platform3", {3, 5, 0, 0}, true, false}),
                         [](const ::testing::TestParamInfo<TVersionCase>& p) { return p.param.Name; });

TEST(DialogsVersion, ComparesMajorThenMinorThenBuild) {
  const TSystemVersion nt{PlatformWinNT, 5, 1, 2600};
  EXPECT_TRUE(IsWinNTAtLeast(nt, 5, 1, 2600));
  EXPECT_FALSE(IsWinNTAtLeast(nt, 5, 1, 2601));
  EXPECT_TRUE(IsWinNTAtLeast(nt, 5, 0, 9999));  // a higher minor wins over any build
  EXPECT_TRUE(IsWinNTAtLeast(nt, 4, 99, 9999));
  EXPECT_FALSE(IsWinNTAtLeast(nt, 5, 2, 0));
  EXPECT_FALSE(IsWinNTAtLeast(nt, 6, 0, 0));
  // The platform is checked before the numbers: 5.1 is above 4.0, yet an NT system is never a 9x
  // one.
  EXPECT_FALSE(IsWin9xAtLeast(nt, 4, 0, 0));
}

// A space needs both multiple selection and the old style. NT 3.51 counts as old style by itself,
// so it gets the space without ofOldStyleDialog.
TEST(DialogsSelection, SeparatorIsSpaceOnlyForOldStyleMultipleSelection) {
  const TSystemVersion xp{PlatformWinNT, 5, 1, 2600};
  const TSystemVersion nt351{PlatformWinNT, 3, 51, 1057};
  EXPECT_EQ(SelectionSeparator(xp, {ofAllowMultiSelect}), '\0');
  EXPECT_EQ(SelectionSeparator(xp, {ofAllowMultiSelect, ofOldStyleDialog}), ' ');
  EXPECT_EQ(SelectionSeparator(nt351, {ofAllowMultiSelect}), ' ');
  EXPECT_EQ(SelectionSeparator(nt351, {}), '\0');
  EXPECT_EQ(SelectionSeparator(xp, {ofOldStyleDialog}), '\0');
}

// An option's place in the enumeration is its bit, so reordering the options changes these masks.
// 0x80004 is bits 2 and 19, and 0x80344 is bits 2, 6, 8, 9 and 19. FromMask drops bits 20 and up.
TEST(DialogsOptions, DefaultMaskAndBitOrder) {
  EXPECT_EQ(DefaultOpenOptions.Mask(), 0x80004u);
  const TOpenOptions settings{ofHideReadOnly, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofEnableSizing};
  EXPECT_EQ(settings.Mask(), 0x80344u);
  EXPECT_EQ(TOpenOptions::FromMask(0xFFFFFFFF).Mask(), 0xFFFFFu);  // twenty options, no more
}

// Each "|" turns into a NUL, and two more NULs close the list. An empty filter stays empty and
// does not become a pair of NULs.
TEST(DialogsFilter, PartsEndedByNul) {
  EXPECT_EQ(SystemFilter("Movies|*.avi;*.mpg|All (*.*)|*.*"), "Movies\0*.avi;*.mpg\0All (*.*)\0*.*\0\0"s);
  EXPECT_EQ(SystemFilter(""), "");
}

TEST(DialogsFilter, SecondByteOfDoubleByteCharacterIsNoSeparator) {
  cinelle::platform::SetCodePageForTests(932);
  // "ポ" is 0x83 0x7C: its second byte is the "|".
  const std::string po = "\x83\x7C";
  EXPECT_EQ(SystemFilter(po + "|*.bmp"), po + "\0*.bmp\0\0"s);
  // Serves as the second half of the comparison and also restores the default for later tests.
  cinelle::platform::SetCodePageForTests(1252);
  // Here 0x7C is a real separator, so it and the "|" after it give two NULs in a row, with an
  // empty part between them.
  EXPECT_EQ(SystemFilter(po + "|*.bmp"), "\x83\0\0*.bmp\0\0"s);
}

}  // namespace
