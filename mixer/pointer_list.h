#pragma once
// An ordered list of untyped item references, with an optional handler that releases each item on Clear.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

// The list-index failure: a position outside a list.
class EListError : public std::out_of_range {
 public:
  explicit EListError(std::int32_t index);
  std::int32_t Index() const { return FIndex; }

 private:
  std::int32_t FIndex;
};

class TPointerList {
 public:
  using TReleaseItem = std::function<void(void* item)>;

  TPointerList() = default;
  explicit TPointerList(TReleaseItem onReleaseItem) : FOnReleaseItem(std::move(onReleaseItem)) {}
  ~TPointerList() { Clear(); }
  TPointerList(const TPointerList&) = delete;
  TPointerList& operator=(const TPointerList&) = delete;

  const TReleaseItem& OnReleaseItem() const { return FOnReleaseItem; }
  void SetOnReleaseItem(TReleaseItem handler) { FOnReleaseItem = std::move(handler); }

  void Add(void* item) { FItems.push_back(item); }
  // Throws EListError for a position outside 0 .. Count() - 1.
  void* Items(std::int32_t index) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  // Releases every item, first to last, then empties the list.
  void Clear();

 private:
  TReleaseItem FOnReleaseItem;
  std::vector<void*> FItems;
};
