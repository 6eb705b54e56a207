#pragma once
// Rewriting the settings file where it stands, for a folder that refuses the temporary file beside it (the
// installer grants ordinary users the right to change this one file in the system folder, and nothing else
// there). The replacement through a temporary file is all or nothing; a rewrite in place is not, so it is made
// recoverable instead:
//   1. the old text goes to a copy in the user's own folder (local application data), whole and flushed;
//   2. a NUL byte is written over the file's first byte and flushed: from here on a load sees the file as torn;
//   3. the new text from its second byte on is written, the file cut to its length, and flushed;
//   4. the new text's first byte is written over the NUL and flushed: the file is whole again;
//   5. the copy is removed.
// A NUL is never the first byte of a text the store writes, so a file that begins with one is a save that did
// not reach step 4, and a load that finds it restores the copy the same way (steps 3 to 5 with the copy's text).
// Killed at any moment, a file is therefore read as the old text or the new one, whole.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ini_io.h"

namespace cinelle::settings {

// The settings file, held open for reading and writing without sharing for the whole rewrite.
class TOpenSettingsFile {
 public:
  virtual ~TOpenSettingsFile() = default;
  virtual bool ReadAll(std::string& bytes) = 0;
  virtual bool WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
  virtual bool SetSize(std::uint64_t size) = 0;
  virtual bool Flush() = 0;
};

// The place of the copy of one settings file's old text.
class TCopyPlace {
 public:
  virtual ~TCopyPlace() = default;
  // Stores the copy whole and flushed, replacing any earlier one, or fails leaving the earlier one whole.
  virtual bool Write(std::string_view bytes) = 0;
  // False when there is no copy.
  virtual bool Read(std::string& bytes) = 0;
  virtual void Remove() = 0;
};

inline bool IsTorn(std::string_view bytes) { return !bytes.empty() && bytes.front() == '\0'; }

// The name of the copy for a settings file, from its full path (letter case aside, as Windows compares paths):
// the file's own name for people who look, and a hash of the path so that two settings files never share one.
std::string CopyNameFor(std::string_view fullPath);

// Steps 1 to 5. CannotCreate when the copy cannot be made (nothing was changed); ShortWrite when a write failed
// after step 2: the old text is put back if that still works, else the file stays torn for the next load.
TWriteResult RewriteInPlace(TOpenSettingsFile& file, TCopyPlace& copy, std::string_view bytes);

// A load that found the file torn (`bytes`): with the file held (null when it cannot be opened for writing),
// `bytes` becomes what it now holds if it is no longer torn; else, when there is a copy, the copy's text, which
// is written back over the file (steps 3 to 5). A file that cannot be written stays torn, and the copy stays for
// a later load.
void RestoreTornFile(TOpenSettingsFile* file, TCopyPlace& copy, std::string& bytes);

}  // namespace cinelle::settings
