#pragma once
// The order-change dialog over its logic (config/dual_list.h): two list boxes, four speed buttons that move
// lines between them, OK (result 1) that writes the new order into the handed list, Cancel (result 2) and a
// reset to the handed order.

#include <memory>
#include <string>
#include <string_view>

#include "config/dual_list.h"
#include "config/form_builder_win.h"
#include "config/list_box_lines_win.h"
#include "toolkit/dialog_form_win.h"
#include "toolkit/dlgctrls_win.h"
#include "toolkit/extctrls_win.h"
#include "toolkit/stdctrls_win.h"

class TDualListDlg : public TDialogForm, private TDualListView {
 public:
  // owner: the form the dialog stays in front of (the settings dialog).
  explicit TDualListDlg(TForm* owner);
  ~TDualListDlg() override;
  std::string ClassName() const override { return "TDualListDlg"; }

  // The list to reorder, kept by reference: only OK changes it.
  void SetTargetList(TStrings& list);

  int GetFirstSelection(TListBox& list);
  void SetItem(TListBox& list, int index);
  void SetButtons();
  void MoveSelected(TListBox& from, TListBox& to);

  void IncludeBtnClick(TObject* sender);
  void ExcludeBtnClick(TObject* sender);
  void IncAllBtnClick(TObject* sender);
  void ExcAllBtnClick(TObject* sender);
  void OKBtnClick(TObject* sender);
  void ResetBtnClick(TObject* sender);

  template <class T>
  T& Control(std::string_view name) const {
    return FControls.Get<T>(name);
  }
  const TDualListLogic& Logic() const { return FLogic; }

 protected:
  void FormCreate() override;

 private:
  TListLines& SrcList() override { return *FSrcLines; }
  TListLines& DstList() override { return *FDstLines; }
  void SetButtonEnabled(TDualListButton button, bool enabled) override;
  int SrcClientWidth() const override;
  int SrcOuterWidth() const override;
  int ScrollBarWidth() const override;
  int FontHeight() const override;
  int TextWidth(std::string_view text) const override;

  TFormControls FControls;
  TListBox* FSrc = nullptr;
  TListBox* FDst = nullptr;
  std::unique_ptr<TListBoxLines> FSrcLines;
  std::unique_ptr<TListBoxLines> FDstLines;
  TDualListLogic FLogic{*this};
};
