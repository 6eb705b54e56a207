#pragma once
// The system's common controls (track bar, up-down, the file dialog's pane), registered when a control first
// needs them. comctl32.dll is loaded then, and not imported: a screen saver that shows only its movie never
// pays for its start-up, which registers some thirty window classes (about 40 ms per process under Wine, in the
// saver and again in its trial helper, both in front of the first frame).

#include <windows.h>

// Registers the classes of the ICC_* flags given; false when the library or its entry point is missing.
bool EnsureCommonControls(DWORD classes) noexcept;
