/*
 * Keeps a list box's lines and selection in memory, so that editing logic can be tested without
 * windows. Lines and Sel run in parallel, one flag for each line, and methods that add or remove
 * lines change both. Tests set the selection, run the logic, then read the fields back.
 */
#pragma once
// A list box as the editing logic sees it: lines, their selection, and whether it was given the focus.

#include <string>
#include <vector>

#include "config/list_lines.h"

namespace config_test {

class TFakeListLines : public TListLines {
 public:
  TFakeListLines() = default;
  // Sel takes its size from the member, since the parameter has been moved from; this relies on
  // Lines being declared before Sel.
  explicit TFakeListLines(std::vector<std::string> lines) : Lines(std::move(lines)), Sel(Lines.size(), false) {}

  int Count() const override { return static_cast<int>(Lines.size()); }
  std::string Line(int index) const override { return Lines.at(static_cast<std::size_t>(index)); }
  bool Selected(int index) const override { return Sel.at(static_cast<std::size_t>(index)); }
  void Select(int index) override { Sel.at(static_cast<std::size_t>(index)) = true; }
  void Add(const std::string& line) override {
    Lines.push_back(line);
    Sel.push_back(false);
  }
  void Delete(int index) override {
    // Unlike at(), erase does not check, so the index must lie below Count().
    Lines.erase(Lines.begin() + index);
    Sel.erase(Sel.begin() + index);
  }
  void Clear() override {
    Lines.clear();
    Sel.clear();
  }
  void SetFocus() override { ++FocusCount; }

  void SelectOnly(std::initializer_list<int> indexes) {
    Sel.assign(Lines.size(), false);
    for (int i : indexes) Sel.at(static_cast<std::size_t>(i)) = true;
  }
  std::vector<int> SelectedIndexes() const {
    std::vector<int> result;
    for (std::size_t i = 0; i < Sel.size(); ++i) {
      if (Sel[i]) result.push_back(static_cast<int>(i));
    }
    return result;
  }

  std::vector<std::string> Lines;
  std::vector<bool> Sel;
  int FocusCount = 0;
};

}  // namespace config_test
