#pragma once
// The file system as the INI store sees it. ini_io_win.cpp answers it with the ANSI file API, ini_io_posix.cpp
// with POSIX calls for the native tests and benchmarks.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cinelle::settings {

enum class TReadResult {
  Read,        // bytes holds the whole file
  Missing,     // empty name, no such file, or something that is not a regular file (a folder) under the name
  CannotOpen,  // the file exists but could not be opened (held open elsewhere without sharing, no right)
};

// Opens the file for reading without sharing and reads it whole. A file held open elsewhere is waited for a
// short while (another pass over the settings holds it for milliseconds) before it counts as CannotOpen.
TReadResult ReadWholeFile(const std::string& fileName, std::string& bytes);

enum class TWriteResult {
  Written,
  CannotCreate,  // the file could not be created or replaced; it is as it was
  ShortWrite,    // fewer bytes were stored than given; the file is as it was
};

// Writes bytes to a new file in the same folder and puts it in place of fileName only after a complete write, so
// a failed or interrupted save leaves the previous file whole. A target that cannot be opened for writing
// without sharing (read-only, held open elsewhere, a folder) is refused before anything is written; one held
// open elsewhere is waited for a short while first, as is the rename while the file is held.
// Where the folder refuses the new file or the rename but the existing file may be written, the file is
// rewritten in place instead.
TWriteResult ReplaceWholeFile(const std::string& fileName, std::string_view bytes);

// An ANSI text (a file name, a value from the settings file) as UTF-8, for a message shown through the W APIs.
// The native stand-in passes the bytes on unchanged: native file names are UTF-8 already.
std::string AnsiToUtf8(std::string_view ansi);

#ifndef _WIN32
// Native tests only: the following saves store at most this many bytes of their text (nullopt: all of it).
void SetWriteLimitForTests(std::optional<std::size_t> limit);
#endif

}  // namespace cinelle::settings
