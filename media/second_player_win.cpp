#include "media/second_player_win.h"

// No second player is built into the program yet: every file MCI refuses is dropped.
std::unique_ptr<TSecondDevice> MakeSecondDevice(HWND) { return nullptr; }
