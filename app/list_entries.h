#pragma once
// What the movie and picture lists hold besides files: an entry ending with a backslash names a folder, which
// stands for the files in it and its subfolders that the list's own file patterns name. The patterns are those
// of the first entry of each list's open dialog, so a folder brings in exactly what "all movie files" or "all
// picture files" would show there.

#include <string>
#include <string_view>
#include <vector>

// The first filter entry of the movie list's open dialog.
inline constexpr std::string_view MovieFilePatterns = "*.avi;*.mpg;*.mpeg;*.mov;*.qt;*.mp4;*.m4v;*.mkv;*.webm;*.wmv;*.asf";
// The first filter entry of the picture list's open dialog (its trailing ";" is the dialog's).
inline constexpr std::string_view PictureFilePatterns = "*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.ico;*.wmf;*.emf;";

// True for an entry that names a folder: it ends with a backslash (a slash is taken alike).
bool IsFolderEntry(std::string_view entry);
// The folder entry of a path: the path with exactly one trailing backslash.
std::string FolderEntry(std::string_view path);

// File-name patterns separated by ";" (empty ones ignored): "*" stands for any run of characters, "?" for one,
// letters compare without regard to ASCII case, so "*.avi" takes "CLIP.AVI" and "*jpg" any name ending in jpg.
// Double-byte characters of the ANSI code page count as one character and are compared byte for byte.
class TNameFilter {
 public:
  explicit TNameFilter(std::string_view patterns);
  // The bare name (no folder) against each pattern.
  bool Matches(std::string_view name) const;

 private:
  std::vector<std::string> FPatterns;
};

// The last component of a path (after the last backslash, slash or drive colon).
std::string_view BareName(std::string_view path);
