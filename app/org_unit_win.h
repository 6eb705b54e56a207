#pragma once
#include <windows.h>

// The system's hand cursor, or the program's own "Hand" cursor where the system has none. Never freed.
HCURSOR LoadHandCursor();
// The same choice given what the system has for IDC_HAND (nullptr: the system has no hand cursor).
HCURSOR HandCursor(HCURSOR systemHand);
