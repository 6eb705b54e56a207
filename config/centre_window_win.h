#pragma once
// Centres a dialog over a reference window (or the desktop when reference is 0 or no window) and keeps it
// inside the virtual screen. The dialog keeps its size, Z order and activation. False when the dialog's
// rectangle cannot be read or the move fails; nothing moves then.

#include <windows.h>

bool CentreWindow(HWND window, HWND reference);
