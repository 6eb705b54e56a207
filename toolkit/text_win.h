#pragma once
// Conversions at the user-interface boundary: captions and messages are UTF-8 in the program and UTF-16 in
// the W APIs; settings-file text and paths are bytes in the ANSI code page.

#include <string>
#include <string_view>

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view text);
