#pragma once
// The hidden window that receives the mixer driver's change notifications. The component only needs its
// handle (to pass to mixerOpen) and a way to answer its messages; the window itself is Win32
// (callback_window_win.cpp) or, in tests, a scripted stand-in.

#include <cstdint>
#include <memory>

#include "mixer/mixer_api.h"

// Answers the messages of a callback window.
class TMixerMessageTarget {
 public:
  // True when the message was answered (with result); false hands it to the default window procedure.
  virtual bool MixerMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) = 0;

 protected:
  ~TMixerMessageTarget() = default;
};

class TCallbackWindow {
 public:
  virtual ~TCallbackWindow() = default;  // destroys the window
  virtual TMixerWnd Handle() const = 0;
};

class TCallbackWindowFactory {
 public:
  virtual ~TCallbackWindowFactory() = default;
  // The target must outlive the window. May return a window whose handle is 0 when none could be made.
  virtual std::unique_ptr<TCallbackWindow> Allocate(TMixerMessageTarget& target) = 0;
};

// Hidden Win32 windows on Windows; natively windows without a handle that never receive a message.
TCallbackWindowFactory& SystemCallbackWindows();
