#pragma once
// Drives a system dialog that the test thread runs modally: a second thread waits for the dialog window of the
// test thread to show, looks at it and works it through messages, as a user's clicks would.

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace dialogs_test {

using namespace std::chrono_literals;

inline RECT WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Polls until done() holds or the deadline passes; answers done().
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline = 10s) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

struct TDialogSearch {
  const std::function<bool(HWND)>* Match;
  HWND Found = nullptr;
};

inline BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<TDialogSearch*>(data);
  wchar_t cls[32] = {};
  GetClassNameW(window, cls, 32);
  if (std::wstring(cls) == L"#32770" && IsWindowVisible(window) && IsWindowEnabled(window) && (*s->Match)(window)) {
    s->Found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible, enabled top-level dialog of the thread that matches, or nullptr.
inline HWND FindThreadDialog(DWORD threadId, const std::function<bool(HWND)>& match) {
  TDialogSearch search{&match};
  EnumThreadWindows(threadId, &MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

inline bool AnyDialog(HWND) { return true; }

// Presses a button of the dialog the way its click would (posted: a press that opens a message box must not
// block the driver).
inline void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline bool WaitGone(HWND window, std::chrono::milliseconds deadline = 10s) {
  return WaitFor([window] { return !IsWindow(window); }, deadline);
}

// The file-name box of an explorer-style open dialog (an edit inside a combo box, or a plain edit).
inline HWND FileNameBox(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, cmb13)) return combo;
  return GetDlgItem(dialog, edt1);
}

inline std::string WindowTextA(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Runs script on the first dialog of the calling thread that shows; when the script leaves the dialog open, it
// is cancelled, so that the test thread's modal run always ends.
class TDialogDriver {
 public:
  explicit TDialogDriver(std::function<void(HWND)> script, std::function<bool(HWND)> match = AnyDialog)
      : FThreadId(GetCurrentThreadId()) {
    FThread = std::thread([this, script = std::move(script), match = std::move(match)] {
      HWND dialog = nullptr;
      if (!WaitFor([&] { return FStop || (dialog = FindThreadDialog(FThreadId, match)) != nullptr; }) || !dialog) {
        return;
      }
      Found = true;
      script(dialog);
      if (IsWindow(dialog) && !WaitGone(dialog, 3s)) {
        LeftOpen = true;
        Press(dialog, IDCANCEL);
        WaitGone(dialog);
      }
    });
  }
  ~TDialogDriver() { Join(); }
  TDialogDriver(const TDialogDriver&) = delete;
  TDialogDriver& operator=(const TDialogDriver&) = delete;

  void Join() {
    if (FThread.joinable()) FThread.join();
  }
  // Stops waiting for a dialog that has not shown (the run already ended without one).
  void Stop() {
    FStop = true;
    Join();
  }

  std::atomic<bool> Found = false;
  std::atomic<bool> LeftOpen = false;  // the script did not close the dialog

 private:
  DWORD FThreadId;
  std::atomic<bool> FStop = false;
  std::thread FThread;
};

}  // namespace dialogs_test

namespace dialogs_test {

struct TClassSearch {
  const wchar_t* Class;
  HWND Found = nullptr;
};

inline BOOL CALLBACK MatchClass(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<TClassSearch*>(data);
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  if (lstrcmpiW(cls, s->Class) != 0) return TRUE;
  s->Found = window;
  return FALSE;
}

// The first window below parent (at any depth) of the class, or nullptr.
inline HWND FindDescendant(HWND parent, const wchar_t* className) {
  TClassSearch search{className};
  EnumChildWindows(parent, &MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The first top-level window of the thread of the class, or nullptr.
inline HWND FindThreadWindow(DWORD threadId, const wchar_t* className) {
  TClassSearch search{className};
  EnumThreadWindows(threadId, &MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

inline std::wstring WindowTextW(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

}  // namespace dialogs_test
