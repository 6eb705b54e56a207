#pragma once
// Builds a form's controls from its layout (config/form_layout.h) after checking it: every control created on its
// parent in the order of the Tab column (the tab order is the creation order), with its place, caption, font,
// initial state, and its handler bound to the event its class fires (OnClick, or OnChange for a track bar).
// A layout fault is an ELayoutError before any control exists.
//
// Places and fonts are the layout's 96-DPI ones scaled to the DPI of the monitor the form is shown on: the
// system's DPI when the form is built, the form's own once its window exists (FollowWindowDpi), and the new one
// whenever the window moves to a monitor of another scale.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/form_layout.h"
#include "toolkit/forms_win.h"
#include "toolkit/handles_win.h"

using THandler = std::function<void(TObject* sender)>;
using THandlerTable = std::map<std::string_view, THandler, std::less<>>;

class TFormControls {
 public:
  TFormControls() = default;
  TFormControls(const TFormControls&) = delete;
  TFormControls& operator=(const TFormControls&) = delete;

  // Captions, client size and font of the form, then the controls.
  void Build(TForm& form, const TFormLayout& layout, const THandlerTable& handlers);
  // Lays the form out again at the DPI its window is shown at, when that is not the one it was built for.
  void FollowWindowDpi();
  // Places, sizes and fonts of the form and of every control at a DPI.
  void ApplyDpi(int dpi);
  int Dpi() const { return FPixelsPerInch; }

  TWinControl* Find(std::string_view name) const;
  // The control of that name and class; ELayoutError when there is none.
  template <class T>
  T& Get(std::string_view name) const {
    auto* control = dynamic_cast<T*>(Find(name));
    if (!control) throw ELayoutError("no control " + std::string(name) + " of the class asked for");
    return *control;
  }

 private:
  TWinControl& Create(const TControlEntry& entry, TWinControl& parent, const THandlerTable& handlers);
  int Scale(int value) const;
  // Sets the fonts of the form and of each control at the current DPI; the fonts they had are freed after.
  void ApplyFonts();
  void ApplyPlaces();

  TForm* FForm = nullptr;
  std::vector<TFontGuard> FFonts;  // outlive the controls that use them
  std::vector<std::unique_ptr<TWinControl>> FOwned;
  std::vector<std::pair<const TControlEntry*, TWinControl*>> FPlaced;  // in creation order
  std::map<std::string, TWinControl*, std::less<>> FByName;
  const TFormLayout* FLayout = nullptr;
  int FPixelsPerInch = 96;
};
