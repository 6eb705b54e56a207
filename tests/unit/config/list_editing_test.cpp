/*
 * Exercises list editing on an in-memory list box, the choice of a background colour against a
 * real ini file, and the sorting of dropped paths. In the list tests the editor changes the paths
 * and the fixture's refresh rebuilds the box from them, so paths, box lines, selection and refresh
 * count can be compared after an edit. Lambdas or TScriptedColorDialog play the user. The colour
 * tests compare the whole file, so lines that must stay untouched are covered too.
 */
#include "config/list_editing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/unit/config/fake_list_lines.h"
#include "tests/unit/config/temp_dir.h"

namespace {

using config_test::ReadFile;
using config_test::TFakeListLines;
using config_test::TTempDir;
using config_test::WriteFile;

// The settings dialog's side of a list: the paths, the list box, and a refresh that rebuilds the box from the
// paths (display text = path) and counts its runs.
struct TListFixture {
  // The refresh here already counts as 1, so tests that check the count set Refreshes back to 0
  // first.
  explicit TListFixture(TStrings files) : Files(std::move(files)) { Refresh(); }
  void Refresh() {
    ++Refreshes;
    Lines.Clear();
    for (const std::string& f : Files) Lines.Add(f);
  }
  TStrings Files;
  TFakeListLines Lines;
  int Refreshes = 0;
  // Declared after Files and Lines because its initialiser uses both. The lambda holds this
  // fixture's address, so the fixture must stay where it was built.
  TListEditor Editor{Files, Lines, [this] { Refresh(); }};
};

struct TDeleteCase {
  const char* Name;
  std::initializer_list<int> Selected;
  TStrings Left;
  std::vector<int> SelectedAfter;
};

TEST(ListEditing, DeleteRemovesTheSelectedEntriesAndSelectsNearTheFirst) {
  const TDeleteCase cases[] = {
      {"lines 1 and 3 of five", {1, 3}, {"a", "c", "e"}, {1}},
      {"the last two", {3, 4}, {"a", "b", "c"}, {2}},
      {"the first", {0}, {"b", "c", "d", "e"}, {0}},
      {"every line", {0, 1, 2, 3, 4}, {}, {}},
      {"no line", {}, {"a", "b", "c", "d", "e"}, {0}},
  };
  for (const TDeleteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListFixture f({"a", "b", "c", "d", "e"});
    f.Lines.SelectOnly(c.Selected);
    f.Refreshes = 0;
    f.Editor.Delete();
    EXPECT_EQ(f.Files, c.Left);
    EXPECT_EQ(f.Lines.Lines, c.Left);
    EXPECT_EQ(f.Lines.SelectedIndexes(), c.SelectedAfter);
    EXPECT_EQ(f.Refreshes, 1);
    EXPECT_EQ(f.Lines.FocusCount, 1);
  }
}

TEST(ListEditing, DeletingOneOfTwoEqualPathsLeavesTheOther) {
  TListFixture f({"x.avi", "y.avi", "x.avi"});
  // The two x.avi differ in index alone, so a delete by text could take the wrong one. Index 2 is
  // then past the end and clamps to 1.
  f.Lines.SelectOnly({2});
  f.Editor.Delete();
  EXPECT_EQ(f.Files, (TStrings{"x.avi", "y.avi"}));
  EXPECT_EQ(f.Lines.SelectedIndexes(), std::vector<int>{1});
}

TEST(ListEditing, AddAppendsTheChosenFilesInTheirOrderDuplicatesIncluded) {
  TListFixture f({"a.avi"});
  f.Refreshes = 0;
  f.Editor.Add([](TStrings& chosen) {
    chosen = {"c.avi", "a.avi", "b.avi"};
    return true;
  });
  EXPECT_EQ(f.Files, (TStrings{"a.avi", "c.avi", "a.avi", "b.avi"}));
  EXPECT_EQ(f.Lines.Lines, f.Files);
  EXPECT_TRUE(f.Lines.SelectedIndexes().empty());
  EXPECT_EQ(f.Refreshes, 1);
}

TEST(ListEditing, ACancelledOrFailedDialogAddsNothingButTheListIsRebuilt) {
  TListFixture f({"a.avi"});
  f.Refreshes = 0;
  f.Editor.Add([](TStrings& chosen) {
    chosen = {"ignored.avi"};
    return false;
  });
  EXPECT_EQ(f.Files, TStrings{"a.avi"});
  EXPECT_EQ(f.Refreshes, 1);
  EXPECT_THROW(f.Editor.Add([](TStrings&) -> bool { throw std::runtime_error("dialog"); }), std::runtime_error);
  EXPECT_EQ(f.Files, TStrings{"a.avi"});
  // The count was not reset after the cancelled dialog, so 2 means that the throwing one also
  // brought one rebuild.
  EXPECT_EQ(f.Refreshes, 2);
}

TEST(ListEditing, OnlyAnOrderChangeEndedWithOkRebuildsTheList) {
  for (int result : {1, 2}) {
    SCOPED_TRACE(result);
    TListFixture f({"a", "b"});
    // This selection shows whether the box was touched: a rebuild loses it, while result 2 leaves
    // index 1 selected.
    f.Lines.SelectOnly({1});
    f.Refreshes = 0;
    f.Editor.ChangeOrder([result](TStrings& files) {
      if (result == 1) files = {"b", "a"};
      return result;
    });
    const TStrings expected = result == 1 ? TStrings{"b", "a"} : TStrings{"a", "b"};
    EXPECT_EQ(f.Files, expected);
    EXPECT_EQ(f.Refreshes, result == 1 ? 1 : 0);
    EXPECT_EQ(f.Lines.SelectedIndexes(), result == 1 ? std::vector<int>{} : std::vector<int>{1});
  }
}

// Of three lines, -1 becomes 0 and 7 becomes 2. An empty list gets no selection but still takes
// the focus once.
TEST(ListEditing, SelectItemNearClampsTheIndex) {
  const struct {
    int Count, Index;
    std::vector<int> Selected;
  } cases[] = {{3, -1, {0}}, {3, 1, {1}}, {3, 3, {2}}, {3, 7, {2}}, {0, -1, {}}, {0, 2, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " lines, index " << c.Index);
    TFakeListLines lines(std::vector<std::string>(static_cast<std::size_t>(c.Count), "x"));
    SelectItemNear(lines, c.Index);
    EXPECT_EQ(lines.SelectedIndexes(), c.Selected);
    EXPECT_EQ(lines.FocusCount, 1);
  }
}

TEST(ListEditing, FillLinesShortensEachEntryToTheWidth) {
  TFakeListLines lines({"old"});
  // With one unit per byte the first path measures 15, and its shortened form exactly 12, so it
  // just fits. The line "old" must be gone afterwards.
  FillLines(lines, {"C:\\folder\\a.avi", "b.avi"}, 12,
            [](std::string_view text) { return static_cast<int>(text.size()); });
  EXPECT_EQ(lines.Lines, (std::vector<std::string>{"C:\\...\\a.avi", "b.avi"}));
}

// The colour dialog as the button sees it: what it was given, and what the user does in it.
class TScriptedColorDialog : public TColorChooser {
 public:
  TColor& Color() override { return FColor; }
  TStrings& CustomColors() override { return FCustom; }
  // Records its input before it throws or cancels, so a test can see what was passed in whatever
  // the outcome. Accepting needs at least one custom colour, since at(0) throws on an empty list.
  bool Run() override {
    GivenColor = FColor;
    GivenCustom = FCustom;
    if (Throw) throw std::runtime_error("'zz' は整数ではありません");
    if (!Ok) return false;
    FColor = Chosen;
    FCustom.at(0) = "ColorA=123456";
    return true;
  }
  bool Ok = true;
  bool Throw = false;
  TColor Chosen = 0x0000FF;
  TColor GivenColor = -1;
  TStrings GivenCustom;

