#pragma once
// What the list editing and the order-change dialog use of a multiple-selection list box: its lines (display
// texts), their selection and the input focus. The Windows side implements it over a list box; tests over a
// vector.

#include <string>

class TListLines {
 public:
  virtual ~TListLines() = default;
  virtual int Count() const = 0;
  virtual std::string Line(int index) const = 0;
  virtual bool Selected(int index) const = 0;
  // Adds the line to the selection and makes it the current line.
  virtual void Select(int index) = 0;
  virtual void Add(const std::string& line) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual void SetFocus() = 0;
};
