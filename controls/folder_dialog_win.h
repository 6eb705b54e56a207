#pragma once
// Choosing a folder for a list: the system's folder browser (SHBrowseForFolderW), owned by the settings dialog.
// It needs COM on the calling thread, which it starts and ends around itself; only the settings process opens
// it, so the saver never starts COM for it.

#include <windows.h>

#include <string>
#include <string_view>

// True with the chosen folder (ANSI code page, without a trailing backslash) when the user confirmed a folder
// of the file system; false when cancelled, or for a folder whose path the code page cannot spell.
bool BrowseForFolder(HWND owner, std::string_view title, std::string& folder);
