#pragma once
// Builds a form's controls from its layout (config/form_layout.h) after checking it: every control created on its
// parent in the order of the Tab column (the tab order is the creation order), with its place, caption, font,
// initial state, and its handler bound to the event its class fires (OnClick, or OnChange for a track bar).
// A layout fault is an ELayoutError before any control exists.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

  std::vector<TFontGuard> FFonts;  // outlive the controls that use them
  std::vector<std::unique_ptr<TWinControl>> FOwned;
  std::map<std::string, TWinControl*, std::less<>> FByName;
  const TFormLayout* FLayout = nullptr;
  int FPixelsPerInch = 96;
};
