#pragma once
// The clipboard's text in the ANSI code page (the system converts from and to the Unicode text).

#include <string>
#include <string_view>

// The text up to its terminating NUL, or "" when the clipboard holds no text or cannot be opened.
std::string ClipboardText();
// Replaces the clipboard's content by the text; false when the clipboard cannot be opened.
bool SetClipboardText(std::string_view text);
