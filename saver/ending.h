#pragma once
// When the full-screen saver ends: the input rules, the system-command filter and the password check that may
// refuse the close.

#include <cstdint>

#include "app/run_mode.h"

struct TCursorPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// A movement of 5 pixels or more in x or in y from where watching began.
bool MovedFarEnough(TCursorPoint start, TCursorPoint now);

// WM_ACTIVATEAPP: the saver ends when this application loses activation to a window of another thread; a
// dialog of this thread (the password dialog) taking activation does not end it. Nor does a window of another
// thread of this process: the video renderer of some MCI devices keeps its window in a thread of its own and
// takes activation when a movie closes, which must not end the saver between two movies.
bool ActivationEndsSaver(bool becomingActive, std::uint32_t otherThreadId, std::uint32_t currentThreadId,
                         bool otherThreadInThisProcess);

// WM_SYSCOMMAND asking to start the screen saver (the low four bits are the system's own).
bool IsScreenSaveCommand(std::uintptr_t command);

enum class TVerifyResult : std::uint8_t { vrNoLibrary, vrNoFunction, vrAccepted, vrRefused };
using enum TVerifyResult;

// What the close query asks of the system and of the saver window.
class TPasswordGate {
 public:
  virtual ~TPasswordGate() = default;
  // Windows 95, 98 or Me, where the saver itself asks for the password.
  virtual bool IsWindows9x() = 0;
  // "ScreenSaveUsePassword" under HKCU "Control Panel\desktop", read only; false when the key does not open or
  // the value is missing or not a 32-bit integer.
  virtual bool ReadUsePassword(std::int32_t& value) = 0;
  // The movement poll stops and the cursor shows while the password dialog is up.
  virtual void StopWatching() = 0;
  // Shows the system's password dialog for the saver window.
  virtual TVerifyResult VerifyPassword() = 0;
  // After a refused close: the poll runs again from where the cursor is now, the cursor hides again.
  virtual void ResumeWatching() = 0;
};

// Whether the window may close. Only a refused password keeps it open; every other failure lets it close.
bool CloseAllowed(TRunMode mode, TPasswordGate& gate);
