#pragma once
// Folder entries of the saver's lists become files: a folder is listed (away from the GUI thread, by the
// lister of folder_lister_win.h) into the files its subfolders hold too, in natural name order, and the list
// then takes those files in the entry's place.
//
// Natural order: names are compared in runs. A run of ASCII digits compares by its value ("clip2" before
// "clip10"; leading zeros do not count, "007" equals "7"); other characters compare one by one with ASCII
// letters folded to lower case ("Beta" and "beta" are equal there, and "_" comes before letters), double-byte
// characters of the ANSI code page byte for byte. Names equal by these rules are ordered by fewer leading zeros
// first, then byte for byte, so the order is total and the same on every run.
//
// A folder's own files come first, then each subfolder in the same order, depth first.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/list_entries.h"
#include "app/org_unit.h"
#include "app/random.h"

// Below 0, 0 or above 0 as a comes before, equals or comes after b in natural order.
int NaturalCompare(std::string_view a, std::string_view b);
inline bool NaturalLess(std::string_view a, std::string_view b) { return NaturalCompare(a, b) < 0; }

// One folder's content, as the lister reads it.
class TDirectoryReader {
 public:
  virtual ~TDirectoryReader() = default;
  // The bare names of the files and of the subfolders of a folder (given with its trailing backslash); false
  // when the folder cannot be read.
  virtual bool Read(const std::string& folder, TStrings& files, TStrings& folders) = 0;
  // True when the listing is no longer wanted; checked between folders.
  virtual bool Stopped() const { return false; }
};

// The files under a folder entry that the filter takes, as full paths in the order above. Empty when the folder
// cannot be read or holds no such file; a subfolder that cannot be read is left out.
TStrings ListFolder(const std::string& folder, const TNameFilter& filter, TDirectoryReader& reader);

// Where a list stands while a folder's files are put in.
struct TListPlace {
  // The entry the list's walk is at (the movie playing or being waited for; the next picture to show).
  std::int32_t Index = 0;
  // True when the entry at Index has already been shown in this pass (a movie that plays); its successors are
  // then the unshown part.
  bool IndexShown = false;
};

// Replaces every entry equal to folder by the files (none: the entries are removed, as entries that failed).
// Index keeps to the entry it stood on; when that was the folder it goes to the folder's first file, or to the
// file equal to resume (letter case ignored) when there is one, or, when the folder brought nothing, to the
// entry that moved into its place (the first after the last). With shuffle, the unshown part of the list is
// shuffled again so that the new files mix with the rest.
void SpliceFolder(TStrings& list, const std::string& folder, const TStrings& files, TListPlace& place,
                  bool shuffle, const std::string& resume, TRandomSource& random);

// The first folder entry of the list that holds path (the entry is a prefix of it, letter case ignored); -1
// when none does.
std::int32_t FindFolderHolding(const TStrings& list, const std::string& path);
