/*
 * Edits a list of files beside the lines that display it. TListEditor changes FFiles and has
 * FRefresh rebuild the display, relying on line i standing for file i. The free functions find and
 * restore a selection, fill lines, sort dropped paths and choose a colour.
 */
#include "config/list_editing.h"

int FirstSelectedIndex(const TListLines& lines) {
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    if (lines.Selected(i)) return i;
  }
  return -1;
}

void SelectItemNear(TListLines& lines, int index) {
  lines.SetFocus();
  const int count = lines.Count();
  if (index == -1) {
    index = 0;
  } else if (index > count - 1) {
    index = count - 1;
  }
  // After deleting the last of three lines, index 2 becomes 1. An empty list selects nothing.
  if (count > 0 && index >= 0) lines.Select(index);
}

void FillLines(TListLines& lines, const TStrings& entries, int width, const TTextWidth& textWidth) {
  lines.Clear();
  for (const std::string& entry : entries) lines.Add(MinimizeEntry(entry, width, textWidth));
}

TDroppedEntries DroppedEntries(const TStrings& paths, const std::function<bool(const std::string&)>& isFolder,
                               const TNameFilter& filter) {
  TDroppedEntries dropped;
  for (const std::string& path : paths) {
    if (path.empty()) {
      ++dropped.Refused;
    } else if (isFolder(path)) {
      dropped.Entries.push_back(FolderEntry(path));
    } else if (filter.Matches(BareName(path))) {
      dropped.Entries.push_back(path);
    } else {
      ++dropped.Refused;
    }
  }
  return dropped;
}

void TListEditor::Add(const std::function<bool(TStrings& chosen)>& runDialog) {
  TStrings chosen;
  bool confirmed = false;
  try {
    confirmed = runDialog(chosen);
  } catch (...) {
    // The display is rebuilt also when the dialog failed.
    FRefresh();
    throw;
  }
  if (confirmed) FFiles.insert(FFiles.end(), chosen.begin(), chosen.end());
  FRefresh();
}

void TListEditor::Delete() {
  const int first = FirstSelectedIndex(FLines);
  // Runs backwards so that an erase does not shift the indexes still to be visited. The selection
  // is still readable because the display is rebuilt only afterwards.
  for (int i = FLines.Count() - 1; i >= 0; --i) {
    if (FLines.Selected(i) && i < static_cast<int>(FFiles.size())) FFiles.erase(FFiles.begin() + i);
  }
  FRefresh();
  SelectItemNear(FLines, first);
}

void TListEditor::ChangeOrder(const std::function<int(TStrings& files)>& runDialog) {
  if (runDialog(FFiles) == 1) FRefresh();
}

void ChooseBackgroundColor(TColor& swatch, TColorChooser& dialog, const std::string& fileName,
                           std::string_view section) {
  dialog.Color() = swatch;
  TMemIniFile ini(fileName);
  TextToList(ini.ReadText(section, SettingsKeys::CustomColors, DefaultCustomColorsText), dialog.CustomColors());
  if (dialog.Run()) swatch = dialog.Color();
  // Custom colours are saved even when the dialog is cancelled; the swatch is not changed then.
  ini.WriteText(section, SettingsKeys::CustomColors, ListToText(dialog.CustomColors()));
  ini.SaveFile();
}
