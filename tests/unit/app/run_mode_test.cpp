/*
 * Checks how a command line is split into arguments and how these choose the run mode and the
 * parent window's handle. Each row of the table goes through SplitCommandLine and
 * InterpretArguments together, with the program's name first, then the switch, then the handle. A
 * separate test pins the splitting rules alone.
 */
#include "app/run_mode.h"

#include <gtest/gtest.h>

namespace {

struct ArgCase {
  const char* line;
  TRunMode mode;
  // Signed 32 bits, so the hexadecimal $ffffffff is expected as -1.
  std::int32_t parent;
};

class RunModeTest : public testing::TestWithParam<ArgCase> {};

TEST_P(RunModeTest, FirstArgumentChoosesModeSecondGivesHandle) {
  const ArgCase& c = GetParam();
  const TCommandLine parsed = InterpretArguments(SplitCommandLine(c.line));
  EXPECT_EQ(parsed.Mode, c.mode) << c.line;
  EXPECT_EQ(parsed.ParentWnd, c.parent) << c.line;
}

// "/s" and "/p" must stand alone: "/sx" and "/p123" count as no switch. For "/c" the first letter
// is enough, so "/c:120" opens the modal settings, but with handle 0, because the handle is read
// from the second argument only. Text that is not wholly a number, or does not fit 32 bits, gives
// 0: 2147483647 is kept, 2147483648 is not.
INSTANTIATE_TEST_SUITE_P(
    Switches, RunModeTest,
    testing::Values(ArgCase{"Cinelle.scr", rmConfigStandalone, 0}, ArgCase{"Cinelle.scr /S", rmSaver, 0},
                    ArgCase{"Cinelle.scr -s", rmSaver, 0}, ArgCase{"Cinelle.scr -P 120", rmPreview, 120},
                    ArgCase{"Cinelle.scr /p abc", rmPreview, 0}, ArgCase{"Cinelle.scr /l 77", rmPreview, 77},
                    ArgCase{"Cinelle.scr -L", rmPreview, 0}, ArgCase{"Cinelle.scr /s 120", rmSaver, 120},
                    ArgCase{"Cinelle.scr /s:120", rmConfigStandalone, 0},
                    ArgCase{"Cinelle.scr /sx", rmConfigStandalone, 0}, ArgCase{"Cinelle.scr /p123", rmConfigStandalone, 0},
                    ArgCase{"Cinelle.scr /c:120", rmConfigModal, 0}, ArgCase{"Cinelle.scr /c 120", rmConfigModal, 120},
                    ArgCase{"Cinelle.scr /C", rmConfigModal, 0}, ArgCase{"Cinelle.scr -Config", rmConfigModal, 0},
                    ArgCase{"Cinelle.scr /cx", rmConfigModal, 0}, ArgCase{"Cinelle.scr /a 120", rmChangePassword, 120},
                    ArgCase{"Cinelle.scr -A", rmChangePassword, 0},
                    // Only A to Z fold: a full-width or accented letter is no switch.
                    ArgCase{"Cinelle.scr \xEF\xBC\x8FS", rmConfigStandalone, 0},
                    ArgCase{"Cinelle.scr \"/p\" \"42\"", rmPreview, 42},
                    ArgCase{"\"C:\\Program Files\\Cinelle.scr\" /p 42", rmPreview, 42},
                    ArgCase{"Cinelle.scr /p $FF", rmPreview, 255}, ArgCase{"Cinelle.scr /p $ffffffff", rmPreview, -1},
                    ArgCase{"Cinelle.scr /p $123456789", rmPreview, 0}, ArgCase{"Cinelle.scr /p -5", rmPreview, -5},
                    ArgCase{"Cinelle.scr /p +5", rmPreview, 5}, ArgCase{"Cinelle.scr /p 2147483647", rmPreview, 2147483647},
                    ArgCase{"Cinelle.scr /p 2147483648", rmPreview, 0},
                    ArgCase{"Cinelle.scr /p -2147483648", rmPreview, INT32_MIN},
                    ArgCase{"Cinelle.scr /p 0x10", rmPreview, 0}, ArgCase{"Cinelle.scr /p 12a", rmPreview, 0},
                    ArgCase{"Cinelle.scr /p -", rmPreview, 0}, ArgCase{"Cinelle.scr /p $", rmPreview, 0},
                    ArgCase{"Cinelle.scr /p \"\"", rmPreview, 0}));

TEST(SplitCommandLine, QuotedRunsKeepBlanksAndLoseQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine(""), V{});
  EXPECT_EQ(SplitCommandLine("   a  b\tc "), (V{"a", "b", "c"}));
  EXPECT_EQ(SplitCommandLine("\"a b\" c"), (V{"a b", "c"}));
  // Quotes only switch off splitting at blanks; they do not end the argument, so the text on both
  // sides joins into "xa by".
  EXPECT_EQ(SplitCommandLine("x\"a b\"y z"), (V{"xa by", "z"}));
  // No backslash rules: a backslash before a quote is an ordinary byte.
  EXPECT_EQ(SplitCommandLine("\"C:\\dir\\\" /s"), (V{"C:\\dir\\", "/s"}));
  EXPECT_EQ(SplitCommandLine("\"unclosed run"), (V{"unclosed run"}));
  // An empty pair of quotes still counts as an argument, which keeps "/s" in second place.
  EXPECT_EQ(SplitCommandLine("\"\" /s"), (V{"", "/s"}));
}

}  // namespace
