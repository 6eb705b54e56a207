/*
 * Fetches two system texts through the platform layer, shuffles lists in place and rounds doubles
 * up.
 */
#include "app/org_unit.h"

#include <utility>

#include "app/platform.h"

std::string GetLoginName() { return cinelle::platform::LoginName(); }
std::string GetSystemDir() { return cinelle::platform::SystemDirectory(); }

void ShuffleList(TStrings& list, TRandomSource& random) {
  // k is unsigned, so stopping at 1 keeps k - 1 from wrapping; an empty list skips the loop.
  for (std::size_t k = list.size(); k >= 1; --k) {
    const auto j = static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(k)));
    std::swap(list[j], list[k - 1]);
  }
}

std::int32_t CeilInt(double x) {
  // 2.1 truncates to 2 and gives 3; -2.5 truncates to -2, leaves -0.5 and stays -2.
  const auto whole = static_cast<std::int32_t>(x);
  return (x - whole > 0) ? whole + 1 : whole;
}
