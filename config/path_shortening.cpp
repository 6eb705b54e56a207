#include "config/path_shortening.h"

#include <cstddef>

#include "app/list_entries.h"
#include "app/platform.h"

namespace {

// Index just past the last "\" or ":" (the length of the folder part), stepping over double-byte characters.
std::size_t FolderLength(std::string_view path) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (cinelle::platform::IsLeadByte(byte) && i + 1 < path.size()) {
      ++i;
    } else if (byte == '\\' || byte == ':') {
      length = i + 1;
    }
  }
  return length;
}

// Index just past the first "\", or npos.
std::size_t PastFirstSeparator(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (cinelle::platform::IsLeadByte(byte) && i + 1 < text.size()) {
      ++i;
    } else if (byte == '\\') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The folder part as the shortening sees it: an optional root "\", an optional "...\" standing for the folders
// already dropped, and the folders still shown, each ended by "\".
struct TFolders {
  bool Root = false;
  bool Elided = false;
  std::string Rest;

  bool Empty() const { return !Root && !Elided && Rest.empty(); }
  void AppendTo(std::string& text) const {
    if (Root) text.push_back('\\');
    if (Elided) text.append("...\\");
    text.append(Rest);
  }
};

}  // namespace

std::string MinimizeName(std::string_view path, int maxWidth, const TTextWidth& textWidth) {
  const std::size_t folderLength = FolderLength(path);
  std::string_view folder = path.substr(0, folderLength);
  const std::string_view name = path.substr(folderLength);
  std::string_view drive;
  if (folder.size() >= 2 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.remove_prefix(2);
  }
  TFolders folders;
  if (!folder.empty() && folder.front() == '\\') {
    folders.Root = true;
    folder.remove_prefix(1);
  }
  folders.Rest = folder;

  std::string result(path);
  while ((!folders.Empty() || !drive.empty()) && textWidth(result) > maxWidth) {
    if (!folders.Rest.empty()) {
      // The first folder still shown joins the "...".
      const std::size_t cut = PastFirstSeparator(folders.Rest);
      folders.Rest.erase(0, cut == std::string_view::npos ? folders.Rest.size() : cut);
      folders.Elided = true;
    } else if (folders.Root) {
      // "C:\...\name" leaves "...\name", and "C:\name" the bare name: the root goes with the drive, or the
      // text would name a path relative to the drive's current folder.
      drive = {};
      folders.Root = false;
    } else if (folders.Elided) {
      folders.Elided = false;
    } else {
      drive = {};
    }
    result.clear();
    result.append(drive);
    folders.AppendTo(result);
    result.append(name);
  }
  return result;
}

std::string MinimizeEntry(std::string_view entry, int maxWidth, const TTextWidth& textWidth) {
  if (!IsFolderEntry(entry)) return MinimizeName(entry, maxWidth, textWidth);
  const std::string folder = FolderEntry(entry);
  const std::string_view bare = std::string_view(folder).substr(0, folder.size() - 1);
  // A drive root ("D:\\") has no folder to give up: it is shown whole.
  if (BareName(bare).empty()) return folder;
  return MinimizeName(bare, maxWidth, [&textWidth](std::string_view text) {
           return textWidth(std::string(text) + "\\");
         }) + "\\";
}
