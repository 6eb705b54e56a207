#pragma once
// The few facilities of the system that portable logic needs, answered by platform_win.cpp on Windows and by
// platform_posix.cpp in the native build (where tests can choose the code page and the answers).

#include <cstdint>
#include <string>
#include <string_view>

namespace cinelle::platform {

// Text in the ANSI code page.
bool IsLeadByte(unsigned char byte);  // first byte of a double-byte character
// Case-insensitive equality of the user locale (identical bytes always match).
bool SameTextI(std::string_view a, std::string_view b);

// Full ANSI path of the running executable.
std::string ModuleFileName();
// GetSystemDirectoryA, without a trailing separator.
std::string SystemDirectory();
// GetUserNameA into a 260-byte buffer; the text up to the first NUL, or "" when the call fails.
std::string LoginName();

#ifndef _WIN32
// Native build only: what the stand-ins answer.
void SetCodePageForTests(unsigned codePage);  // 1252 (no lead bytes, the default) or 932 (Shift-JIS)
void SetModuleFileNameForTests(std::string path);
void SetLoginNameForTests(std::string name);
#endif

}  // namespace cinelle::platform
