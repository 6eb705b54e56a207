#pragma once
// A toolkit list box as the editing logic sees it: its lines are ANSI texts (the shortened paths), shown
// through the W APIs.

#include <string>

#include "config/list_lines.h"
#include "toolkit/dlgctrls_win.h"
#include "toolkit/text_win.h"

class TListBoxLines final : public TListLines {
 public:
  explicit TListBoxLines(TListBox& box) : FBox(box) {}
  int Count() const override { return FBox.Count(); }
  std::string Line(int index) const override { return WideToAnsi(Utf8ToWide(FBox.Item(index))); }
  bool Selected(int index) const override { return FBox.Selected(index); }
  void Select(int index) override {
    FBox.SetSelected(index, true);
    FBox.SetItemIndex(index);
  }
  void Add(const std::string& line) override { FBox.Add(WideToUtf8(AnsiToWide(line))); }
  void Delete(int index) override { FBox.Delete(index); }
  void Clear() override { FBox.Clear(); }
  void SetFocus() override {
    if (FBox.HandleAllocated() && IsWindowVisible(FBox.WindowHandle())) FBox.SetFocus();
  }

 private:
  TListBox& FBox;
};

// The width of an ANSI text in the list box's font.
inline int ListBoxTextWidth(const TListBox& box, std::string_view ansiText) {
  return box.TextWidth(AnsiToWide(ansiText));
}
