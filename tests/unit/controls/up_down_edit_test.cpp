// The numeric edit's filters and text-to-number rules, as tables; the layout arithmetic of its arrows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/platform.h"
#include "controls/vel_up_down_edit.h"

namespace {

TEST(UpDownEdit, TypingFilter) {
  // Besides the digits and the minus, control codes pass, from 0x00 up to 0x1F, so that keys like
  // backspace (0x08) and Ctrl+V (0x16) keep working.
  for (unsigned code : {0x2Du, 0x30u, 0x35u, 0x39u, 0x08u, 0x09u, 0x1Bu, 0x01u, 0x16u, 0x00u, 0x1Fu}) {
    EXPECT_TRUE(IsValidUpDownChar(code)) << std::hex << code;
  }
  // Line feed and carriage return are the control codes refused here. A digit has to be an ASCII
  // one: the full-width zero 0xFF10 is refused too.
  for (unsigned code : {0x0Au, 0x0Du, 0x20u, 0x2Bu, 0x2Eu, 0x41u, 0x61u, 0x7Fu, 0x80u, 0xFFu, 0x3042u, 0xFF10u}) {
    EXPECT_FALSE(IsValidUpDownChar(code)) << std::hex << code;
  }
}

// The code page is state shared by the whole process. Tests that cut text with double-byte
// characters need 932 to recognise a lead byte, and TearDown sets 1252 so that 932 does not leak
// into the tests that follow.
class UpDownEditCodePage : public ::testing::Test {
 protected:
  void SetUp() override { cinelle::platform::SetCodePageForTests(932); }
  void TearDown() override { cinelle::platform::SetCodePageForTests(1252); }
};

// "３" (full-width three) in Shift-JIS; its trail byte 0x52 is an ASCII letter.
const std::string FullWidth3 = "\x82\x52";

TEST_F(UpDownEditCodePage, FirstNonDigit) {
  struct TCase {
    std::string Text;
    std::size_t Index;
  };
  // The index counts bytes from 1, and 0 means that no non-digit was found, which includes the
  // empty text. For "12", a full-width three and "4" the answer is 3, the lead byte, so a cut
  // before it never splits the character. A minus counts as a non-digit as well.
  const TCase cases[] = {
      {"", 0}, {"123", 0}, {"12a", 3}, {"a", 1}, {"-12", 1}, {"12" + FullWidth3 + "4", 3}, {FullWidth3, 1},
      {"7 8", 2},
  };
  for (const TCase& c : cases) EXPECT_EQ(FirstNonDigit(c.Text), c.Index) << c.Text;
}

TEST(UpDownEdit, TypedMinusNeedsNegativeRangeTheStartAndNoOtherMinus) {
  struct TCase {
    const char* Name;
    std::int32_t Min;
    // Because the selection is about to be replaced, a minus inside it must not count. With "-5"
    // and the minus selected, the rest is "5" and a new minus is accepted.
    const char* Rest;  // the text without the selection
    std::size_t SelStart;
    bool Accepted;
  };
  const TCase cases[] = {
      {"min 5", 5, "", 0, false},
      {"caret after the first character", -10, "5", 1, false},
      {"caret at the start", -10, "5", 0, true},
      {"whole text selected", -10, "", 0, true},
      {"a minus already there", -10, "-5", 0, false},
      {"the selected part holds the minus", -10, "5", 0, true},
  };
  for (const TCase& c : cases) EXPECT_EQ(MinusAccepted(c.Min, c.Rest, c.SelStart), c.Accepted) << c.Name;
}

TEST_F(UpDownEditCodePage, PasteFilter) {
  struct TCase {
    const char* Name;
    std::string Clipboard;
    std::int32_t Min;
    std::size_t SelStart;
    const char* Rest;
    const char* Inserted;
  };
  // Only the first line counts, then its leading digits, with a minus in front if the minimum is
  // negative. "-12ab" gives "-12" even at offset 3 with "45" around it, whereas a minus left alone
  // has to satisfy the rules for a typed one: the start of the text and no other minus. The filter
  // does not limit the length; too large a number is dealt with when the text is read.
  const TCase cases[] = {
      {"minus and digits, min 5", "-12", 5, 0, "", ""},
      {"digits and letters", "12abc", 5, 0, "", "12"},
      {"two lines", "78\r\n90", 5, 0, "", "78"},
      {"two lines, letters in the first", "34x\r\n56", 5, 0, "", "34"},
      {"a lone LF is a non-digit", "34\n56", 5, 0, "", "34"},
      {"empty", "", 5, 0, "", ""},
      {"empty first line", "\r\n5", 5, 0, "", ""},
      {"eleven digits pass the filter", "12345678901", 5, 0, "", "12345678901"},
      {"double-byte character", "12" + FullWidth3 + "4", 5, 0, "", "12"},
      {"minus alone, min 5", "-", 5, 0, "", ""},
      {"minus alone at the start", "-", -10, 0, "3", "-"},
      {"minus alone after the start", "-", -10, 1, "3", ""},
      {"minus alone before a minus", "-", -10, 0, "-3", ""},
      {"minus alone, whole text selected", "-", -10, 0, "", "-"},
      {"negative number anywhere", "-12ab", -10, 3, "45", "-12"},
      {"minus then letters", "-x1", -10, 0, "", "-"},
      {"minus inside", "1-2", -10, 0, "", "1"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FilterPastedText(c.Clipboard, c.Min, c.SelStart, c.Rest), c.Inserted) << c.Name;
  }
}

// The same text read in two ways, which part company where the text is empty or holds a number
// outside the range.
struct TTextCase {
  const char* Text;
  std::int32_t Min, Max;
  std::int32_t Position;   // PositionFromText
  std::int32_t Committed;  // CommittedValue
};

TEST(UpDownEdit, TextToPosition) {
  // "99999" gives the position 3600 but is committed as 99999, while "12345678901" does not fit 32
  // bits and gives the maximum both ways. Empty text counts as 0, clamped to 5 for the position
  // and left at 0 for the commit. A lone minus gives the minimum. Text that is no number,
  // including "42 " with its trailing space, gives the maximum, and "$10" is read as hexadecimal
  // 16.
  const TTextCase cases[] = {
      {"60", 5, 3600, 60, 60},
      {"", 5, 3600, 5, 0},
      {"", -10, 10, 0, 0},
      {"-", 5, 3600, 5, 5},
      {"-", -10, 10, -10, -10},
      {"99999", 5, 3600, 3600, 99999},
      {"12345678901", 5, 3600, 3600, 3600},
      {"-12345678901", 5, 3600, 5, 5},
      {"-2147483648", -10, 10, -10, -10},
      {"  42", 5, 3600, 42, 42},
      {"42 ", 5, 3600, 3600, 3600},
      {"$10", 5, 3600, 16, 16},
      {"0x10", 5, 3600, 3600, 3600},
      {"+7", 5, 3600, 7, 7},
      {"abc", 5, 3600, 3600, 3600},
  };
  for (const TTextCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(PositionFromText(c.Text, c.Min, c.Max), c.Position);
    EXPECT_EQ(CommittedValue(c.Text, c.Min, c.Max), c.Committed);
  }
}

TEST(UpDownEdit, AStepStartsFromTheTypedNumberOrCorrectsToTheNearerLimit) {
  struct TCase {
    const char* Text;
    std::int32_t Min, Max;
    bool Allow;
    std::int32_t Value;
  };
  // A step is allowed only from a number inside the range. Otherwise Value is the limit to correct
  // to: "0" gives 5 and "99999" gives 3600. Empty text counts as 0, so it may step in -10..10 but
  // not in 5..3600. A lone minus is refused even where the range is negative.
  const TCase cases[] = {
      {"60", 5, 3600, true, 60},      {"0", 5, 3600, false, 5},        {"", 5, 3600, false, 5},
      {"", -10, 10, true, 0},         {"99999", 5, 3600, false, 3600}, {"-", 5, 3600, false, 5},
      {"abc", 5, 3600, false, 3600},  {"3600", 5, 3600, true, 3600},   {"-2147483647", -2147483647, 0, true, -2147483647},
      {"-", -2147483647, 0, false, -2147483647},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TStepStart start = StepStartFromText(c.Text, c.Min, c.Max);
    EXPECT_EQ(start.Allow, c.Allow);
    EXPECT_EQ(start.Value, c.Value);
  }
}

TEST(UpDownEdit, MinimumHeight) {
  // With the third argument true, the results here come to 12 + 8, 12 + 6 and 12 + 2 * 8: the last
  // argument scales the addition and not the 12.
  EXPECT_EQ(MinimumEditHeight(12, 16, true, true, 1), 20);
  EXPECT_EQ(MinimumEditHeight(12, 16, true, false, 1), 18);
  EXPECT_EQ(MinimumEditHeight(12, 16, true, true, 2), 28);
  EXPECT_EQ(MinimumEditHeight(12, 16, false, true, 1), 19);  // 12 + 12 / 4 + 4
  EXPECT_EQ(MinimumEditHeight(20, 15, false, false, 1), 27);  // the smaller height: 15 / 4 = 3
}

TEST(UpDownEdit, ArrowsLieJustInsideTheRightBorder) {
  const TEditGeometry edit{10, 20, 80, 21, 76, 17};
  // The border is half the difference between outer and inner size: (80 - 76) / 2 = 2. The left
  // edge is 10 + 2 + 76 - 16 = 72 and the top 20 + 2 = 22. The 16 enters just the left edge; the
  // resulting width is 17.
  EXPECT_EQ(UpDownButtonBounds(edit, false, 16, 17), (TButtonBounds{72, 22, 17, 17}));
  EXPECT_EQ(UpDownButtonBounds(edit, false, 17, 17), (TButtonBounds{71, 22, 17, 17}))
      << "the left edge uses the width from before";
  // With the flag set, the edit's own position and border drop out: 76 - 16 = 60 from the left and
  // 0 from the top.
  EXPECT_EQ(UpDownButtonBounds(edit, true, 16, 17), (TButtonBounds{60, 0, 17, 17}));
  // The odd sizes show which border is used. Measured from the left it is 2 + 76 - 17 = 61;
  // subtracting a border of 2 from the outer right edge would give 62.
  const TEditGeometry odd{0, 0, 81, 22, 76, 17};  // (81 - 76) / 2 = 2, (22 - 17) / 2 = 2
  EXPECT_EQ(UpDownButtonBounds(odd, false, 17, 17), (TButtonBounds{61, 2, 17, 17}));
}

}  // namespace
