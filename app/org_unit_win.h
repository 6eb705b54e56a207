#pragma once
#include <windows.h>

// The system's hand cursor, or the program's own "Hand" cursor where the system has none. Never freed.
HCURSOR LoadHandCursor();
