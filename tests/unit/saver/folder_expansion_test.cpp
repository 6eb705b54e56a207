/*
 * Tests how a folder entry in a playlist becomes the files below it. NaturalCompare sets the
 * order, ListFolder walks a tree through a directory reader and returns full paths, and
 * SpliceFolder puts such a list in the folder's place while correcting the play index. The last
 * tests find the folder entry that a path lies in and use it to choose where a run starts. An
 * in-memory reader and a scripted random source stand in for disk and chance, so results are
 * exact.
 */
#include "saver/folder_expansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdint>
#include <set>

#include "app/platform.h"
#include "placement_scripted_random.h"
#include "saver/playlist.h"

namespace {

// Digit runs compare by value and letters as lower case, which is why "_" sorts before "a".
// Leading zeros and letter case count only when the rest is equal: "7" precedes "007", yet "007b"
// follows "7a" because b against a decides first. The runs of 20 and 21 digits exceed 64 bits, so
// they cannot be compared by converting them to integers.
TEST(NaturalOrder, NumbersByValueLettersWithoutCaseThenATotalTie) {
  const struct {
    std::string a, b;
    int order;
  } cases[] = {
      {"clip2", "clip10", -1},      {"clip10", "clip2", 1},       {"Clip2", "clip10", -1},
      {"a2.avi", "a10.avi", -1},    {"a10.avi", "b.avi", -1},     {"x9y", "x10a", -1},
      {"a", "B", -1},               {"b", "A", 1},                {"a_b", "aab", -1},
      {"file", "file1", -1},        {"file1", "file1a", -1},      {"2", "a", -1},
      {"7", "007", -1},             {"007b", "7a", 1},            {"Beta", "beta", -1},
      {"v1.2", "v1.10", -1},        {"99999999999999999999x", "100000000000000000000x", -1},
      {"same", "same", 0},          {"", "a", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NaturalCompare(c.a, c.b), c.order) << c.a << " / " << c.b;
    // Swapping the arguments must flip the sign exactly; a sort needs this consistency, and the
    // results are held to -1, 0 and 1.
    EXPECT_EQ(NaturalCompare(c.b, c.a), -c.order) << c.b << " / " << c.a;
  }
}

TEST(NaturalOrder, DoubleByteCharactersCompareByTheirBytesAndHideNoDigits) {
  // In code page 932 the byte 0x83 opens a two-byte character, so the 0x41 or 0x61 after it is not
  // a letter. The code page outlives this test, which is why it is set to 1252 at the end; the
  // checks are EXPECT and not ASSERT, so a failure still gets there.
  cinelle::platform::SetCodePageForTests(932);
  // "ア" 0x83 0x41: its trail byte is "A" and must not be folded to "a" and meet "ぁ" 0x82 0x9F's neighbours.
  const std::string a = "\x83\x41", small = "\x83\x61";
  EXPECT_LT(NaturalCompare(a + "2", a + "10"), 0);
  EXPECT_LT(NaturalCompare(a, small), 0);
  EXPECT_GT(NaturalCompare(small, a), 0);
  cinelle::platform::SetCodePageForTests(1252);
}

// A folder tree read from a map: folder -> (files, subfolders); a folder not in the map cannot be read.
class TMapReader final : public TDirectoryReader {
 public:
  struct TFolder {
    TStrings Files, Folders;
  };
  // Keys are full paths with a closing backslash, while Folders holds bare names; ListFolder has
  // to join the two in exactly this form or the lookup fails.
  std::map<std::string, TFolder> Tree;
  // Lowest and highest stack address seen at a read, to tell a loop from recursion.
  std::uintptr_t StackLow = UINTPTR_MAX, StackHigh = 0;
  bool Read(const std::string& folder, TStrings& files, TStrings& folders) override {
    const char probe = 0;
    // The address of a local variable shows how deep the stack is at this read.
    const auto here = reinterpret_cast<std::uintptr_t>(&probe);
    StackLow = std::min(StackLow, here);
    StackHigh = std::max(StackHigh, here);
    const auto it = Tree.find(folder);
    if (it == Tree.end()) return false;
    files = it->second.Files;
    folders = it->second.Folders;
    return true;
  }
};

// Files of a folder come before its subfolders, and sub2 with everything below it comes before
// sub10. The filter drops notes.txt and accepts "d.AVI", so extensions match in either letter
// case.
TEST(ListFolder, OwnFilesInNaturalOrderThenEachSubfolderDepthFirst) {
  TMapReader reader;
  reader.Tree["C:\\v\\"] = {{"b.avi", "a10.avi", "notes.txt", "a2.avi"}, {"sub10", "sub2"}};
  reader.Tree["C:\\v\\sub2\\"] = {{"c.mpg", "notes.txt"}, {"deep"}};
  reader.Tree["C:\\v\\sub2\\deep\\"] = {{"d.AVI"}, {}};
  reader.Tree["C:\\v\\sub10\\"] = {{"e.mpeg"}, {}};
  const TStrings files = ListFolder("C:\\v\\", TNameFilter(MovieFilePatterns), reader);
  EXPECT_EQ(files, (TStrings{"C:\\v\\a2.avi", "C:\\v\\a10.avi", "C:\\v\\b.avi", "C:\\v\\sub2\\c.mpg",
                             "C:\\v\\sub2\\deep\\d.AVI", "C:\\v\\sub10\\e.mpeg"}));
}

TEST(ListFolder, AFolderThatCannotBeReadGivesNothingAndAnUnreadableSubfolderIsLeftOut) {
  TMapReader reader;
  // "locked" has no entry in the tree, so its read fails; the walk must go on to "open" and keep
  // what it already has.
  reader.Tree["C:\\v\\"] = {{"a.avi"}, {"locked", "open"}};
  reader.Tree["C:\\v\\open\\"] = {{"b.avi"}, {}};
  EXPECT_EQ(ListFolder("C:\\v\\", TNameFilter(MovieFilePatterns), reader),
            (TStrings{"C:\\v\\a.avi", "C:\\v\\open\\b.avi"}));
  EXPECT_TRUE(ListFolder("C:\\missing\\", TNameFilter(MovieFilePatterns), reader).empty());
  reader.Tree["C:\\text\\"] = {{"notes.txt"}, {}};
  EXPECT_TRUE(ListFolder("C:\\text\\", TNameFilter(MovieFilePatterns), reader).empty());
}

TEST(ListFolder, ADeepTreeIsWalkedWithoutRecursion) {
  TMapReader reader;
  std::string folder = "C:\\d\\";
  // Builds a chain of 2,000 folders without files, each holding one subfolder "x"; the only movie
  // lies at the very bottom.
  for (int i = 0; i < 2000; ++i) {
    reader.Tree[folder] = {{}, {"x"}};
    folder += "x\\";
  }
  reader.Tree[folder] = {{"last.avi"}, {}};
  EXPECT_EQ(ListFolder("C:\\d\\", TNameFilter(MovieFilePatterns), reader), (TStrings{folder + "last.avi"}));
  // Recursion would put 2,000 frames between the first read and the last.
  EXPECT_LT(reader.StackHigh - reader.StackLow, 4096u);
}

// ---- Putting the files in the entry's place

const TStrings kFiles{"F\\1.avi", "F\\2.avi", "F\\3.avi"};

// Each folder entry before the index moves it by the number of files less one: 2 becomes 2 + 3 - 1
// = 4 with three files, and 2 - 1 = 1 with none. If an empty folder at the index was last in the
// list, the index wraps to 0.
TEST(SpliceFolder, TheIndexKeepsToItsEntry) {
  const struct {
    const char* what;
    TStrings list;
    TStrings files;
    std::int32_t index;
    TStrings after;
    std::int32_t indexAfter;
  } cases[] = {
      {"folder at the index: its first file", {"a", "F\\", "b"}, kFiles, 1, {"a", "F\\1.avi", "F\\2.avi", "F\\3.avi", "b"}, 1},
      {"folder before the index", {"F\\", "a", "b"}, kFiles, 2, {"F\\1.avi", "F\\2.avi", "F\\3.avi", "a", "b"}, 4},
      {"folder after the index", {"a", "b", "F\\"}, kFiles, 1, {"a", "b", "F\\1.avi", "F\\2.avi", "F\\3.avi"}, 1},
      {"twice in the list", {"F\\", "a", "F\\"}, kFiles, 1,
       {"F\\1.avi", "F\\2.avi", "F\\3.avi", "a", "F\\1.avi", "F\\2.avi", "F\\3.avi"}, 3},
      {"empty at the index: the next entry", {"a", "F\\", "b"}, {}, 1, {"a", "b"}, 1},
      {"empty at the end: the first", {"a", "b", "F\\"}, {}, 2, {"a", "b"}, 0},
      {"empty before the index", {"F\\", "a", "b"}, {}, 2, {"a", "b"}, 1},
      {"empty and alone", {"F\\"}, {}, 0, {}, 0},
      {"another folder is left alone", {"G\\", "F\\"}, kFiles, 0, {"G\\", "F\\1.avi", "F\\2.avi", "F\\3.avi"}, 0},
  };
  for (const auto& c : cases) {
    TStrings list = c.list;
    // False means the entry at the index has not been shown yet. It makes no difference here, as
    // random order is off and the random source must not be asked.
    TListPlace place{c.index, false};
    TScriptedRandom random;
    SpliceFolder(list, "F\\", c.files, place, false, "", random);
    EXPECT_EQ(list, c.after) << c.what;
    EXPECT_EQ(place.Index, c.indexAfter) << c.what;
    EXPECT_TRUE(random.Asked.empty()) << c.what;
  }
}

TEST(SpliceFolder, TheResumedFileLeadsWhenItIsInTheFolderTheRunStartsAt) {
  TStrings list{"a", "F\\"};
  TListPlace place{1, false};
  TScriptedRandom random;
  // The folder stands at index 1 and the resumed file is its second, so the index becomes 1 + 1 =
  // 2. The name differs in letter case and must still match.
  SpliceFolder(list, "F\\", kFiles, place, false, "f\\2.AVI", random);
  EXPECT_EQ(place.Index, 2);
  list = {"F\\", "a"};
  place = TListPlace{1, false};
  // The index is on "a" and the folder lies before it, so only the shift applies: 1 + 3 - 1 = 3,
  // not the resumed file's place 1.
  SpliceFolder(list, "F\\", kFiles, place, false, "F\\2.avi", random);
  EXPECT_EQ(place.Index, 3) << "the resume is only looked for in the folder the run stands on";
}

// With random order the new files mix with what has not been shown in this pass; what was shown stays put.
TEST(SpliceFolder, RandomOrderShufflesOnlyTheUnshownPart) {
  TStrings list{"played", "now", "F\\", "later"};
  // True marks "now" as already shown, so the shuffled part begins at index 2: three new files and
  // "later".
  TListPlace place{1, true};
  TScriptedRandom random({0, 0, 0, 0});
  SpliceFolder(list, "F\\", kFiles, place, true, "", random);
  EXPECT_EQ(place.Index, 1);
  // The limits fall from 4 to 1, one draw for each unshown entry, so a shuffle over the whole list
  // of six would be noticed.
  EXPECT_EQ(random.Asked, (std::vector<std::int32_t>{4, 3, 2, 1}));
  // ASSERT, because the lines below index the list and step iterators two places in.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], "played");
  EXPECT_EQ(list[1], "now");
  EXPECT_EQ(std::multiset<std::string>(list.begin() + 2, list.end()),
            (std::multiset<std::string>{"F\\1.avi", "F\\2.avi", "F\\3.avi", "later"}));
  EXPECT_NE(TStrings(list.begin() + 2, list.end()), (TStrings{"F\\1.avi", "F\\2.avi", "F\\3.avi", "later"}));

  // Waiting at the folder, its own place is unshown too.
  list = {"played", "F\\", "later"};
  // With the flag false the shuffled part begins at the index itself: three files plus "later"
  // again make four draws.
  place = TListPlace{1, false};
  TScriptedRandom waiting;
  SpliceFolder(list, "F\\", kFiles, place, true, "", waiting);
  EXPECT_EQ(waiting.Asked, (std::vector<std::int32_t>{4, 3, 2, 1}));
  EXPECT_EQ(list[0], "played");
}

// List order decides, not the closest match: the 2026 path also lies in entry 3, but entry 2 comes
// first. The closing backslash of an entry keeps "C:\VideosX" from matching "C:\Videos\".
TEST(FolderHolding, TheFirstFolderEntryThatThePathLiesInLetterCaseIgnored) {
  const TStrings list{"C:\\a.avi", "C:\\Other\\", "C:\\Videos\\", "C:\\Videos\\2026\\"};
  EXPECT_EQ(FindFolderHolding(list, "c:\\videos\\2026\\x.avi"), 2);
  EXPECT_EQ(FindFolderHolding(list, "C:\\Videos\\y.avi"), 2);
  EXPECT_EQ(FindFolderHolding(list, "C:\\Videos\\"), -1) << "the folder itself is no file in it";
  EXPECT_EQ(FindFolderHolding(list, "C:\\VideosX\\y.avi"), -1);
  EXPECT_EQ(FindFolderHolding(list, "C:\\a.avi"), -1);
}

// An entry equal to the previous file wins; failing that, the folder it lies in, at any depth;
// failing both, index 0.
TEST(FolderHolding, StartIndexFallsBackToTheFolderHoldingThePreviousFile) {
  TStrings list{"C:\\a.avi", "C:\\Videos\\"};
  TScriptedRandom random;
  EXPECT_EQ(StartIndex(list, false, true, "C:\\Videos\\sub\\x.avi", random), 1);
  EXPECT_EQ(StartIndex(list, false, true, "C:\\a.avi", random), 0);
  EXPECT_EQ(StartIndex(list, false, true, "D:\\x.avi", random), 0);
}

}  // namespace
