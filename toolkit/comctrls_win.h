#pragma once
// TPageControl ("SysTabControl32"): a tab control whose pages (TTabSheet, its child controls) fill its display
// area; one tab per page, in the order of the pages, each labelled with the page's caption. Only the active page
// is visible. A click on a tab, or SetActivePageIndex, shows that page. Dialog keys reach into the active page.

#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/window_win.h"

class TTabSheet;

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TWinControl* parent = nullptr);
  std::string ClassName() const override { return "TPageControl"; }

  std::vector<TTabSheet*> Pages() const;
  int ActivePageIndex() const { return FActivePageIndex; }
  void SetActivePageIndex(int index);
  TTabSheet* ActivePage() const;

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  friend class TTabSheet;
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
