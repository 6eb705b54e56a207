#pragma once
// What the Windows tests of the toolkit and the controls share: a recorder in place of the error box (a real
// box would wait for a click that never comes) and message pumps with a deadline.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/error_box_win.h"
#include "toolkit/forms_win.h"
#include "toolkit/text_win.h"

struct TShownError {
  std::wstring Text;
  std::wstring Caption;
  UINT Style = 0;
};

class TErrorBoxRecorder {
 public:
  TErrorBoxRecorder() {
    FPrevious = SetErrorBox([this](const std::wstring& text, const std::wstring& caption, UINT style) {
      Shown.push_back({text, caption, style});
    });
  }
  ~TErrorBoxRecorder() { SetErrorBox(std::move(FPrevious)); }
  TErrorBoxRecorder(const TErrorBoxRecorder&) = delete;
  TErrorBoxRecorder& operator=(const TErrorBoxRecorder&) = delete;

  std::vector<TShownError> Shown;

 private:
  TErrorBox FPrevious;
};

// Handles the messages that are waiting now.
inline void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Application.DispatchOne(msg);
  }
}

// Handles messages until done() holds or the deadline passes; answers done().
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    PumpPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// A fixture whose tests fail when an error box is shown that the test did not look at (and clear).
class TWindowsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const TShownError& e : Errors.Shown) ADD_FAILURE() << "unexpected error box: " << WideToUtf8(e.Text);
    PumpPending();
  }
  TErrorBoxRecorder Errors;
};
