/*
 * Checks the logic of a dialog that reorders a list by moving entries from a source list to a
 * destination list and back. The logic works on an abstract view, so a fake one with list lines in
 * memory takes the place of the windows, and the tests call the button handlers directly.
 * SetTargetList comes first and fills the source. OKBtnClick writes the destination's entries,
 * followed by those left in the source, back to the list that was handed over.
 */
#include "config/dual_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/unit/config/fake_list_lines.h"

namespace {

using config_test::TFakeListLines;
using B = TDualListButton;

// The order-change dialog's windows: two lists, the five buttons in their layout states, and measures where a
// byte is a pixel.
class TFakeDualListView : public TDualListView {
 public:
  TListLines& SrcList() override { return Src; }
  TListLines& DstList() override { return Dst; }
  void SetButtonEnabled(TDualListButton button, bool enabled) override { Buttons[button] = enabled; }
  int SrcClientWidth() const override { return ClientWidth; }
  int SrcOuterWidth() const override { return OuterWidth; }
  int ScrollBarWidth() const override { return 2; }
  int FontHeight() const override { return 3; }
  int TextWidth(std::string_view text) const override { return static_cast<int>(text.size()); }

  TFakeListLines Src;
  TFakeListLines Dst;
  // Include and IncAll start enabled, the other three disabled. The map must hold these states
  // itself, because the tests read buttons that the logic may not have set yet.
  std::map<TDualListButton, bool> Buttons{
      {B::Include, true}, {B::IncAll, true}, {B::Exclude, false}, {B::ExAll, false}, {B::Reset, false}};
  int ClientWidth = 100;
  int OuterWidth = 104;
};

class DualList : public testing::Test {
 protected:
  // The list is kept in a member because OKBtnClick takes no argument and writes to the list given
  // here, which must still exist by then.
  void Open(TStrings list) {
    Target = std::move(list);
    Logic.SetTargetList(Target);
  }
  // The invariant after every step: each side's names belong to its lines one to one, and every handed entry is
  // on exactly one side.
  void ExpectConsistent() {
    // Lines equal names only while nothing is shortened, so this check suits short entries and not
    // the tests with narrow lists.
    EXPECT_EQ(View.Src.Lines, Logic.SrcNames());
    EXPECT_EQ(View.Dst.Lines, Logic.DstNames());
  }
  TStrings Result() {
    Logic.OKBtnClick();
    return Target;
  }

