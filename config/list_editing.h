#pragma once
// Editing the movie and picture lists of the settings dialog. The full paths live in a list of texts; the list
// box shows line i for entry i and is rebuilt from the list after every change (the refresh), so the editing
// works on the list and leaves the display to the refresh.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "app/list_entries.h"
#include "app/org_unit.h"
#include "config/list_lines.h"
#include "config/path_shortening.h"
#include "settings/settings_file.h"

// Index of the first selected line, -1 when none is.
int FirstSelectedIndex(const TListLines& lines);
// Gives the list the focus and selects the line at index, or the last line when index lies beyond it (-1 counts
// as 0); an empty list ends with no selection.
void SelectItemNear(TListLines& lines, int index);
// Rebuilds the lines from the entries, each shortened to width.
void FillLines(TListLines& lines, const TStrings& entries, int width, const TTextWidth& textWidth);

// What a drop of files and folders adds to a list, in the order they were dropped: each folder as a folder entry,
// each file the list's patterns take; Refused counts the files left out (and names the code page cannot spell,
// given as empty paths).
struct TDroppedEntries {
  TStrings Entries;
  int Refused = 0;
};
TDroppedEntries DroppedEntries(const TStrings& paths, const std::function<bool(const std::string&)>& isFolder,
                               const TNameFilter& filter);

class TListEditor {
 public:
  // refresh rebuilds lines from files (and applies whatever follows the number of entries).
  TListEditor(TStrings& files, TListLines& lines, std::function<void()> refresh)
      : FFiles(files), FLines(lines), FRefresh(std::move(refresh)) {}

  // Runs the open dialog; when it answers true, appends its files as they come, duplicates included. The list
  // is rebuilt either way and no new line is selected.
  void Add(const std::function<bool(TStrings& chosen)>& runDialog);
  // Deletes the entries of the selected lines, then selects the line that took the place of the first one.
  void Delete();
  // Runs the order-change dialog on the list itself; only its OK (1) has changed the list, and only then is the
  // display rebuilt.
  void ChangeOrder(const std::function<int(TStrings& files)>& runDialog);

 private:
  TStrings& FFiles;
  TListLines& FLines;
  std::function<void()> FRefresh;
};

// What the colour button needs of the colour dialog.
class TColorChooser {
 public:
  virtual ~TColorChooser() = default;
  virtual TColor& Color() = 0;
  virtual TStrings& CustomColors() = 0;
  // True on OK; may throw before it opens (a custom colour that is no hexadecimal number).
  virtual bool Run() = 0;
};

// The colour button: the dialog starts at the swatch's colour with the custom colours of the settings file
// (sixteen white ones when it has none); OK gives the swatch the chosen colour; the custom colours are stored
// at once, also after Cancel. Nothing is stored when the dialog cannot open; a failed save leaves the chosen
// colour on the swatch and the error goes on to the caller.
void ChooseBackgroundColor(TColor& swatch, TColorChooser& dialog, const std::string& fileName,
                           std::string_view section);
