/*
 * Builds the about dialog from its layout, tying the two link labels to their handlers by name,
 * and sets its icon and position on creation; both link clicks end in ShellOpen.
 */
#include "config/version_form_win.h"

#include <shellapi.h>

#include "app/application_win.h"
#include "config/centre_window_win.h"
#include "config/config_layout.h"
#include "toolkit/extctrls_win.h"

TVersionForm::TVersionForm(TForm* owner) {
  const THandlerTable handlers{
      {"Mail_LabelClick", [this](TObject* s) { Mail_LabelClick(s); }},
      {"HomePage_LabelClick", [this](TObject* s) { HomePage_LabelClick(s); }},
  };
  FControls.Build(*this, VersionFormLayout(), handlers);
  if (owner) SetOwnerWindow(owner->Handle());
}

TVersionForm::~TVersionForm() { DestroyForm(); }

void TVersionForm::FormCreate() {
  HICON icon = LoadIconW(ApplicationInstance(), L"MAINICON");
  // Without a MAINICON resource the image falls back to the system's stock application icon.
  if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
  FControls.Get<TImage>("Image1").SetIcon(icon);
  const TForm* main = Application.MainForm();
  FControls.FollowWindowDpi();
  // With no main form, or when this dialog is itself the main form, CentreWindow gets a null
  // reference window.
  CentreWindow(WindowHandle(), main && main != this ? main->WindowHandle() : nullptr);
  TDialogForm::FormCreate();
}

void TVersionForm::ShellOpen(const std::string& file) {
  ShellExecuteA(WindowHandle(), "open", file.c_str(), "", "", SW_SHOW);
}

void TVersionForm::Mail_LabelClick(TObject*) { ShellOpen(std::string(MailPrefix) + std::string(MailAddress)); }

void TVersionForm::HomePage_LabelClick(TObject*) {
  ShellOpen(std::string(HomePagePrefix) + std::string(HomePageAddress));
}
