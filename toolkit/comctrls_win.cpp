/*
 * Lays child pages over a system tab control and keeps one of them visible. A click on a tab
 * arrives as CN_NOTIFY and Ctrl+Tab through a message hook; both end in SetActivePageIndex, which
 * stores the index, selects the tab, switches the pages and fires OnChange. The stored index
 * outlives the window, and CreateWnd replays it with the captions into each new one. Pages are
 * collected from the child controls on every call, so an index always refers to their current
 * order.
 */
#include "toolkit/comctrls_win.h"

#include <commctrl.h>

#include <algorithm>

#include "app/errors.h"
#include "toolkit/error_box_win.h"
#include "toolkit/text_win.h"

namespace {

// The page controls of this thread and the hook that serves them while there is one.
struct TPageControlHook {
  // Not owned: each control adds itself in its constructor and removes itself in its destructor.
  std::vector<TPageControl*> Controls;
  HHOOK Hook = nullptr;
};

TPageControlHook& Hook() {
  // One per thread, matching the hook, which sees the messages of a single thread.
  thread_local TPageControlHook hook;
  return hook;
}

}  // namespace

TPageControl::TPageControl(TWinControl* parent) : TWinControl(parent) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
  TPageControlHook& hook = Hook();
  hook.Controls.push_back(this);
  // The first control installs the hook; later ones share it, as a second hook would turn two
  // pages for one key press.
  if (!hook.Hook) hook.Hook = SetWindowsHookExW(WH_GETMESSAGE, KeyHook, nullptr, GetCurrentThreadId());
}

TPageControl::~TPageControl() {
  TPageControlHook& hook = Hook();
  hook.Controls.erase(std::remove(hook.Controls.begin(), hook.Controls.end(), this), hook.Controls.end());
  if (hook.Controls.empty() && hook.Hook) {
    UnhookWindowsHookEx(hook.Hook);
    hook.Hook = nullptr;
  }
}

LRESULT CALLBACK TPageControl::KeyHook(int code, WPARAM wParam, LPARAM lParam) {
  // A message merely peeked at comes by again when it is removed; acting on both would switch
  // twice.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && msg->hwnd) {
      const HWND form = GetAncestor(msg->hwnd, GA_ROOT);
      for (TPageControl* control : Hook().Controls) {
        const HWND window = control->WindowHandle();
        // The first page control that is visible, enabled and in the same top-level window takes
        // the key; the loop then ends.
        if (window && IsWindowVisible(window) && IsWindowEnabled(window) && GetAncestor(window, GA_ROOT) == form) {
          try {
            // GetKeyState is negative while a key is down, so without Shift this is true and means
            // forward.
            control->SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
          } catch (const std::exception& e) {
            // A hook is called by the system like a window procedure: nothing may escape it.
            ShowException(e);
          }
          // Makes the message empty, so Tab does not also move the focus. This happens after an
          // exception too.
          msg->message = WM_NULL;
          break;
        }
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void TPageControl::SelectNextPage(bool forward) {
  const int count = static_cast<int>(Pages().size());
  if (count == 0) return;
  // Going back adds count - 1 to avoid a negative remainder: with 3 pages, back from 0 gives (0 +
  // 2) % 3 = 2, and forward from 2 gives 3 % 3 = 0.
  const int next = (FActivePageIndex + (forward ? 1 : count - 1)) % count;
  SetActivePageIndex(next);
}

std::vector<TTabSheet*> TPageControl::Pages() const {
  std::vector<TTabSheet*> pages;
  for (TWinControl* child : Controls()) {
    if (auto* page = dynamic_cast<TTabSheet*>(child)) pages.push_back(page);
  }
  return pages;
}

TTabSheet* TPageControl::ActivePage() const {
  const std::vector<TTabSheet*> pages = Pages();
  // With no pages the index is still 0, which this test turns into nullptr.
  if (FActivePageIndex < 0 || FActivePageIndex >= static_cast<int>(pages.size())) return nullptr;
  return pages[static_cast<std::size_t>(FActivePageIndex)];
}

void TPageControl::SetActivePageIndex(int index) {
  const int count = static_cast<int>(Pages().size());
  if (index < 0 || index >= count) {
    throw EInvalidOperation(FormatMessageText("ページ インデックスが範囲を超えています (%s)", {std::to_string(index)}));
  }
  // Selecting the active page again changes nothing and fires no OnChange.
  if (index == FActivePageIndex) return;
  FActivePageIndex = index;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not call back into the method.
  if (HandleAllocated()) SendMessageW(WindowHandle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowActivePage();
  if (OnChange) OnChange(this);
}

void TPageControl::ShowActivePage() {
  const std::vector<TTabSheet*> pages = Pages();
  // The new page first, so the focus never falls into a hidden page.
  if (TTabSheet* active = ActivePage()) active->SetVisible(true);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (static_cast<int>(i) != FActivePageIndex) {
      const HWND focus = GetFocus();
      TTabSheet* page = pages[i];
      // Must be asked before the page is hidden, while the focus is still inside it; the tab
      // control then takes the focus over.
      const bool hadFocus = page->HandleAllocated() && focus && IsChild(page->WindowHandle(), focus);
      page->SetVisible(false);
      if (hadFocus && HandleAllocated()) ::SetFocus(WindowHandle());
    }
  }
}

void TPageControl::PlacePages() {
  if (!HandleAllocated()) return;
  RECT area{};
  GetClientRect(WindowHandle(), &area);
  // FALSE converts the window's rectangle to the area left free by the tabs.
  SendMessageW(WindowHandle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (TTabSheet* page : Pages()) {
    page->SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
  }
}

void TPageControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, WC_TABCONTROLW);
  params.Style |= WS_CLIPCHILDREN;
  // Dialog keys look into the pages; the tabs themselves are reached with the mouse.
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPageControl::CreateWnd() {
  TWinControl::CreateWnd();
  const HWND window = WindowHandle();
  int index = 0;
  for (TTabSheet* page : Pages()) {
    std::wstring caption = Utf8ToWide(page->Text());
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(window, TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(FActivePageIndex), 0);
  // Only after the tabs are inserted, because the display area depends on the space they take.
  PlacePages();
  const std::vector<TTabSheet*> pages = Pages();
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->SetVisible(static_cast<int>(i) == FActivePageIndex);
}

bool TPageControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case CN_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == TCN_SELCHANGE) {
        const auto index = static_cast<int>(SendMessageW(WindowHandle(), TCM_GETCURSEL, 0, 0));
        // The tab control has already moved its selection; a negative index means that no tab is
        // selected.
        if (index >= 0) SetActivePageIndex(index);
        result = 0;
        return true;
      }
      return false;
    }
    case WM_SIZE:
      // The tab control must lay out its tabs for the new size before the display area is
      // measured.
      result = DefaultHandler(msg, wParam, lParam);
      PlacePages();
      return true;
    default:
      return TWinControl::WndProc(msg, wParam, lParam, result);
  }
}

TTabSheet::TTabSheet(TPageControl* pageControl) : TWinControl(pageControl), FPageControl(pageControl) {}

int TTabSheet::PageIndex() const {
  const std::vector<TTabSheet*> pages = FPageControl->Pages();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i] == this) return static_cast<int>(i);
  }
  return -1;
}

void TTabSheet::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // No WS_CLIPCHILDREN: a group box draws only its frame and caption, so the page must paint under it.
  params.ExStyle |= WS_EX_CONTROLPARENT;
}
