/*
 * Checks a list of untyped pointers: order and count, the failure raised for a position outside
 * the list, and the handler that receives items as they are released. Clearing and destroying both
 * pass the items to the handler from first to last.
 */
#include "mixer/pointer_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

class PointerListIndexTest : public testing::TestWithParam<std::int32_t> {};

// The failure must carry the rejected position twice, in the message text and through Index().
TEST_P(PointerListIndexTest, PositionOutsideRaisesListIndexFailureWithThePosition) {
  int a = 0, b = 0;
  TPointerList list;
  list.Add(&a);
  list.Add(&b);
  const std::int32_t index = GetParam();
  try {
    list.Items(index);
    FAIL() << "no failure for " << index;
  } catch (const EListError& e) {
    EXPECT_EQ(std::string(e.what()), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (" + std::to_string(index) + ")");
    EXPECT_EQ(e.Index(), index);
  }
}

// With two items, 2 is the first position past the end; the negative values and the extremes test
// both bounds.
INSTANTIATE_TEST_SUITE_P(Positions, PointerListIndexTest, testing::Values(-1, 2, 3, INT_MIN, INT_MAX));

TEST(PointerList, KeepsItemsInOrder) {
  int a = 0, b = 0, c = 0;
  TPointerList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.Items(0), EListError);
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0), &a);
  EXPECT_EQ(list.Items(1), &b);
  EXPECT_EQ(list.Items(2), &c);
}

TEST(PointerList, ClearReleasesFirstToLastThenEmpties) {
  int items[3] = {};
  std::vector<void*> released;
  TPointerList list([&](void* item) {
    released.push_back(item);
    // Every item is still in the list while the handler runs.
    EXPECT_GT(list.Count(), 0);
  });
  for (int& item : items) list.Add(&item);
  list.Clear();
  EXPECT_THAT(released, ElementsAre(&items[0], &items[1], &items[2]));
  EXPECT_EQ(list.Count(), 0);
  // Clearing an empty list calls the handler for nothing, so the count stays at 3.
  list.Clear();
  EXPECT_EQ(released.size(), 3u);
}

// The vector and the items are declared outside the inner block because the handler still uses
// them while the list is being destroyed.
TEST(PointerList, DestroyingReleasesEveryItem) {
  int items[2] = {};
  std::vector<void*> released;
  {
    TPointerList list;
    list.SetOnReleaseItem([&](void* item) { released.push_back(item); });
    list.Add(&items[0]);
    list.Add(&items[1]);
  }
  EXPECT_THAT(released, ElementsAre(&items[0], &items[1]));
}

// Items cleared while no handler was set are gone for good: a handler set later never sees them.
TEST(PointerList, ClearWithoutHandlerDropsTheItems) {
  int item = 0;
  std::vector<void*> released;
  {
    TPointerList list;
    list.Add(&item);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.SetOnReleaseItem([&](void* p) { released.push_back(p); });
  }
  EXPECT_TRUE(released.empty());
}

}  // namespace
