/*
 * Joins the dialog's window to TDualListLogic. A click handler passes straight on to FLogic, which
 * works back on the list boxes and buttons through the private TDualListView overrides. The
 * constructor builds the controls first, then looks up the two list boxes and wraps them as line
 * lists. SetTargetList then hands over the list to edit.
 */
#include "config/dual_list_dlg_win.h"

#include "config/centre_window_win.h"
#include "config/config_layout.h"

TDualListDlg::TDualListDlg(TForm* owner) {
  // The keys must match the handler names in the layout both ways: CheckLayout throws for a name
  // the layout uses but this table lacks, and for one here that no control uses.
  const THandlerTable handlers{
      {"IncludeBtnClick", [this](TObject* s) { IncludeBtnClick(s); }},
      {"ExcludeBtnClick", [this](TObject* s) { ExcludeBtnClick(s); }},
      {"IncAllBtnClick", [this](TObject* s) { IncAllBtnClick(s); }},
      {"ExcAllBtnClick", [this](TObject* s) { ExcAllBtnClick(s); }},
      {"OKBtnClick", [this](TObject* s) { OKBtnClick(s); }},
      {"ResetBtnClick", [this](TObject* s) { ResetBtnClick(s); }},
  };
  FControls.Build(*this, DualListDlgLayout(), handlers);
  FSrc = &FControls.Get<TListBox>("SrcList");
  FDst = &FControls.Get<TListBox>("DstList");
  // FLogic was constructed before this body ran, while both wrappers were null. SrcList and
  // DstList dereference them, so the logic can ask for its lists only from here on.
  FSrcLines = std::make_unique<TListBoxLines>(*FSrc);
  FDstLines = std::make_unique<TListBoxLines>(*FDst);
  if (owner) SetOwnerWindow(owner->Handle());
}

// The destructor body runs while FControls, the wrappers and FLogic still exist, so DestroyForm
// comes before their destruction.
TDualListDlg::~TDualListDlg() { DestroyForm(); }

void TDualListDlg::FormCreate() {
  const TForm* main = Application.MainForm();
  // Rescaling can change the window's size, so it comes before centring.
  FControls.FollowWindowDpi();
  CentreWindow(WindowHandle(), main && main != this ? main->WindowHandle() : nullptr);
  TDialogForm::FormCreate();
}

void TDualListDlg::SetTargetList(TStrings& list) {
  HandleNeeded();  // the source list's client width decides the display texts
  FLogic.SetTargetList(list);
}

int TDualListDlg::GetFirstSelection(TListBox& list) { return TDualListLogic::GetFirstSelection(TListBoxLines(list)); }

void TDualListDlg::SetItem(TListBox& list, int index) {
  TListBoxLines lines(list);
  FLogic.SetItem(lines, index);
}

void TDualListDlg::SetButtons() { FLogic.SetButtons(); }

void TDualListDlg::MoveSelected(TListBox& from, TListBox& to) {
  TListBoxLines source(from);
  TListBoxLines target(to);
  TDualListLogic::MoveSelected(source, target);
}

void TDualListDlg::IncludeBtnClick(TObject*) { FLogic.IncludeBtnClick(); }
void TDualListDlg::ExcludeBtnClick(TObject*) { FLogic.ExcludeBtnClick(); }
void TDualListDlg::IncAllBtnClick(TObject*) { FLogic.IncAllBtnClick(); }
void TDualListDlg::ExcAllBtnClick(TObject*) { FLogic.ExcAllBtnClick(); }
void TDualListDlg::OKBtnClick(TObject*) { FLogic.OKBtnClick(); }
void TDualListDlg::ResetBtnClick(TObject*) { FLogic.ResetBtnClick(); }

void TDualListDlg::SetButtonEnabled(TDualListButton button, bool enabled) {
  // A value outside the enum leaves the name empty; no control has an empty name, so Get throws
  // ELayoutError.
  const char* name = "";
  switch (button) {
    case TDualListButton::Include: name = "IncludeBtn"; break;
    case TDualListButton::IncAll: name = "IncAllBtn"; break;
    case TDualListButton::Exclude: name = "ExcludeBtn"; break;
    case TDualListButton::ExAll: name = "ExAllBtn"; break;
    case TDualListButton::Reset: name = "ResetBtn"; break;
  }
  FControls.Get<TWinControl>(name).SetEnabled(enabled);
}

int TDualListDlg::SrcClientWidth() const { return FSrc->ClientWidth(); }
int TDualListDlg::SrcOuterWidth() const { return FSrc->Width(); }
int TDualListDlg::ScrollBarWidth() const { return GetSystemMetrics(SM_CXVSCROLL); }

int TDualListDlg::FontHeight() const {
  // A device context starts with its own default font, so the list's font is selected before
  // measuring. It is declared after dc and therefore destroyed before it.
  TWindowDC dc(FSrc->WindowHandle());
  TSelectObject font(dc.get(), FSrc->Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  return metrics.tmHeight;
}

int TDualListDlg::TextWidth(std::string_view text) const { return ListBoxTextWidth(*FSrc, text); }
