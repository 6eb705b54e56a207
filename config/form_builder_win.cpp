/*
 * Turns a checked layout into live controls and keeps them fitted to the current DPI. Build
 * validates the rows, creates the controls parent by parent and records them in FPlaced, which
 * ApplyFonts and ApplyPlaces then walk to set fonts and bounds. A later DPI change runs only those
 * two passes again, on the same controls. Both scale from the 96-DPI numbers in the layout with
 * FPixelsPerInch, which must therefore be set before either runs.
 */
#include "config/form_builder_win.h"

#include <algorithm>

#include "controls/vel_track_bar_win.h"
#include "controls/vel_up_down_edit_win.h"
#include "toolkit/comctrls_win.h"
#include "toolkit/dialog_form_win.h"
#include "toolkit/dlgctrls_win.h"
#include "toolkit/extctrls_win.h"
#include "toolkit/stdctrls_win.h"
#include "toolkit/text_win.h"

namespace {

// The children of a parent in creation order: the Tab column first, then the controls without one, as listed.
std::vector<const TControlEntry*> ChildrenOf(const TFormLayout& layout, std::string_view parent) {
  std::vector<const TControlEntry*> children;
  for (const TControlEntry& c : layout.Controls) {
    if (c.Parent == parent) children.push_back(&c);
  }
  // Rows without a tab order all compare equal as INT32_MAX, and the stable sort keeps them in
  // layout order. Tabs 1, -1, 0, -1 come out as 0, 1 and then the two -1 rows as listed.
  std::stable_sort(children.begin(), children.end(), [](const TControlEntry* a, const TControlEntry* b) {
    const int ta = a->Tab < 0 ? INT32_MAX : a->Tab;
    const int tb = b->Tab < 0 ? INT32_MAX : b->Tab;
    return ta < tb;
  });
  return children;
}

// CheckLayout only checks that a handler's name is known, not that the class can fire it. That
// case surfaces here, from Create, when controls of earlier rows may already exist.
[[noreturn]] void NoEvent(const TControlEntry& entry) {
  throw ELayoutError(std::string(entry.Name) + ": " + std::string(ControlClassName(entry.Class)) +
                     " fires no event for " + std::string(entry.Handler));
}

}  // namespace

int TFormControls::Scale(int value) const { return ScaleToDpi(value, FPixelsPerInch); }

// The map's std::less<> compares a string_view with the stored strings directly, so a lookup
// builds no temporary string. An unknown name gives nullptr, which Get turns into an exception.
TWinControl* TFormControls::Find(std::string_view name) const {
  const auto it = FByName.find(name);
  return it == FByName.end() ? nullptr : it->second;
}

void TFormControls::Build(TForm& form, const TFormLayout& layout, const THandlerTable& handlers) {
  std::vector<std::string_view> names;
  for (const auto& entry : handlers) names.push_back(entry.first);
  CheckLayout(layout, names);
  // Only the address is kept, and FPlaced points at the layout's rows as well. The layout must
  // outlive this object, since each later ApplyDpi reads it again.
  FLayout = &layout;
  FForm = &form;
  FPixelsPerInch = SystemDpi();
  form.Name = layout.Name;
  form.SetText(layout.Caption);
  // A callback the form has already set is kept. The controls then follow a monitor change only if
  // that callback calls ApplyDpi itself.
  if (!form.OnDpiChanged) form.OnDpiChanged = [this](int dpi) { ApplyDpi(dpi); };

  // Depth first, so each parent exists before its children and each parent's children follow its tab order.
  std::vector<std::pair<std::string_view, TWinControl*>> pending{{"", &form}};
  while (!pending.empty()) {
    const auto [parentName, parent] = pending.back();
    pending.pop_back();
    const std::vector<const TControlEntry*> children = ChildrenOf(layout, parentName);
    std::vector<std::pair<std::string_view, TWinControl*>> created;
    for (const TControlEntry* entry : children) created.emplace_back(entry->Name, &Create(*entry, *parent, handlers));
    // The pending list is a stack, so the children go on in reverse to come off in tab order. With
    // A and B on the form and C inside A, the creation order is A, B, C: siblings are all created
    // before any of their own children.
    for (auto it = created.rbegin(); it != created.rend(); ++it) pending.push_back(*it);
  }
  ApplyFonts();
  ApplyPlaces();
}

// Does nothing before Build or while the form has no window, because WindowDpi needs a handle.
void TFormControls::FollowWindowDpi() {
  if (!FForm || !FForm->HandleAllocated()) return;
  const int dpi = WindowDpi(FForm->WindowHandle());
  if (dpi != FPixelsPerInch) ApplyDpi(dpi);
}

