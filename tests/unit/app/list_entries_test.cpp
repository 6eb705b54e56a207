/*
 * Checks how a list entry is recognised as a folder, how file name patterns select names, and how
 * the bare name is cut from a path. The fixture sets code page 932 around each test, so paths may
 * hold a double-byte character whose second byte equals a backslash. The tests then run tables of
 * entries, patterns and names through the functions and compare the results.
 */
#include "app/list_entries.h"

#include <gtest/gtest.h>

#include "app/platform.h"

namespace {

// Shift-JIS "表" is 0x95 0x5C: its trail byte reads as a backslash on its own.
const std::string kHyou = "\x95\x5C";

class ListEntries : public ::testing::Test {
 protected:
  // The code page is kept outside the fixture, so it would carry over into other tests if TearDown
  // did not set 1252 again.
  void SetUp() override { cinelle::platform::SetCodePageForTests(932); }
  void TearDown() override { cinelle::platform::SetCodePageForTests(1252); }
};

TEST_F(ListEntries, AFolderEntryEndsWithASeparatorOfItsOwn) {
  const struct {
    std::string entry;
    bool folder;
    // Exactly one backslash at the end: a missing one is added, two become one, and a closing
    // slash is replaced. After "表" one is still added, because the 0x5C there is half of a
    // character.
    std::string normalised;
  } cases[] = {
      {"C:\\Videos\\2026\\", true, "C:\\Videos\\2026\\"},
      {"C:\\Videos\\2026", false, "C:\\Videos\\2026\\"},
      {"C:\\Videos\\clip.avi", false, "C:\\Videos\\clip.avi\\"},
      {"D:\\", true, "D:\\"},
      {"\\\\server\\share\\clips\\\\", true, "\\\\server\\share\\clips\\"},
      {"C:/Videos/", true, "C:/Videos\\"},
      {"C:\\" + kHyou, false, "C:\\" + kHyou + "\\"},
      {"C:\\" + kHyou + "\\", true, "C:\\" + kHyou + "\\"},
      {"", false, "\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFolderEntry(c.entry), c.folder) << c.entry;
    EXPECT_EQ(FolderEntry(c.entry), c.normalised) << c.entry;
  }
}

TEST_F(ListEntries, TheListsPatternsTakeTheirFilesWhateverTheCase) {
  const TNameFilter movies(MovieFilePatterns);
  const TNameFilter pictures(PictureFilePatterns);
  const struct {
    // The rows refer to the two filters above, which must therefore outlive the table.
    const TNameFilter& filter;
    std::string name;
    bool taken;
  } cases[] = {
      {movies, "a2.avi", true},        {movies, "CLIP.AVI", true},     {movies, "x.Mpeg", true},
      {movies, "x.mp4", true},         {movies, "notes.txt", false},   {movies, "avi", false},
      {movies, "x.avi.txt", false},    {movies, "x.avix", false},      {movies, ".avi", true},
      {pictures, "p.bmp", true},       {pictures, "p.JPEG", true},     {pictures, "p.gif", false},
      {pictures, "p.emf", true},       {pictures, "", false},
      {movies, kHyou + ".avi", true},  {movies, "a" + kHyou, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.filter.Matches(c.name), c.taken) << c.name;
}

TEST_F(ListEntries, PatternsWithoutADotOrWithWildcardsInside) {
  const struct {
    std::string patterns;
    std::string name;
    bool taken;
  } cases[] = {
      {"*jpg;*jpeg", "holidayjpg", true},  // the picture filter's JPEG entry has no dot
      {"*jpg;*jpeg", "x.jpeg", true},
      {"*jpg;*jpeg", "x.jpg.bak", false},
      {"clip?.avi", "clip7.avi", true},
      {"clip?.avi", "clip10.avi", false},
      {"clip?.avi", "clip" + kHyou + ".avi", true},  // "?" is one character, also a double-byte one
      {"a*b*c", "aXXbYYbZc", true},
      {"a*b*c", "aXXbYYbZ", false},
      {"*.*", "anything.at.all", true},
      {";;", "x.avi", false},
      {" *.avi ; *.mpg ", "x.mpg", true},
  };
  // Empty patterns, as in ";;", take nothing, and blanks around a pattern do not count.
  for (const auto& c : cases) EXPECT_EQ(TNameFilter(c.patterns).Matches(c.name), c.taken) << c.patterns << " " << c.name;
}

TEST_F(ListEntries, TheBareNameIsAfterTheLastSeparator) {
  EXPECT_EQ(BareName("C:\\a\\b.avi"), "b.avi");
  // A drive's colon ends the path part just as a backslash does.
  EXPECT_EQ(BareName("C:b.avi"), "b.avi");
  // Taking the trail byte of "表" for a separator would leave only "x.avi".
  EXPECT_EQ(BareName("C:\\" + kHyou + "x.avi"), kHyou + "x.avi");
  EXPECT_EQ(BareName("C:\\a\\"), "");
}

}  // namespace
