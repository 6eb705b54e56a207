/*
 * Keeps untyped pointers in insertion order, checks the range of each lookup and passes items to
 * the release handler, if set, when cleared.
 */
#include "mixer/pointer_list.h"

#include <string>

EListError::EListError(std::int32_t index)
    : std::out_of_range("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (" + std::to_string(index) + ")"), FIndex(index) {}

void* TPointerList::Items(std::int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return FItems[static_cast<std::size_t>(index)];
}

void TPointerList::Clear() {
  if (FOnReleaseItem) {
    // Null items are handed over too.
    for (void* item : FItems) FOnReleaseItem(item);
  }
  FItems.clear();
}
