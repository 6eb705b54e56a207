#pragma once
// The application object: its hidden owner window owns every top-level form of the process, carries the
// main icon and keeps the process off the taskbar.

#include <windows.h>

// Creates the hidden owner window once; later calls do nothing.
void InitializeApplication(HINSTANCE instance);
HWND ApplicationHandle();
HINSTANCE ApplicationInstance();