  // View is declared before Logic because members are built in that order and Logic is made from
  // View.
  TFakeDualListView View;
  TDualListLogic Logic{View};
  TStrings Target;
};

TEST_F(DualList, SetTargetListFillsTheSourceAndLeavesTheButtonsOfTheLayout) {
  Open({"a", "b", "c", "d"});
  EXPECT_EQ(View.Src.Lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(View.Dst.Lines.empty());
  EXPECT_TRUE(View.Buttons[B::Include]);
  EXPECT_FALSE(View.Buttons[B::Exclude]);
  EXPECT_FALSE(View.Buttons[B::Reset]);
  ExpectConsistent();
}

TEST_F(DualList, IncludingOneByOneComposesTheNewOrder) {
  Open({"a", "b", "c", "d"});
  View.Src.SelectOnly({2});
  Logic.IncludeBtnClick();
  ExpectConsistent();
  View.Src.SelectOnly({0});
  Logic.IncludeBtnClick();
  ExpectConsistent();
  EXPECT_TRUE(View.Buttons[B::Reset]);
  EXPECT_TRUE(View.Buttons[B::Exclude]);
  EXPECT_EQ(Result(), (TStrings{"c", "a", "b", "d"}));
}

TEST_F(DualList, OkWithoutMovesRewritesTheSameOrder) {
  Open({"a", "b", "c", "d"});
  EXPECT_EQ(Result(), (TStrings{"a", "b", "c", "d"}));
}

TEST_F(DualList, IncludeSelectsTheLineThatTookThePlaceOfTheFirstMovedOne) {
  const struct {
    const char* Name;
    std::initializer_list<int> Selected;
    std::vector<std::string> Src, Dst;
    // The selection goes to the index of the first moved line: after b and d leave, index 1 holds
    // "c". When the last line moves, index 3 is gone and 2 is taken; with nothing selected it is
    // 0.
    std::vector<int> SelectedAfter;
    bool ResetAfter;
  } cases[] = {
      {"b and d", {1, 3}, {"a", "c"}, {"b", "d"}, {1}, true},
      {"the last line", {3}, {"a", "b", "c"}, {"d"}, {2}, true},
      {"nothing selected", {}, {"a", "b", "c", "d"}, {}, {0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a view of its own, so the focus count and the button states start afresh.
    TFakeDualListView view;
    TDualListLogic logic(view);
    TStrings target{"a", "b", "c", "d"};
    logic.SetTargetList(target);
    view.Src.SelectOnly(c.Selected);
    logic.IncludeBtnClick();
    EXPECT_EQ(view.Src.Lines, c.Src);
    EXPECT_EQ(view.Dst.Lines, c.Dst);
    EXPECT_EQ(view.Src.SelectedIndexes(), c.SelectedAfter);
    EXPECT_EQ(view.Src.FocusCount, 1);
    EXPECT_EQ(view.Buttons[B::Reset], c.ResetAfter);
    EXPECT_EQ(logic.SrcNames(), c.Src);
    EXPECT_EQ(logic.DstNames(), c.Dst);
  }
}

TEST_F(DualList, IncludeAllThenExcludeOneSendsItToTheEnd) {
  Open({"a", "b", "c", "d"});
  Logic.IncAllBtnClick();
  ExpectConsistent();
  EXPECT_FALSE(View.Buttons[B::Include]);
  EXPECT_FALSE(View.Buttons[B::IncAll]);
  EXPECT_TRUE(View.Buttons[B::Exclude]);
  EXPECT_TRUE(View.Buttons[B::Reset]);
  EXPECT_TRUE(View.Src.SelectedIndexes().empty());
  View.Dst.SelectOnly({2});
  // "c" goes back to the source, which is empty, and OK puts the source after the destination: a,
  // b, d, then c.
  Logic.ExcludeBtnClick();
  ExpectConsistent();
  EXPECT_EQ(View.Dst.SelectedIndexes(), std::vector<int>{2});  // "d" took the place of "c"
  EXPECT_EQ(View.Dst.FocusCount, 1);
  EXPECT_TRUE(View.Buttons[B::Include]);
  EXPECT_EQ(Result(), (TStrings{"a", "b", "d", "c"}));
}

TEST_F(DualList, IncludeAllThenOkKeepsTheOrder) {
  Open({"a", "b", "c"});
  Logic.IncAllBtnClick();
  EXPECT_EQ(Result(), (TStrings{"a", "b", "c"}));
}

TEST_F(DualList, ExcludeAllReturnsTheLinesToTheEndOfTheSourceAndDisablesBackButtons) {
  Open({"a", "b", "c"});
  View.Src.SelectOnly({1});
  Logic.IncludeBtnClick();
  // "b" is appended behind a and c and does not return to its old place; only the reset restores
  // the handed order.
  Logic.ExcAllBtnClick();
  ExpectConsistent();
  EXPECT_EQ(View.Src.Lines, (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_FALSE(View.Buttons[B::Exclude]);
  EXPECT_FALSE(View.Buttons[B::ExAll]);
  EXPECT_TRUE(View.Buttons[B::Reset]) << "<< leaves the reset button as it was";
  EXPECT_EQ(Result(), (TStrings{"a", "c", "b"}));
}

TEST_F(DualList, ResetBringsBackTheHandedOrderShortenedALittleMore) {
  Open({"C:\\folder\\a", "C:\\folder\\b"});
  // First fill: client width 100 - scroll bar 2; the reset: outer 14 - 2 - font height 3 = 9 bytes of room.
  View.OuterWidth = 14;
  // The width was narrowed after Open, so only the reset's fill is affected by it.
  View.Src.SelectOnly({1});
  Logic.IncludeBtnClick();
  Logic.ResetBtnClick();
  // "C:\\folder\\a" takes 11 bytes, more than the 9 there are; with the folder replaced by dots it
  // takes 8.
  EXPECT_EQ(View.Src.Lines, (std::vector<std::string>{"C:\\...\\a", "C:\\...\\b"}));
  // The names keep the full paths; only the lines shown are shortened, so OK never writes a
  // shortened path.
  EXPECT_EQ(Logic.SrcNames(), (TStrings{"C:\\folder\\a", "C:\\folder\\b"}));
  EXPECT_TRUE(View.Dst.Lines.empty());
  EXPECT_TRUE(Logic.DstNames().empty());
  EXPECT_TRUE(View.Buttons[B::Include]);
  EXPECT_TRUE(View.Buttons[B::IncAll]);
  EXPECT_FALSE(View.Buttons[B::Exclude]);
  EXPECT_FALSE(View.Buttons[B::ExAll]);
  EXPECT_FALSE(View.Buttons[B::Reset]);
  EXPECT_TRUE(View.Src.SelectedIndexes().empty());
  EXPECT_EQ(Result(), (TStrings{"C:\\folder\\a", "C:\\folder\\b"}));
}

TEST_F(DualList, TheFirstFillShortensToTheClientWidthLessTheScrollBar) {
  View.ClientWidth = 12;  // 10 bytes of room
  Open({"C:\\folder\\name.avi", "C:\\x.avi"});
  // With dots for the folder the first path would still take 15 bytes, so only its name of 8
  // remains. The second path has 8 bytes and fits as it is.
  EXPECT_EQ(View.Src.Lines, (std::vector<std::string>{"name.avi", "C:\\x.avi"}));
  EXPECT_EQ(Logic.SrcNames(), (TStrings{"C:\\folder\\name.avi", "C:\\x.avi"}));
}

TEST_F(DualList, EqualPathsMoveIndependently) {
  Open({"x", "y", "x"});
  // The entry must move by its index. Looking it up by its text would take the first "x" and give
  // x, y, x.
  View.Src.SelectOnly({2});
  Logic.IncludeBtnClick();
  ExpectConsistent();
  EXPECT_EQ(Result(), (TStrings{"x", "x", "y"}));
}

TEST_F(DualList, WithoutOkTheHandedListIsUntouched) {
  Open({"a", "b", "c"});
  View.Src.SelectOnly({2});
  Logic.IncludeBtnClick();
  Logic.IncAllBtnClick();
  // Moves change only the logic's own lists; leaving without OK therefore acts as a cancel.
  EXPECT_EQ(Target, (TStrings{"a", "b", "c"}));
}

}  // namespace
