/*
 * Checks rounding up, shuffling, the random generator and the bounds of the virtual screen.
 * Randomness reaches ShuffleList through a TRandomSource, so a scripted source can pin each
 * exchange, while the real generator is judged by how evenly it draws. Screen metrics come from a
 * function passed in, which lets the tests describe monitors that the machine does not have.
 */
#include "app/org_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/virtual_screen.h"

namespace {

// 2.1 truncates to 2 and its fraction adds one, giving 3; -2.5 truncates to -2 and stays there,
// since its fraction is negative.
TEST(CeilInt, TruncatesTowardZeroAndAddsOneForAPositiveFraction) {
  const struct {
    double x;
    std::int32_t expected;
  } cases[] = {{2.0, 2},   {2.1, 3},          {-2.5, -2}, {3.0, 3},   {3.000001, 4}, {0.5, 1},
               {0.0, 0},   {-0.5, 0},         {-3.0, -3}, {1e-300, 1}, {2147483646.5, 2147483647},
               {-2147483648.0, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(CeilInt(c.x), c.expected) << c.x;
}

// Draws a fixed script so the exchanges can be followed by hand.
class ScriptedRandom final : public TRandomSource {
 public:
  explicit ScriptedRandom(std::vector<std::int32_t> draws) : FDraws(std::move(draws)) {}
  std::int32_t Next(std::int32_t k) override {
    FAsked.push_back(k);
    // The request is recorded first, so its index is the size less one. A draw beyond the script
    // makes at() throw.
    return FDraws.at(FAsked.size() - 1);
  }
  std::vector<std::int32_t> FDraws, FAsked;
};

TEST(ShuffleList, ExchangesFromTheEndWithDrawsBelowK) {
  TStrings list{"a", "b", "c", "d"};
  ScriptedRandom random({0, 2, 0, 0});
  ShuffleList(list, random);
  EXPECT_EQ(random.FAsked, (std::vector<std::int32_t>{4, 3, 2, 1}));
  // k=4: swap 0,3 -> d b c a; k=3: swap 2,2; k=2: swap 0,1 -> b d c a; k=1: swap 0,0.
  EXPECT_EQ(list, (TStrings{"b", "d", "c", "a"}));
}

TEST(ShuffleList, LeavesShortListsAloneAndDrawsEveryOrderEqually) {
  TStrings empty;
  ShuffleList(empty);
  EXPECT_TRUE(empty.empty());
  TStrings one{"x"};
  ShuffleList(one);
  EXPECT_EQ(one, TStrings{"x"});

  TRandomGenerator random(12345);
  std::map<TStrings, int> seen;
  // Three entries have six orders, so each is expected 10000 times, give or take 1000. The fixed
  // seed makes the counts repeatable.
  const int trials = 60000;
  for (int i = 0; i < trials; ++i) {
    TStrings list{"a", "b", "c"};
    ShuffleList(list, random);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, trials / 6, trials / 6 / 10);
}

TEST(RandomGenerator, DrawsStayInRangeAndZeroGivesZero) {
  TRandomGenerator random(7);
  EXPECT_EQ(random.Next(0), 0);
  EXPECT_EQ(random.Next(-3), 0);
  EXPECT_EQ(random.Next(1), 0);
  int counts[7] = {};
  for (int i = 0; i < 70000; ++i) {
    const auto v = random.Next(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++counts[v];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 600);
  // The bound itself is never a valid draw, even when it is the largest 32-bit value.
  for (int i = 0; i < 1000; ++i) ASSERT_LT(random.Next(INT32_MAX), INT32_MAX);
}

// A monitor of 1280 x 1024 left of and above a 1024 x 768 primary one: the virtual screen is none of the
// primary screen's figures.
std::int32_t TwoMonitors(std::int32_t metric) {
  // The left monitor spans -1280 to 0 and the primary one 0 to 1024, hence the width 2304; from
  // -256 down to 768 gives the height 1024.
  switch (metric) {
    case 0: return 1024;
    case 1: return 768;
    case 76: return -1280;
    case 77: return -256;
    case 78: return 2304;
    case 79: return 1024;
    default: return -1;
  }
}

std::int32_t TwoMonitorsWithoutSupport(std::int32_t metric) { return SingleMonitorMetric(metric, TwoMonitors); }

TEST(VirtualScreen, ComesFromTheVirtualScreenMetrics) {
  EXPECT_EQ(VirtualScreenFrom(TwoMonitors), (TVirtualScreen{-1280, -256, 2304, 1024}));
  EXPECT_EQ(VirtualScreenFrom(TwoMonitorsWithoutSupport), (TVirtualScreen{0, 0, 1024, 768}));
}

TEST(VirtualScreen, WithoutMultiMonitorSupportThePrimaryScreenAtOrigin) {
  const auto system = [](std::int32_t metric) -> std::int32_t {
    switch (metric) {
      case 0: return 1024;
      case 1: return 768;
      case 76: return -1280;
      case 42: return 99;
      default: return -1;
    }
  };
  // The system would answer -1280 here, yet the result is 0. Width and height come from metrics 0
  // and 1, and other metrics pass through unchanged.
  EXPECT_EQ(SingleMonitorMetric(76, system), 0);
  EXPECT_EQ(SingleMonitorMetric(77, system), 0);
  EXPECT_EQ(SingleMonitorMetric(78, system), 1024);
  EXPECT_EQ(SingleMonitorMetric(79, system), 768);
  EXPECT_EQ(SingleMonitorMetric(42, system), 99);
}

}  // namespace