 private:
  TColor FColor = 0;
  TStrings FCustom;
};

class ColorButton : public testing::Test {
 protected:
  TTempDir Dir;
  // Uses Dir, so it must be declared after it. This is just a path; no file exists until a test or
  // the code under test writes one.
  std::string File = Dir.File("Cinelle.ini");
  TScriptedColorDialog Dialog;
  TColor Swatch = 0x00FF00;
};

TEST_F(ColorButton, WithoutTheKeyTheDialogGetsSixteenWhiteColoursAndTheKeyIsCreated) {
  Dialog.Ok = false;
  ChooseBackgroundColor(Swatch, Dialog, File, "UserName=taro");
  EXPECT_EQ(Dialog.GivenColor, 0x00FF00);
  ASSERT_EQ(Dialog.GivenCustom.size(), 16u);
  EXPECT_EQ(Dialog.GivenCustom[0], "ColorA=FFFFFF");
  EXPECT_EQ(Dialog.GivenCustom[15], "ColorP=FFFFFF");
  EXPECT_EQ(Swatch, 0x00FF00);
  EXPECT_EQ(ReadFile(File), "[UserName=taro]\r\nCustomColors=" + std::string(DefaultCustomColorsText) + "\r\n\r\n");
}

// The accepted colour goes to the swatch while Color=clBlack stays in the file. In CustomColors
// the first entry changes, and a stored list of two is passed on as two, not filled up to sixteen.
TEST_F(ColorButton, OkGivesTheSwatchItsColourAndStoresOnlyTheCustomColours) {
  WriteFile(File, "[UserName=taro]\r\nColor=clBlack\r\nCustomColors=ColorA=FFFFFF,ColorB=00FF00\r\n[Other]\r\nx=1\r\n");
  ChooseBackgroundColor(Swatch, Dialog, File, "UserName=taro");
  EXPECT_EQ(Dialog.GivenCustom, (TStrings{"ColorA=FFFFFF", "ColorB=00FF00"}));
  EXPECT_EQ(Swatch, 0x0000FF);
  EXPECT_EQ(ReadFile(File),
            "[UserName=taro]\r\nColor=clBlack\r\nCustomColors=ColorA=123456,ColorB=00FF00\r\n[Other]\r\nx=1\r\n");
}

TEST_F(ColorButton, ADialogThatCannotOpenStoresNothing) {
  WriteFile(File, "[UserName=taro]\r\nCustomColors=ColorA=zz\r\n");
  Dialog.Throw = true;
  EXPECT_THROW(ChooseBackgroundColor(Swatch, Dialog, File, "UserName=taro"), std::runtime_error);
  EXPECT_EQ(Swatch, 0x00FF00);
  EXPECT_EQ(ReadFile(File), "[UserName=taro]\r\nCustomColors=ColorA=zz\r\n");
}

TEST_F(ColorButton, AFailedSaveKeepsTheChosenColourOnTheSwatch) {
  // A folder where the file should be: the store cannot create it.
  std::filesystem::create_directory(File);
  EXPECT_THROW(ChooseBackgroundColor(Swatch, Dialog, File, "UserName=taro"), std::runtime_error);
  // The swatch has to be set before the save is tried; in the reverse order the exception would
  // leave it at 0x00FF00.
  EXPECT_EQ(Swatch, 0x0000FF);
}

}  // namespace

