/*
 * Orders names naturally, walks a folder tree into one flat list of paths, and puts that list
 * where the folder entry stood. ListFolder sorts each folder with NaturalCompare before adding to
 * its result. SpliceFolder then edits the playlist in place, and has to move the caller's position
 * along with every insertion or removal ahead of it.
 */
#include "saver/folder_expansion.h"

#include <algorithm>
#include <vector>

#include "app/platform.h"
#include "saver/playlist.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
// A lead byte that ends the string has no second byte and is treated as a single character.
bool IsLead(std::string_view s, std::size_t i) {
  return cinelle::platform::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size();
}

}  // namespace

int NaturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  int zeros = 0;  // the first difference in leading zeros, for the tie
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ai = i, bj = j;
      while (ai < a.size() && a[ai] == '0') ++ai;
      while (bj < b.size() && b[bj] == '0') ++bj;
      // Digits are counted and compared as text, never converted, so a run of any length cannot
      // overflow. A run of zeros alone has no significant digits: "000" ties with "0".
      std::size_t ae = ai, be = bj;
      while (ae < a.size() && IsDigit(a[ae])) ++ae;
      while (be < b.size() && IsDigit(b[be])) ++be;
      // More significant digits is the larger number; the same count compares digit by digit.
      if (ae - ai != be - bj) return ae - ai < be - bj ? -1 : 1;
      const int digits = a.substr(ai, ae - ai).compare(b.substr(bj, be - bj));
      if (digits != 0) return digits < 0 ? -1 : 1;
      // Only the first difference counts: for "a01b2" against "a1b02" it gives 1, and the later
      // zeros change nothing.
      if (zeros == 0 && ai - i != bj - j) zeros = ai - i < bj - j ? -1 : 1;
      i = ae;
      j = be;
      continue;
    }
    const bool leadA = IsLead(a, i), leadB = IsLead(b, j);
    if (leadA || leadB) {
      // A double-byte character against a single byte or another double-byte character: bytes as they are.
      const std::string_view ca = a.substr(i, leadA ? 2 : 1), cb = b.substr(j, leadB ? 2 : 1);
      const int c = ca.compare(cb);
      if (c != 0) return c < 0 ? -1 : 1;
      i += ca.size();
      j += cb.size();
      continue;
    }
    const unsigned char ca = Folded(a[i]), cb = Folded(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // A name that runs out first comes first, whatever the zeros said: "01" sorts before "1a".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  if (zeros != 0) return zeros;
  // Names still tied here differ at most in letter case: "Beta" goes before "beta" because 'B' is
  // the smaller byte.
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

TStrings ListFolder(const std::string& folder, const TNameFilter& filter, TDirectoryReader& reader) {
  TStrings result;
  // Depth first with a stack of its own: a deep tree costs no call stack on the lister's small thread.
  std::vector<std::string> pending{FolderEntry(folder)};
  bool root = true;
  while (!pending.empty() && !reader.Stopped()) {
    const std::string current = std::move(pending.back());
    pending.pop_back();
    TStrings files, folders;
    if (!reader.Read(current, files, folders)) {
      if (root) return {};
      continue;
    }
    root = false;
    std::sort(files.begin(), files.end(), NaturalLess);
    for (const std::string& name : files) {
      if (filter.Matches(name)) result.push_back(current + name);
    }
    std::sort(folders.begin(), folders.end(), NaturalLess);
    // Pushed last to first, so that the next pop takes the first subfolder; its own subfolders
    // then land on top and are finished before its siblings.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) pending.push_back(current + *it + "\\");
  }
  // A stopped walk may have read only part of the tree, so its files are discarded.
  if (reader.Stopped()) return {};
  return result;
}

void SpliceFolder(TStrings& list, const std::string& folder, const TStrings& files, TListPlace& place,
                  bool shuffle, const std::string& resume, TRandomSource& random) {
  const auto added = static_cast<std::int32_t>(files.size());
  bool resumed = false;
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(list.size());) {
    if (list[static_cast<std::size_t>(p)] != folder) {
      ++p;
      continue;
    }
    list.erase(list.begin() + p);
    list.insert(list.begin() + p, files.begin(), files.end());
    // One entry became as many as were added: with Index 5, three files move it to 7 and none
    // moves it to 4.
    if (p < place.Index) {
      place.Index += added - 1;
    } else if (p == place.Index && !resume.empty()) {
      // When resume is not among the files, Index stays at p, now the first of them.
      const std::int32_t found = FindEntryIgnoringCase(files, resume);
      if (found >= 0) {
        place.Index = p + found;
        resumed = true;
      }
    }
    // Steps over the new files. With none, p stays, because the next entry has moved into this
    // place and must be checked too.
    p += added;
  }
  if (list.empty()) {
    place.Index = 0;
    return;
  }
  // Removing the folder at the end of the list can leave Index one past the last entry; it wraps
  // to the first.
  if (place.Index < 0 || static_cast<std::size_t>(place.Index) >= list.size()) place.Index = 0;
  if (!shuffle || added == 0) return;
  // An entry already shown, or found through resume, keeps its place and the shuffle starts behind
  // it. Otherwise the entry at Index is itself unshown and is shuffled with the rest.
  const std::int32_t from = (place.IndexShown || resumed) ? place.Index + 1 : place.Index;
  if (static_cast<std::size_t>(from) >= list.size()) return;
  TStrings tail(list.begin() + from, list.end());
  ShuffleList(tail, random);
  std::copy(tail.begin(), tail.end(), list.begin() + from);
}

std::int32_t FindFolderHolding(const TStrings& list, const std::string& path) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& entry = list[i];
    // A path no longer than the entry has nothing left after the prefix, so a folder does not
    // count as holding itself.
    if (!IsFolderEntry(entry) || path.size() <= entry.size()) continue;
    if (cinelle::platform::SameTextI(std::string_view(path).substr(0, entry.size()), entry)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}
