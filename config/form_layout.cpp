/*
 * Checks form layouts and scales their measures, without creating any control. CheckLayout goes
 * through the rows once in order, collecting names, classes and tab orders, then checks what needs
 * the whole layout: unused handlers and the tab order within each parent. Its class rules come
 * from IsContainer and HasTabOrder, so a new control class must be added there as well as to
 * ControlClassName. ScaledBounds gets its edges from ScaleToDpi.
 */
#include "config/form_layout.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

std::string_view ControlClassName(TControlClass cls) {
  switch (cls) {
    case TControlClass::PageControl: return "TPageControl";
    case TControlClass::TabSheet: return "TTabSheet";
    case TControlClass::GroupBox: return "TGroupBox";
    case TControlClass::Panel: return "TPanel";
    case TControlClass::Button: return "TButton";
    case TControlClass::SpeedButton: return "TSpeedButton";
    case TControlClass::CheckBox: return "TCheckBox";
    case TControlClass::RadioButton: return "TRadioButton";
    case TControlClass::ListBox: return "TListBox";
    case TControlClass::Label: return "TLabel";
    case TControlClass::Bevel: return "TBevel";
    case TControlClass::Image: return "TImage";
    case TControlClass::TrackBar: return "TVelTrackBar";
    case TControlClass::UpDownEdit: return "TVelUpDownEdit";
    case TControlClass::ComboBox: return "TComboBox";
  }
  // Reached only for a value outside the enum.
  return "?";
}

bool IsContainer(TControlClass cls) {
  return cls == TControlClass::PageControl || cls == TControlClass::TabSheet || cls == TControlClass::GroupBox ||
         cls == TControlClass::Panel;
}

// Differs from IsContainer: a tab sheet holds controls but has no tab order of its own.
bool HasTabOrder(TControlClass cls) {
  switch (cls) {
    case TControlClass::PageControl:
    case TControlClass::GroupBox:
    case TControlClass::Panel:
    case TControlClass::Button:
    case TControlClass::CheckBox:
    case TControlClass::RadioButton:
    case TControlClass::ListBox:
    case TControlClass::TrackBar:
    case TControlClass::UpDownEdit:
    case TControlClass::ComboBox:
      return true;
    case TControlClass::TabSheet:
    case TControlClass::SpeedButton:
    case TControlClass::Label:
    case TControlClass::Bevel:
    case TControlClass::Image:
      return false;
  }
  return false;
}

namespace {

[[noreturn]] void Fail(const TFormLayout& layout, std::string_view control, std::string_view what) {
  throw ELayoutError(std::string(layout.Name) + "." + std::string(control) + ": " + std::string(what));
}

}  // namespace

void CheckLayout(const TFormLayout& layout, std::span<const std::string_view> handlers) {
  // Filled row by row, so a parent listed after its child is still missing here and is reported as
  // unknown.
  std::map<std::string_view, TControlClass, std::less<>> classes;
  std::map<std::string_view, std::vector<int>, std::less<>> tabs;  // parent -> tab orders given in it
  for (const TControlEntry& c : layout.Controls) {
    if (c.Name.empty()) Fail(layout, "?", "control without a name");
    if (classes.contains(c.Name)) Fail(layout, c.Name, "name given twice");
    if (!c.Parent.empty()) {
      const auto parent = classes.find(c.Parent);
      if (parent == classes.end()) Fail(layout, c.Name, "unknown parent " + std::string(c.Parent));
      if (!IsContainer(parent->second)) {
        Fail(layout, c.Name, "parent " + std::string(c.Parent) + " cannot hold controls");
      }
      // Fails when just one side holds: a button directly on a page control, or a tab sheet on a
      // group box.
      if ((parent->second == TControlClass::PageControl) != (c.Class == TControlClass::TabSheet)) {
        Fail(layout, c.Name, "a page control holds pages and only pages");
      }
    } else if (c.Class == TControlClass::TabSheet) {
      Fail(layout, c.Name, "a page needs a page control as its parent");
    }
    if (c.Width < 0 || c.Height < 0) Fail(layout, c.Name, "negative size");
    if (c.Tab >= 0 && !HasTabOrder(c.Class)) {
      Fail(layout, c.Name, std::string(ControlClassName(c.Class)) + " has no place in the tab order");
    }
    if (c.Tab < -1) Fail(layout, c.Name, "tab order below -1");
    // With the check above, a row has a tab order exactly when its class takes one.
    if (HasTabOrder(c.Class) && c.Tab < 0) Fail(layout, c.Name, "no tab order");
    if (!c.Handler.empty() && std::find(handlers.begin(), handlers.end(), c.Handler) == handlers.end()) {
      Fail(layout, c.Name, "unknown handler " + std::string(c.Handler));
    }
    if (c.Tab >= 0) tabs[c.Parent].push_back(c.Tab);
    classes.emplace(c.Name, c.Class);
  }
  // A handler no control binds is one the form expects to run and never will.
  for (std::string_view h : handlers) {
    const bool bound = std::any_of(layout.Controls.begin(), layout.Controls.end(),
                                   [h](const TControlEntry& c) { return c.Handler == h; });
    if (!bound) Fail(layout, h, "handler bound by no control");
  }
  for (auto& [parent, orders] : tabs) {
    std::sort(orders.begin(), orders.end());
    for (std::size_t i = 0; i < orders.size(); ++i) {
      // After sorting, position i must hold i. Orders 0, 2 fail at position 1 because of the gap,
      // and 0, 0, 1 fail there because of the repeat.
      if (orders[i] != static_cast<int>(i)) {
        const std::string where = parent.empty() ? std::string(layout.Name) : std::string(parent);
        Fail(layout, where, "tab orders are not 0 to " + std::to_string(orders.size() - 1) + " each once");
      }
    }
  }
}

const TControlEntry* FindEntry(const TFormLayout& layout, std::string_view name) {
  for (const TControlEntry& c : layout.Controls) {
    if (c.Name == name) return &c;
  }
  return nullptr;
}

int ScaleToDpi(int value, int dpi) {
  // Widened before multiplying so that the product cannot overflow an int. Adding 48, half of 96,
  // rounds: 2 at 120 DPI is 240, and 288 / 96 gives 3. A negative value is negated first, so -2
  // gives -3.
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = 48;
  return static_cast<int>(product >= 0 ? (product + half) / 96 : -((-product + half) / 96));
}

TLayoutBounds ScaledBounds(const TControlEntry& entry, int dpi) {
  const int left = ScaleToDpi(entry.Left, dpi);
  const int top = ScaleToDpi(entry.Top, dpi);
  // Width is the scaled right edge minus the scaled left one. At 144 DPI a control at 1 with width
  // 1 runs from 2 to 3, and a neighbour at 2 starts at 3; scaling the width alone would give 2 and
  // overlap it.
  return {left, top, ScaleToDpi(entry.Left + entry.Width, dpi) - left, ScaleToDpi(entry.Top + entry.Height, dpi) - top};
}