namespace {

// The folder test comes before the name filter: "C:\\old.avi" matches a movie pattern but is added
// as a folder, with a closing backslash. An empty path counts as refused, just as a file of the
// wrong kind does.
TEST(ListEditing, ADropKeepsItsOrderTakesFoldersAndLeavesOutWhatTheListDoesNotPlay) {
  const auto isFolder = [](const std::string& path) {
    return path == "C:\\clips" || path == "C:\\pics\\" || path == "C:\\old.avi";
  };
  const struct {
    const char* what;
    std::string_view patterns;
    TStrings dropped;
    TStrings added;
    int refused;
  } cases[] = {
      {"three files and a folder, one of them text", MovieFilePatterns,
       {"C:\\a\\x.avi", "C:\\clips", "C:\\a\\notes.txt", "C:\\a\\Y.MPG"},
       {"C:\\a\\x.avi", "C:\\clips\\", "C:\\a\\Y.MPG"}, 1},
      {"a folder given with its backslash", PictureFilePatterns, {"C:\\pics\\", "C:\\a\\p.jpeg"},
       {"C:\\pics\\", "C:\\a\\p.jpeg"}, 0},
      {"movies on the picture list", PictureFilePatterns, {"C:\\a\\x.avi", "C:\\a\\y.avi"}, {}, 2},
      {"a name the code page cannot spell", MovieFilePatterns, {"", "C:\\a\\x.avi"}, {"C:\\a\\x.avi"}, 1},
      {"a folder named like a movie is a folder", MovieFilePatterns, {"C:\\old.avi"}, {"C:\\old.avi\\"}, 0},
  };
  for (const auto& c : cases) {
    const TDroppedEntries result = DroppedEntries(c.dropped, isFolder, TNameFilter(c.patterns));
    EXPECT_EQ(result.Entries, c.added) << c.what;
    EXPECT_EQ(result.Refused, c.refused) << c.what;
  }
}

}  // namespace
