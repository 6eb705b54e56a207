#pragma once
// The order-change dialog without its windows: a new order for a list is composed by moving entries from the
// source side to the destination side; the result is the destination in arrival order followed by what is left
// in the source. The full paths live in FSrcNames and FDstNames, entry i beside line i of its list box; a line
// keeps the display text it was given when it moves.

#include <string>
#include <string_view>
#include <vector>

#include "app/org_unit.h"
#include "config/list_lines.h"
#include "config/path_shortening.h"

enum class TDualListButton { Include, IncAll, Exclude, ExAll, Reset };

// The dialog's windows as the logic sees them.
class TDualListView {
 public:
  virtual ~TDualListView() = default;
  virtual TListLines& SrcList() = 0;
  virtual TListLines& DstList() = 0;
  virtual void SetButtonEnabled(TDualListButton button, bool enabled) = 0;
  // Measures of the source list box and its font, for shortening the display texts.
  virtual int SrcClientWidth() const = 0;
  virtual int SrcOuterWidth() const = 0;
  virtual int ScrollBarWidth() const = 0;
  virtual int FontHeight() const = 0;
  virtual int TextWidth(std::string_view text) const = 0;
};

class TDualListLogic {
 public:
  explicit TDualListLogic(TDualListView& view) : FView(view) {}

  // Keeps the list by reference and shows its entries in the source list.
  void SetTargetList(TStrings& list);
  static int GetFirstSelection(const TListLines& lines);
  // Focus to the list, then the line at index (or the last) selected, then SetButtons.
  void SetItem(TListLines& lines, int index);
  // ">" and ">>" need a source line, "<" and "<<" a destination line; "初期化" is left alone.
  void SetButtons();
  // Appends the selected lines of from to to, in order, then deletes them from from.
  static void MoveSelected(TListLines& from, TListLines& to);

  void IncludeBtnClick();
  void ExcludeBtnClick();
  void IncAllBtnClick();
  void ExcAllBtnClick();
  // Writes destination then source into the handed list.
  void OKBtnClick();
  // Back to the handed list in its handed order, nothing moved.
  void ResetBtnClick();

  const TStrings& SrcNames() const { return FSrcNames; }
  const TStrings& DstNames() const { return FDstNames; }

 private:
  void MoveNames(TStrings& from, TStrings& to, const std::vector<int>& indexes);
  std::string Shortened(const std::string& path, int width) const;

  TDualListView& FView;
  TStrings FSrcNames;
  TStrings FDstNames;
  TStrings* FTargetList = nullptr;
};
