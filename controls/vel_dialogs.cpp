#include "controls/vel_dialogs.h"

#include "app/platform.h"
#include "app/virtual_screen.h"

namespace {

// Centred horizontally, a third of the free height down.
TScreenPoint CentreIn(const TScreenRect& area, std::int32_t w, std::int32_t h) {
  return {(area.Width - w) / 2 + area.Left, (area.Height - h) / 3 + area.Top};
}

// Pushes [pos, pos + size) inside [low, high): the low edge wins when both are crossed.
std::int32_t KeepInside(std::int32_t pos, std::int32_t size, std::int64_t low, std::int64_t high) {
  if (pos < low) return static_cast<std::int32_t>(low);
  if (std::int64_t{pos} + size > high) return static_cast<std::int32_t>(high - size);
  return pos;
}

bool AtLeast(const TSystemVersion& v, std::uint32_t platform, std::uint32_t major, std::uint32_t minor,
             std::uint32_t build) {
  if (v.PlatformId != platform) return false;
  if (v.Major != major) return v.Major > major;
  if (v.Minor != minor) return v.Minor > minor;
  return v.Build >= build;
}

// Whether the last character of an ANSI text is a backslash: a 0x5C that is the second byte of a double-byte
// character (as in many Shift-JIS names) is not one.
bool EndsWithBackslash(std::string_view text) {
  bool last = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (cinelle::platform::IsLeadByte(byte) && i + 1 < text.size()) {
      last = false;
      ++i;
    } else {
      last = byte == '\\';
    }
  }
  return last;
}

bool IsAbsoluteName(std::string_view name) {
  if (!name.empty() && name[0] == '\\') return true;
  return name.size() > 3 && name[1] == ':' && name[2] == '\\';
}

// Reads the names of a selection one by one. A name ends at the separator or at NUL; once a name has ended at
// NUL without the separator, every further name is empty.
class TSelectionReader {
 public:
  TSelectionReader(std::string_view buffer, char separator) : FBuffer(buffer), FSeparator(separator) {}

  std::string_view Next() {
    if (FEnded) return {};
    const std::size_t start = FPos;
    while (FPos < FBuffer.size() && FBuffer[FPos] != FSeparator && FBuffer[FPos] != '\0') {
      const auto byte = static_cast<unsigned char>(FBuffer[FPos]);
      // A double-byte character is one character: its second byte is never taken for the separator.
      FPos += cinelle::platform::IsLeadByte(byte) && FPos + 1 < FBuffer.size() && FBuffer[FPos + 1] != '\0' ? 2 : 1;
    }
    std::string_view name = FBuffer.substr(start, FPos - start);
    if (FPos < FBuffer.size() && FBuffer[FPos] == FSeparator) {
      ++FPos;
    } else {
      FEnded = true;
    }
    return name;
  }

 private:
  std::string_view FBuffer;
  char FSeparator;
  std::size_t FPos = 0;
  bool FEnded = false;
};

}  // namespace

TScreenPoint PlaceDialogAt(const TPositions& positions, const TPlacementContext& context) {
  std::int32_t w = context.WindowWidth;
  std::int32_t h = context.WindowHeight;
  if (context.RememberedWidth != 0 && context.RememberedHeight != 0) {
    w = context.RememberedWidth;
    h = context.RememberedHeight;
  }
  TScreenPoint p = CentreIn({0, 0, context.ScreenWidth, context.ScreenHeight}, w, h);
  switch (positions.Position) {
    case poDesigned:
      p = {positions.Left, positions.Top};
      break;
    case poScreenCenter:
      if (context.Monitor) p = CentreIn(*context.Monitor, w, h);
      break;
    case poDesktopCenter:
      break;
    case poMainFormCenter:
      if (context.MainForm) p = CentreIn(*context.MainForm, w, h);
      break;
    case poOwnerFormCenter:
      if (context.OwnerForm) p = CentreIn(*context.OwnerForm, w, h);
      break;
  }
  if (!positions.AllowOverDesktop) {
    const std::int64_t left = VirtualScreenLeft();
    const std::int64_t top = VirtualScreenTop();
    p.X = KeepInside(p.X, w, left, left + VirtualScreenWidth());
    p.Y = KeepInside(p.Y, h, top, top + VirtualScreenHeight());
  }
  return p;
}

bool IsWin9xAtLeast(const TSystemVersion& v, std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
  return AtLeast(v, PlatformWin9x, major, minor, build);
}

bool IsWinNTAtLeast(const TSystemVersion& v, std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
  return AtLeast(v, PlatformWinNT, major, minor, build);
}

bool IsNewStyleSystem(const TSystemVersion& v) { return v.Major >= 4; }

bool PlacesBarAvailable(const TSystemVersion& v) {
  return IsWin9xAtLeast(v, 4, 90, 0) || IsWinNTAtLeast(v, 5, 0, 0);
}

bool ExplorerStyle(const TSystemVersion& v, TOpenOptions options) {
  return IsNewStyleSystem(v) && !options.Has(ofOldStyleDialog);
}

char SelectionSeparator(const TSystemVersion& v, TOpenOptions options) {
  return options.Has(ofAllowMultiSelect) && !ExplorerStyle(v, options) ? ' ' : '\0';
}

TStrings SplitSelection(std::string_view buffer, char separator) {
  TStrings files;
  TSelectionReader reader(buffer, separator);
  std::string folder(reader.Next());
  std::string_view name = reader.Next();
  if (name.empty()) {
    if (!folder.empty()) files.push_back(folder);
    return files;
  }
  if (!EndsWithBackslash(folder)) folder += '\\';
  for (; !name.empty(); name = reader.Next()) {
    files.push_back(IsAbsoluteName(name) ? std::string(name) : folder + std::string(name));
  }
  return files;
}

std::string SystemFilter(std::string_view filter) {
  if (filter.empty()) return {};
  std::string result(filter);
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (cinelle::platform::IsLeadByte(static_cast<unsigned char>(result[i])) && i + 1 < result.size()) {
      ++i;  // a "|" as the second byte of a double-byte character is part of the text
    } else if (result[i] == '|') {
      result[i] = '\0';
    }
  }
  result += '\0';
  result += '\0';
  return result;
}
