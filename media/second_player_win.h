#pragma once
// The player that takes the files MCI refuses. The chooser holds it behind TSecondDevice, so the saver does
// not depend on which system player stands behind it, nor on whether one can start on this system.

#include <windows.h>

#include <memory>

#include "media/movie_chooser.h"

// A second player drawing into display; null when this program has none.
std::unique_ptr<TSecondDevice> MakeSecondDevice(HWND display);
