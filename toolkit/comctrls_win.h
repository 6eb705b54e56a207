#pragma once
// TPageControl ("SysTabControl32"): a tab control whose pages (TTabSheet, its child controls) fill its display
// area; one tab per page, in the order of the pages, each labelled with the page's caption. Only the active page
// is visible. A click on a tab, or SetActivePageIndex, shows that page. Dialog keys reach into the active page;
// Ctrl+Tab and Ctrl+Shift+Tab anywhere in the page control's form show the next and the previous page (a thread
// message hook sees them before the dialog-key handling would take them for Tab).

#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/window_win.h"

class TTabSheet;

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TWinControl* parent = nullptr);
  ~TPageControl() override;
  std::string ClassName() const override { return "TPageControl"; }

  std::vector<TTabSheet*> Pages() const;
  int ActivePageIndex() const { return FActivePageIndex; }
  void SetActivePageIndex(int index);
  TTabSheet* ActivePage() const;
  // The next page after the active one (or the one before), wrapping around.
  void SelectNextPage(bool forward);

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  friend class TTabSheet;
  static LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam);
  void PlacePages();
  void ShowActivePage();

  int FActivePageIndex = 0;
};

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TPageControl* pageControl);
  std::string ClassName() const override { return "TTabSheet"; }

  TPageControl* PageControl() const { return FPageControl; }
  int PageIndex() const;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  TPageControl* FPageControl;
};