void TFormControls::ApplyDpi(int dpi) {
  if (!FLayout || dpi <= 0) return;
  // Scale reads this value, so it is set before the two passes. Sizes are computed from the layout
  // each time, not from the current bounds, so rounding does not add up over repeated changes.
  FPixelsPerInch = dpi;
  ApplyFonts();
  ApplyPlaces();
}

void TFormControls::ApplyFonts() {
  std::vector<TFontGuard> fonts;
  HFONT formFont = nullptr;
  // When the scaled height equals the standard one, the application's default font is used. It is
  // not put into fonts, so this object does not free it.
  if (Scale(FLayout->FontHeight) != kUIFontHeight) {
    fonts.push_back(CreateFaceFont(nullptr, Scale(FLayout->FontHeight)));
    formFont = fonts.back().get();
  } else {
    formFont = Application.DefaultFont();
  }
  FForm->SetFont(formFont);
  // Parents come before their children, so a control without a font of its own takes its parent's new one.
  std::map<std::string_view, HFONT, std::less<>> fontOf;
  for (const auto& [entry, control] : FPlaced) {
    const TControlState& s = entry->State;
    const auto parent = fontOf.find(entry->Parent);
    // A control directly on the form has an empty parent name, which is never in the map, and so
    // gets the form's font.
    HFONT font = parent == fontOf.end() ? formFont : parent->second;
    // One of these settings is enough for a separate font, and what it leaves unset does not come
    // from the parent control. A bold label with no height in a layout of font height 12 gets 18
    // pixels at 144 DPI, even inside a panel with a larger font.
    if (!s.FontFace.empty() || s.FontHeight > 0 || s.Bold || s.Underline) {
      const int height = Scale(s.FontHeight > 0 ? s.FontHeight : FLayout->FontHeight);
      const std::wstring face = Utf8ToWide(s.FontFace);
      fonts.push_back(CreateFaceFont(face.empty() ? nullptr : face.c_str(), height, s.Bold, s.Underline));
      font = fonts.back().get();
    }
    control->SetFont(font);
    fontOf.emplace(entry->Name, font);
  }
  // The swap puts the previous fonts into the local vector, which frees them on return. By then
  // the form and every placed control have been given their new font.
  FFonts.swap(fonts);
}

void TFormControls::ApplyPlaces() {
  FForm->SetClientSize(Scale(FLayout->ClientWidth), Scale(FLayout->ClientHeight));
  for (const auto& [entry, control] : FPlaced) {
    const TLayoutBounds b = ScaledBounds(*entry, FPixelsPerInch);
    control->SetBounds(b.Left, b.Top, b.Width, b.Height);
    // Only labels and images take this flag; for other classes it has no effect.
    if (entry->State.AutoSize) {
      if (auto* label = dynamic_cast<TLabel*>(control)) label->SetAutoSize(true);
      if (auto* image = dynamic_cast<TImage*>(control)) image->SetAutoSize(true);
    }
    if (auto* list = dynamic_cast<TListBox*>(control)) list->SetItemHeight(Scale(entry->State.ItemHeight));
    // A thumb length of 0 leaves the track bar's own length in place, whereas a list box is given
    // its item height even when that is 0.
    if (auto* bar = dynamic_cast<TVelTrackBar*>(control); bar && entry->State.ThumbLength > 0) {
      bar->SetThumbLength(Scale(entry->State.ThumbLength));
    }
  }
}

