#pragma once
// Shortening a full path to the width of a list box: the drive and the file name stay, the leading folders give
// way to "..." one by one, then the drive goes, then the "...\" itself; the bare file name is the last resort
// even when it is still too wide. Paths are bytes of the ANSI code page; a double-byte character is one
// character, so a trail byte 0x5C is never taken for a folder separator.

#include <functional>
#include <string>
#include <string_view>

// The width in pixels of a text as the list box would draw it.
using TTextWidth = std::function<int(std::string_view text)>;

std::string MinimizeName(std::string_view path, int maxWidth, const TTextWidth& textWidth);

// A list entry shortened the same way; a folder entry keeps its trailing backslash and its last folder stands
// where a file's name would ("C:\...\2026\").
std::string MinimizeEntry(std::string_view entry, int maxWidth, const TTextWidth& textWidth);
