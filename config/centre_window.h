#pragma once
// Where a dialog goes when it centres itself: over a reference window, or over the whole desktop when there is
// none, then pushed back inside the virtual screen (the left and top edges win over the right and bottom ones
// when the dialog is larger than the screen). CentreWindow (centre_window_win.h) applies it to real windows.

#include <optional>

#include "controls/vel_dialogs.h"

// reference: the reference window's outer rectangle, or nullopt for the virtual screen itself.
// width, height: the dialog's outer size. Halvings truncate toward zero.
TScreenPoint CentredPosition(const std::optional<TScreenRect>& reference, std::int32_t width, std::int32_t height,
                             const TScreenRect& virtualScreen);