// Creates one control with its initial state and registers it by name, in creation order and for
// ownership. Fonts and bounds are left to ApplyFonts and ApplyPlaces.
TWinControl& TFormControls::Create(const TControlEntry& entry, TWinControl& parent, const THandlerTable& handlers) {
  const TControlState& s = entry.State;
  const THandler* handler = nullptr;
  // The result of find is used unchecked because Build has already run CheckLayout, which rejects
  // a handler name not in the table.
  if (!entry.Handler.empty()) handler = &handlers.find(entry.Handler)->second;
  std::unique_ptr<TWinControl> control;
  switch (entry.Class) {
    case TControlClass::PageControl:
      control = std::make_unique<TPageControl>(&parent);
      break;
    case TControlClass::TabSheet: {
      auto* pageControl = dynamic_cast<TPageControl*>(&parent);
      if (!pageControl) throw ELayoutError(std::string(entry.Name) + ": a page needs a page control");
      control = std::make_unique<TTabSheet>(pageControl);
      break;
    }
    case TControlClass::GroupBox:
      control = std::make_unique<TGroupBox>(&parent);
      break;
    case TControlClass::Panel: {
      auto panel = std::make_unique<TPanel>(&parent);
      panel->SetBevelOuter(TPanelBevel::bvNone);
      panel->SetBevelInner(TPanelBevel::bvLowered);
      control = std::move(panel);
      break;
    }
    case TControlClass::Button: {
      auto button = std::make_unique<TButton>(&parent);
      button->SetDefault(s.Default);
      button->SetCancel(s.Cancel);
      button->ModalResult = s.ModalResult;
      if (handler) button->OnClick = *handler;
      control = std::move(button);
      break;
    }
    case TControlClass::SpeedButton: {
      auto button = std::make_unique<TSpeedButton>(&parent);
      if (handler) button->OnClick = *handler;
      control = std::move(button);
      break;
    }
    case TControlClass::CheckBox: {
      auto box = std::make_unique<TCheckBox>(&parent);
      // The state is set before OnClick is bound, so it cannot call the form's handler while the
      // form is still being built. The radio button follows the same order.
      box->SetChecked(s.Checked);
      if (handler) box->OnClick = *handler;
      control = std::move(box);
      break;
    }
    case TControlClass::RadioButton: {
      auto radio = std::make_unique<TRadioButton>(&parent);
      radio->SetChecked(s.Checked);
      if (handler) radio->OnClick = *handler;
      control = std::move(radio);
      break;
    }
    case TControlClass::ListBox: {
      auto list = std::make_unique<TListBox>(&parent);
      list->SetMultiSelect(s.MultiSelect);
      if (handler) NoEvent(entry);
      control = std::move(list);
      break;
    }
    case TControlClass::Label: {
      auto label = std::make_unique<TLabel>(&parent);
      label->SetAlignment(s.RightAligned ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
      if (s.FontColor != 0xFFFFFFFF) label->SetFontColor(s.FontColor);
      label->SetCursor(s.Cursor);
      if (handler) label->OnClick = *handler;
      control = std::move(label);
      break;
    }
    case TControlClass::Bevel: {
      auto bevel = std::make_unique<TBevel>(&parent);
      switch (s.BevelShape) {
        case TBevelShape::Box: bevel->SetShape(TBevelShapeKind::bsBox); break;
        case TBevelShape::Frame: bevel->SetShape(TBevelShapeKind::bsFrame); break;
        case TBevelShape::TopLine: bevel->SetShape(TBevelShapeKind::bsTopLine); break;
      }
      bevel->SetStyle(s.BevelLowered ? TBevelStyle::bsLowered : TBevelStyle::bsRaised);
      if (handler) NoEvent(entry);
      control = std::move(bevel);
      break;
    }
    case TControlClass::Image: {
      auto image = std::make_unique<TImage>(&parent);
      if (handler) NoEvent(entry);
      control = std::move(image);
      break;
    }
    case TControlClass::TrackBar: {
      auto bar = std::make_unique<TVelTrackBar>(&parent);
      bar->BeginLoading();
      bar->SetMax(s.Max);
      bar->SetMin(s.Min);
      bar->SetPosition(s.Position);
      if (s.Frequency > 0) bar->SetFrequency(s.Frequency);
      bar->SetOrientation(trHorizontal);
      bar->SetTickStyle(tsAuto);
      bar->SetTickMarks(tmBottomRight);
      bar->EndLoading();
      // Bound last, so that setting the range and position above does not reach the form's
      // handler.
      if (handler) bar->OnChange = *handler;
      control = std::move(bar);
      break;
    }
    case TControlClass::ComboBox: {
      auto box = std::make_unique<TComboBox>(&parent);
      // Each pass adds the text up to the next line feed. "A\n\nB" gives A, an empty line and B,
      // while a single line feed at the end adds no further line.
      for (std::string_view rest = entry.Caption; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        box->Add(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      }
      if (box->Count() > 0) box->SetItemIndex(0);
      if (handler) NoEvent(entry);
      control = std::move(box);
      break;
    }
    case TControlClass::UpDownEdit: {
      auto edit = std::make_unique<TVelUpDownEdit>(&parent);
      edit->SetMax(s.Max);
      edit->SetMin(s.Min);
      if (s.Increment > 0) edit->SetIncrement(s.Increment);
      edit->SetWrap(s.Wrap);
      edit->SetPosition(s.Position);
      if (handler) NoEvent(entry);
      control = std::move(edit);
      break;
    }
  }
  control->Name = entry.Name;
  // A combo box's caption has already been spent on its lines, and the numeric edit keeps what
  // SetPosition gave it.
  if (entry.Class != TControlClass::UpDownEdit && entry.Class != TControlClass::ComboBox) {
    control->SetText(entry.Caption);
  }
  control->SetEnabled(!s.Disabled);
  // Taken before the pointer is moved into FOwned. The control itself stays where it is, so this
  // reference and the raw pointers in both tables remain valid.
  TWinControl& result = *control;
  FByName.emplace(std::string(entry.Name), control.get());
  FPlaced.emplace_back(&entry, control.get());
  FOwned.push_back(std::move(control));
  return result;
}
