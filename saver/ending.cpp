/*
 * Holds the decisions on ending the saver as functions of their arguments; CloseAllowed alone acts
 * on anything, and only through the gate it is given.
 */
#include "saver/ending.h"

#include <cstdlib>
#include <exception>

namespace {
constexpr std::int64_t kMoveThreshold = 5;
constexpr std::uintptr_t kScreenSave = 0xF140;
}  // namespace

bool MovedFarEnough(TCursorPoint start, TCursorPoint now) {
  // Widened before subtracting, since the distance between two 32-bit coordinates can exceed 32
  // bits.
  const std::int64_t dx = static_cast<std::int64_t>(now.X) - start.X;
  const std::int64_t dy = static_cast<std::int64_t>(now.Y) - start.Y;
  return std::llabs(dx) >= kMoveThreshold || std::llabs(dy) >= kMoveThreshold;
}

bool ActivationEndsSaver(bool becomingActive, std::uint32_t otherThreadId, std::uint32_t currentThreadId,
                         bool otherThreadInThisProcess) {
  return !becomingActive && otherThreadId != currentThreadId && !otherThreadInThisProcess;
}

// The mask drops the low four bits: 0xF142 becomes 0xF140 and matches.
bool IsScreenSaveCommand(std::uintptr_t command) { return (command & 0xFFF0) == kScreenSave; }

bool CloseAllowed(TRunMode mode, TPasswordGate& gate) {
  if (mode == rmPreview) return true;
  bool refused = false;
  try {
    if (!gate.IsWindows9x()) return true;
    std::int32_t usePassword = 0;
    if (!gate.ReadUsePassword(usePassword) || usePassword == 0) return true;
    gate.StopWatching();
    refused = gate.VerifyPassword() == vrRefused;
    // Only a refusal restarts the watch; after the other results the window closes with the poll
    // still stopped.
    if (refused) gate.ResumeWatching();
  } catch (const std::exception&) {
    // A password check that cannot be carried out must not lock the user out of the desktop.
  }
  return !refused;
}
