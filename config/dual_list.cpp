/*
 * Composes a new order by moving entries between two list boxes and, in step with them, between
 * two vectors of full paths. Moves go by index, so equal paths or equal shortened texts cannot be
 * confused. The handed list stays unchanged until OK, which is what lets a reset start again from
 * it.
 */
#include "config/dual_list.h"

#include <utility>
#include <vector>

namespace {

std::vector<int> SelectedIndexes(const TListLines& lines) {
  std::vector<int> result;
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    if (lines.Selected(i)) result.push_back(i);
  }
  return result;
}

}  // namespace

std::string TDualListLogic::Shortened(const std::string& path, int width) const {
  return MinimizeEntry(path, width, [this](std::string_view text) { return FView.TextWidth(text); });
}

// Keeps a pointer, so the list must outlive this object. Lines are appended, so the source box
// must be empty beforehand to keep line i beside name i.
void TDualListLogic::SetTargetList(TStrings& list) {
  FTargetList = &list;
  FSrcNames = list;
  const int width = FView.SrcClientWidth() - FView.ScrollBarWidth();
  for (const std::string& name : FSrcNames) FView.SrcList().Add(Shortened(name, width));
}

int TDualListLogic::GetFirstSelection(const TListLines& lines) {
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    if (lines.Selected(i)) return i;
  }
  return -1;
}

void TDualListLogic::SetItem(TListLines& lines, int index) {
  lines.SetFocus();
  const int count = lines.Count();
  if (index == -1) {
    index = 0;
  } else if (index > count - 1) {
    index = count - 1;
  }
  if (count > 0 && index >= 0) lines.Select(index);
  SetButtons();
}

void TDualListLogic::SetButtons() {
  const bool src = FView.SrcList().Count() > 0;
  const bool dst = FView.DstList().Count() > 0;
  FView.SetButtonEnabled(TDualListButton::Include, src);
  FView.SetButtonEnabled(TDualListButton::IncAll, src);
  FView.SetButtonEnabled(TDualListButton::Exclude, dst);
  FView.SetButtonEnabled(TDualListButton::ExAll, dst);
}

void TDualListLogic::MoveSelected(TListLines& from, TListLines& to) {
  const std::vector<int> selected = SelectedIndexes(from);
  for (int i : selected) to.Add(from.Line(i));
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) from.Delete(*it);
}

void TDualListLogic::MoveNames(TStrings& from, TStrings& to, const std::vector<int>& indexes) {
  for (int i : indexes) to.push_back(from[static_cast<std::size_t>(i)]);
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) from.erase(from.begin() + *it);
}

void TDualListLogic::IncludeBtnClick() {
  TListLines& src = FView.SrcList();
  // Taken before the lines move, because MoveNames needs the same indexes once the selection is
  // gone.
  const std::vector<int> selected = SelectedIndexes(src);
  if (!selected.empty()) FView.SetButtonEnabled(TDualListButton::Reset, true);
  const int first = GetFirstSelection(src);
  MoveSelected(src, FView.DstList());
  SetItem(src, first);
  MoveNames(FSrcNames, FDstNames, selected);
}

void TDualListLogic::ExcludeBtnClick() {
  TListLines& dst = FView.DstList();
  const std::vector<int> selected = SelectedIndexes(dst);
  const int first = GetFirstSelection(dst);
  MoveSelected(dst, FView.SrcList());
  SetItem(dst, first);
  MoveNames(FDstNames, FSrcNames, selected);
}

void TDualListLogic::IncAllBtnClick() {
  TListLines& src = FView.SrcList();
  TListLines& dst = FView.DstList();
  for (int i = 0; i < src.Count(); ++i) dst.Add(src.Line(i));
  src.Clear();
  SetItem(src, 0);
  FDstNames.insert(FDstNames.end(), FSrcNames.begin(), FSrcNames.end());
  FSrcNames.clear();
  FView.SetButtonEnabled(TDualListButton::Reset, true);
}

void TDualListLogic::ExcAllBtnClick() {
  TListLines& src = FView.SrcList();
  TListLines& dst = FView.DstList();
  for (int i = 0; i < dst.Count(); ++i) src.Add(dst.Line(i));
  dst.Clear();
  SetItem(dst, 0);
  FSrcNames.insert(FSrcNames.end(), FDstNames.begin(), FDstNames.end());
  FDstNames.clear();
}

void TDualListLogic::OKBtnClick() {
  // From A, B, C, moving C and then A gives C, A, B: untouched entries follow in their remaining
  // order.
  TStrings order = FDstNames;
  order.insert(order.end(), FSrcNames.begin(), FSrcNames.end());
  if (FTargetList) *FTargetList = std::move(order);
}

void TDualListLogic::ResetBtnClick() {
  // Without a target list, the reset leaves both sides empty.
  FSrcNames = FTargetList ? *FTargetList : TStrings{};
  FDstNames.clear();
  FView.SrcList().Clear();
  FView.DstList().Clear();
  FView.SetButtonEnabled(TDualListButton::Include, true);
  FView.SetButtonEnabled(TDualListButton::IncAll, true);
  FView.SetButtonEnabled(TDualListButton::Exclude, false);
  FView.SetButtonEnabled(TDualListButton::ExAll, false);
  // Measured from the outer width, and one character height narrower: a little shorter than the first fill.
  const int width = FView.SrcOuterWidth() - FView.ScrollBarWidth() - FView.FontHeight();
  for (const std::string& name : FSrcNames) FView.SrcList().Add(Shortened(name, width));
  FView.SetButtonEnabled(TDualListButton::Reset, false);
}
