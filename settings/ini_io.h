#pragma once
// The file system as the INI store sees it. ini_io_win.cpp answers it with the ANSI file API, ini_io_posix.cpp
// with POSIX calls for the native tests and benchmarks.
//
// Where the copy of a settings file rewritten in place lives (settings/ini_rewrite.h): on Windows the user's
// local application data (SHGetFolderPathW with CSIDL_LOCAL_APPDATA), folder "Cinelle"; natively the folder
// named by LOCALAPPDATA, else ~/.local/share, folder "Cinelle".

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
// rewritten in place instead, recoverably (settings/ini_rewrite.h); CannotCreate when its copy cannot be made.
TWriteResult ReplaceWholeFile(const std::string& fileName, std::string_view bytes);

// For a load that read a torn file (one a rewrite in place left unfinished, IsTorn): puts the copy of its old
// text back, and replaces `bytes` by the text the file should hold (settings/ini_rewrite.h, RestoreTornFile).
void RecoverTornFile(const std::string& fileName, std::string& bytes);

// The full name of the copy a rewrite in place keeps for the file.
std::string CopyFileNameFor(const std::string& fileName);

class TCodePage;
// The system's ANSI code page.
const TCodePage& SystemCodePage();

// An ANSI text (a file name, a value from the settings file) as UTF-8, for a message shown through the W APIs.
// The native stand-in passes the bytes on unchanged: native file names are UTF-8 already.
std::string AnsiToUtf8(std::string_view ansi);

#ifndef _WIN32
// Native tests only: the following saves store at most this many bytes of their text (nullopt: all of it).
void SetWriteLimitForTests(std::optional<std::size_t> limit);
// Native tests only: the following saves find the folder refusing new files, as an ordinary user finds the
// system folder (the tests run as root, who may create files anywhere).
void SetFolderRefusesNewFilesForTests(bool refuses);
#endif

}  // namespace cinelle::settings
