#pragma once
// The about dialog: the program's icon, name, version and rights notice, and two links that the shell opens
// ("mailto:" and "url:" followed by the address shown). OK, Esc and the close box end it.

#include <string>
#include <string_view>

#include "config/form_builder_win.h"
#include "toolkit/dialog_form_win.h"

class TVersionForm : public TDialogForm {
 public:
  // owner: the form the dialog stays in front of (the settings dialog).
  explicit TVersionForm(TForm* owner);
  ~TVersionForm() override;
  std::string ClassName() const override { return "TVersionForm"; }

  void Mail_LabelClick(TObject* sender);
  void HomePage_LabelClick(TObject* sender);

  template <class T>
  T& Control(std::string_view name) const {
    return FControls.Get<T>(name);
  }

 protected:
  void FormCreate() override;
  // Hands the text to the shell's "open"; the result is not looked at (no mail program: nothing happens).
  virtual void ShellOpen(const std::string& file);

 private:
  TFormControls FControls;
};
