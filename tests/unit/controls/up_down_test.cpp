// The up-down button's 32-bit number: the setters' order of checks, one step per reported position, and the
// buddy text.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "controls/vel_up_down.h"

namespace {

constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();
// One off the rest position in either direction. The distance does not matter to Step, as the case
// that reports 2000 shows.
constexpr std::int16_t Up = UpDownRestPosition + 1;
constexpr std::int16_t Down = UpDownRestPosition - 1;

TEST(UpDown, StepMovesByIncrementAndClampsOrWrapsAtTheLimits) {
  struct TCase {
    const char* Name;
    std::int32_t Min, Max, Position, Increment;
    bool Wrap;
    std::int16_t Reported;
    std::int32_t Expected;
    std::optional<TUDBtnType> Click;
  };
  // No click is returned when the number stays where it is. A wrap lands exactly on the opposite
  // limit, so 3595 + 10 gives 5 and not something beyond it, and the click then names the
  // direction in which the number really moved. IntMax - 1 + 10 does not fit 32 bits, so the sum
  // has to be limited without overflowing.
  const TCase cases[] = {
      {"up", 5, 3600, 60, 1, false, Up, 61, btNext},
      {"down", 5, 3600, 60, 1, false, Down, 59, btPrev},
      {"by the increment", 5, 3600, 60, 10, false, Up, 70, btNext},
      {"the rest position itself", 5, 3600, 60, 1, false, UpDownRestPosition, 60, std::nullopt},
      {"up at max stops", 5, 3600, 3600, 1, false, Up, 3600, std::nullopt},
      {"up at max wraps to min, reported as prev", 5, 3600, 3600, 1, true, Up, 5, btPrev},
      {"down at min stops", 5, 3600, 5, 1, false, Down, 5, std::nullopt},
      {"down at min wraps to max, reported as next", 5, 3600, 5, 1, true, Down, 3600, btNext},
      {"a large increment stops at max", 5, 3600, 3595, 10, false, Up, 3600, btNext},
      {"a large increment wraps to min, not beyond", 5, 3600, 3595, 10, true, Up, 5, btPrev},
      {"past the 32-bit range", 0, IntMax, IntMax - 1, 10, false, Up, IntMax, btNext},
      {"the common control's far end counts as one step", 0, 100, 50, 1, false, 2000, 51, btNext},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TUpDownValue value{c.Position, c.Min, c.Max};
    EXPECT_EQ(value.Step(c.Reported, c.Increment, c.Wrap), c.Click);
    EXPECT_EQ(value.Position, c.Expected);
  }
}

// The value asked for is compared with the stored one as it comes. 9999 differs from the stored
// 3600 every time and so reports true again, though the clamped result is the same; 3600 itself
// reports false.
TEST(UpDown, SettingPositionComparesBeforeClamping) {
  TUpDownValue value{60, 5, 3600};
  EXPECT_FALSE(value.SetPosition(60));
  EXPECT_TRUE(value.SetPosition(9999));
  EXPECT_EQ(value.Position, 3600);
  EXPECT_TRUE(value.SetPosition(9999)) << "the same out-of-range value is stored (and shown) again";
  EXPECT_EQ(value.Position, 3600);
  EXPECT_FALSE(value.SetPosition(3600));
  EXPECT_TRUE(value.SetPosition(-4));
  EXPECT_EQ(value.Position, 5);
}

TEST(UpDown, LimitsPullThePositionAlongWithoutCheckingEachOther) {
  TUpDownValue value{60, 5, 3600};
  value.SetMax(40);
  EXPECT_EQ(value.Position, 40);
  // The minimum passes the maximum of 40 here, and the position follows the limit that was set
  // last, which leaves it at 50, above Max.
  value.SetMin(50);
  EXPECT_EQ(value.Position, 50);
  EXPECT_EQ(value.Min, 50);
  EXPECT_EQ(value.Max, 40) << "Min above Max is stored as it is";
}

TEST(UpDown, BuddyText) {
  struct TCase {
    const char* Format;
    std::int32_t Value;
    const char* Text;
  };
  // An empty format gives the plain decimal number. Semicolons separate the patterns for positive,
  // negative and zero values: -5 under "0;(0)" becomes "(5)" without a minus, whereas a single
  // pattern gets the minus in front. "#" drops a lone zero and leaves an empty text, and quotes
  // turn the # into an ordinary character.
  const TCase cases[] = {
      {"", 60, "60"},
      {"", -12, "-12"},
      {"", 0, "0"},
      {"", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {"000", 7, "007"},
      {"#", 0, ""},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", -1234, "-1,234"},
      {"0 秒", 60, "60 秒"},
      {"0;(0)", -5, "(5)"},
      {"0;(0);ゼロ", 0, "ゼロ"},
      {"'#'0", 3, "#3"},
      {"0.00", 3, "3.00"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FormatUpDownText(c.Format, c.Value), c.Text) << "format \"" << c.Format << "\", " << c.Value;
  }
}

}  // namespace
