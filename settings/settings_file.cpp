/*
 * Turns the saver's and the settings dialog's records into ini keys and back. The short pass
 * functions work out the user's section and the ini path, build a TMemIniFile and hand it to a
 * longer overload that works on a store passed in. Reading goes from the key's text through
 * TextToList, TextToColor or MonitorModeFromInt into the record; writing goes back through
 * ListToText and ColorToText. Text here is in ANSI bytes that may hold double-byte characters, so
 * the parsers step by CharLength rather than by byte. Reads fill the caller's record directly, and
 * changes made by a writing pass depend on its closing SaveFile.
 */
#include "settings/settings_file.h"

#include <cstring>

#include "app/platform.h"
#include "app/run_mode.h"
#include "settings/ini_io.h"

using cinelle::platform::IsLeadByte;

namespace {

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal + std::string.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

// How many bytes the character at text[i] takes: two for a lead byte with a byte after it, else one.
std::size_t CharLength(std::string_view text, std::size_t i) {
  // A lead byte that ends the text counts as one, so a loop that adds this length to its index
  // never steps past the end. The caller must pass an i below text.size().
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// blanks, splitting entries inside Japanese names. ListToText and TextToList share this test, so
// what the one quotes is what the other would split at.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The text up to its first NUL byte, as a NUL-terminated text reads.
std::string_view UpToNul(std::string_view text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  return nul ? text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())) : text;
}

// One row of the table that ColorToText searches by value and TextToColor by name.
struct TColorName {
  std::string_view Name;
  TColor Value;
};

// The sum has the top bit set, so the result is a negative TColor: index 5 gives 0x80000005, which
// is -2147483643.
constexpr TColor SystemColor(unsigned index) { return static_cast<TColor>(0x80000000u + index); }

// Both directions take the first match. The values are all different, so a named colour comes back
// from ColorToText under its own name; a second name for an existing value would be readable but
// never written. The plain colours are in 0x00BBGGRR order, which is why clRed is 0x0000FF and
// clBlue 0xFF0000.
constexpr TColorName ColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clNone", clNone},
};

// Only A to Z are folded, so the result does not depend on a locale or code page. The size test
// comes first because the loop indexes b with a's length.
bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Takes the lowest four bits at a time and puts each digit in front. The loop body runs once even
// for zero, which gives "0". minDigits only pads and never cuts: 0x80FF with 6 gives "0080FF",
// while 0xFFFFFFFF with 6 keeps its eight digits.
std::string Hex(std::uint32_t value, int minDigits) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(out.size()) < minDigits) out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
  return out;
}

// Slot 0 gives "ColorA" and slot 15 "ColorP". The letter is plain arithmetic on 'A', so slots past
// 25 would leave the alphabet.
std::string CustomColorName(std::size_t slot) {
  std::string name = "Color";
  name += static_cast<char>('A' + slot);
  return name;
}

// The first entry with a "=" whose text before it matches name, as a string list's name lookup does.
std::ptrdiff_t IndexOfName(const TStrings& list, std::string_view name) {
  // Entries without a "=" are passed over, and an entry such as "=x" has an empty name. With
  // duplicates the lowest index wins, so reading and writing a custom colour use the same entry.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::size_t equals = list[i].find('=');
    if (equals != std::string::npos &&
        cinelle::platform::SameTextI(std::string_view(list[i]).substr(0, equals), name)) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

// Holds the member initialisers of TDialogSettings, so changing a default there also changes what
// ReadDialogSettings uses for a missing key. The colour and the lists are the exceptions: their
// fallbacks are given at the call.
const TDialogSettings DialogDefaults{};

}  // namespace

EConvertError::EConvertError(const std::string& text)
    : std::runtime_error(Joined({"'", cinelle::settings::AnsiToUtf8(text), "' は整数ではありません"})),
      FText(text) {}

// Remembers the last dot seen since the last separator. "C:\dir\prog.scr" becomes
// "C:\dir\prog.ini"; in "C:\a.b\prog" the second backslash discards the folder's dot, so the
// result is "C:\a.b\prog.ini".
std::string SettingsFileName() {
  const std::string path = cinelle::platform::ModuleFileName();
  std::size_t dot = std::string::npos;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t length = CharLength(path, i);
    if (length == 1) {
      // The second byte of a double-byte character may be 0x5C and is no folder separator.
      if (path[i] == '\\' || path[i] == '/' || path[i] == ':') dot = std::string::npos;
      if (path[i] == '.') dot = i;
    }
    i += length;
  }
  // When no dot was kept, dot is npos and substr returns the whole path, so the extension is
  // appended.
  return Joined({std::string_view(path).substr(0, dot), ".ini"});
}

std::string SettingsSection() {
  const std::string login = GetLoginName();
  return login.empty() ? std::string("DefaultUser") : Joined({"UserName=", login});
}

// The entries a b, c"d and an empty one become "a b","c""d","" and TextToList reads the same three
// back. An empty entry before the last is written as nothing between its commas, and an empty list
// gives an empty text.
std::string ListToText(const TStrings& list) {
  std::string text;
  for (std::size_t n = 0; n < list.size(); ++n) {
    const std::string& entry = list[n];
    if (n > 0) text += ',';
    // Written bare, an empty last entry would leave a comma at the end, which reads as no entry at all.
    if (entry.empty() && n + 1 == list.size()) {
      text += "\"\"";
      continue;
    }
    bool quote = false;
    // Only one-byte characters are tested, so the second byte of a double-byte character cannot
    // cause quoting. The loop stops at the first character that needs quotes.
    for (std::size_t i = 0; i < entry.size() && !quote; i += CharLength(entry, i)) {
      quote = CharLength(entry, i) == 1 && (IsBlankOrControl(entry[i]) || entry[i] == '"' || entry[i] == ',');
    }
    if (!quote) {
      text += entry;
      continue;
    }
    text += '"';
    for (std::size_t i = 0; i < entry.size();) {
      const std::size_t length = CharLength(entry, i);
      // The added quote comes before the character itself is copied, so each double quote ends up
      // doubled, which TextToList folds back into one.
      if (length == 1 && entry[i] == '"') text += '"';
      text.append(entry, i, length);
      i += length;
    }
    text += '"';
  }
  return text;
}

// The list is cleared before text is read, so text must not point into one of the list's own
// strings. Blanks separate entries just as commas do: a b gives two entries. An empty place
// between commas is an entry, so a,,b gives three, but a, gives one.
void TextToList(std::string_view text, TStrings& list) {
  list.clear();
  text = UpToNul(text);
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  };
  skipBlanks();
  // At the top of each pass text[i] is not a blank. A pass therefore consumes a quoted part, a
  // bare run or, for an empty entry, the comma below, and the loop always moves on.
  while (i < text.size()) {
    std::string entry;
    if (text[i] == '"') {
      // Runs to the next double quote that is not doubled; without one, to the end of the text.
      ++i;
      while (i < text.size()) {
        const std::size_t length = CharLength(text, i);
        if (length == 1 && text[i] == '"') {
          // Two quotes in a row inside the quoted part stand for one. The opening quote is already
          // behind i, so "" alone meets its closing quote at once and yields an empty entry.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            entry += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        entry.append(text.substr(i, length));
        i += length;
      }
    } else {
      const std::size_t start = i;
      while (i < text.size() && !IsBlankOrControl(text[i]) && text[i] != ',') i += CharLength(text, i);
      entry.assign(text.substr(start, i - start));
    }
    list.push_back(std::move(entry));
    skipBlanks();
    // Takes one comma at most. A second one stays for the next pass, where it makes an empty
    // entry.
    if (i < text.size() && text[i] == ',') {
      ++i;
      skipBlanks();
    }
  }
}

// 0x0000FF gives "clRed"; 0x123456 has no name and gives "$00123456".
std::string ColorToText(TColor color) {
  for (const TColorName& c : ColorNames) {
    if (c.Value == color) return std::string(c.Name);
  }
  return Joined({"$", Hex(static_cast<std::uint32_t>(color), 8)});
}

// Names are tried before numbers, and a name must match in full: leading or trailing blanks are
// not trimmed here, so such a text goes on to TryTextToInt.
TColor TextToColor(std::string_view text) {
  for (const TColorName& c : ColorNames) {
    if (SameAsciiText(c.Name, text)) return c.Value;
  }
  std::int32_t value = 0;
  if (!TryTextToInt(text, value)) throw EConvertError(std::string(text));
  return value;
}

TCustomColors CustomColorsFromList(const TStrings& list) {
  TCustomColors colors{};
  for (std::size_t slot = 0; slot < colors.size(); ++slot) {
    const std::ptrdiff_t index = IndexOfName(list, CustomColorName(slot));
    // Skips the name and its "=" by the length of the searched name, which relies on the matched
    // name being equally long. For slot 0, "ColorA=FF00FF" leaves "FF00FF".
    const std::string value =
        index < 0 ? std::string() : list[static_cast<std::size_t>(index)].substr(CustomColorName(slot).size() + 1);
    if (value.empty()) {
      colors[slot] = -1;
      continue;
    }
    const std::string hex = Joined({"$", value});
    // The exception carries the text with the "$" put in front, not the bare value from the list.
    // The colours converted so far are lost with the local array.
    if (!TryTextToInt(hex, colors[slot])) throw EConvertError(hex);
  }
  return colors;
}

void CustomColorsToList(const TCustomColors& colors, TStrings& list) {
  for (std::size_t slot = 0; slot < colors.size(); ++slot) {
    const std::string name = CustomColorName(slot);
    // A slot of -1 is written as FFFFFFFF, since six is only the least number of digits; 0x0000FF
    // is written as 0000FF.
    std::string entry = Joined({name, "=", Hex(static_cast<std::uint32_t>(colors[slot]), 6)});
    const std::ptrdiff_t index = IndexOfName(list, name);
    if (index >= 0) {
      list[static_cast<std::size_t>(index)] = std::move(entry);
    } else {
      list.push_back(std::move(entry));
    }
  }
}

void ReadSaverSettings(const TCustomIniFile& ini, std::string_view section, TSaverSettings& settings,
                       TStrings& movieFiles, TStrings& imageFiles) {
  namespace K = SettingsKeys;
  TextToList(ini.ReadText(section, K::MovieFiles, {}), movieFiles);
  settings.RandomMovie = ini.ReadFlag(section, K::RandomMovie, false);
  settings.MutePlay = ini.ReadFlag(section, K::MutePlay, false);
  if (RunMode != rmSaver) settings.MutePlay = false;
  settings.ContinuePlay = ini.ReadFlag(section, K::Continue, false);
  settings.PrevMovie = ini.ReadText(section, K::PrevMovie, {});
  settings.PrevImage = ini.ReadText(section, K::PrevImage, {});
  settings.PrevMoviePos = ini.ReadInt(section, K::PrevMoviePos, 0);
  // The first true flag wins: SaveSize, which also holds when its key is missing, then ScreenSize.
  // Random size is what remains when both are false; its own key is not read here.
  if (ini.ReadFlag(section, K::SaveSize, true)) {
    settings.PlaySize = psSaveSize;
  } else if (ini.ReadFlag(section, K::ScreenSize, false)) {
    settings.PlaySize = psScreenSize;
  } else {
    settings.PlaySize = psRandomSize;
  }
  if (settings.PlaySize == psSaveSize) {
    // A missing key gives 100, although the record's own initial value is 0.
    settings.SaveSizeRate = ini.ReadInt(section, K::SaveSizeRate, 100);
  } else {
    settings.ScreenSizeRate = ini.ReadInt(section, K::ScreenSizeRate, 100);
  }
  settings.RandomPos = ini.ReadFlag(section, K::RandomPos, false);
  settings.UseImage = ini.ReadFlag(section, K::UseImage, false);
  TextToList(ini.ReadText(section, K::ImageFiles, {}), imageFiles);
  settings.RandomImage = ini.ReadFlag(section, K::RandomImage, false);
  settings.Color = TextToColor(ini.ReadText(section, K::Color, "clBlack"));
  // Resolved like the size rule: centre wins and is the choice for a missing key, then arrange,
  // and magnify is the remainder without its key being read.
  if (ini.ReadFlag(section, K::ImageCenter, true)) {
    settings.ImagePos = ipCenter;
  } else if (ini.ReadFlag(section, K::ImageArrange, false)) {
    settings.ImagePos = ipArrange;
  } else {
    settings.ImagePos = ipMagnify;
  }
  // ChangeTiming alone decides; the TimerTiming key that the dialog also stores is not read.
  settings.ImageTiming = ini.ReadFlag(section, K::ChangeTiming, true) ? itMovieChange : itTimer;
  settings.Timer = ini.ReadInt(section, K::Timer, 60);
  settings.Monitors = MonitorModeFromInt(ini.ReadInt(section, K::Monitors, 0));
}

TMonitorMode MonitorModeFromInt(std::int32_t value) {
  switch (value) {
    case 1:
      return mmSameMovie;
    case 2:
      return mmSpanAll;
    // Takes 0 as well as values such as -1 or 7, so a hand-edited number cannot produce a mode
    // outside the enum.
    default:
      return mmEachOwn;
  }
}

void ReadSaverSettings(TSaverSettings& settings, TStrings& movieFiles, TStrings& imageFiles) {
  const std::string section = SettingsSection();
  const TMemIniFile ini(SettingsFileName());
  ReadSaverSettings(ini, section, settings, movieFiles, imageFiles);
}

void ReadSaverSettings(TSaverSettings& settings) {
  // The record and two of its own members are passed together. This works because the reading
  // touches the lists only through movieFiles and imageFiles.
  ReadSaverSettings(settings, settings.MovieFiles, settings.ImageFiles);
}

void WriteResumeState(TCustomIniFile& ini, std::string_view section, std::string_view moviePath,
                      std::string_view picturePath, std::int32_t position) {
  namespace K = SettingsKeys;
  // What was set is saved even when a later write fails; a failing SaveFile then replaces that failure.
  try {
    ini.WriteText(section, K::PrevMovie, moviePath);
    ini.WriteText(section, K::PrevImage, picturePath);
    ini.WriteInt(section, K::PrevMoviePos, position);
  } catch (...) {
    // Saves the keys set before the failure; the rethrow then passes the original exception on to
    // the caller.
    ini.SaveFile();
    throw;
  }
  ini.SaveFile();
}

void WriteResumeState(std::string_view moviePath, std::string_view picturePath, std::int32_t position) {
  const std::string section = SettingsSection();
  TMemIniFile ini(SettingsFileName());
  WriteResumeState(ini, section, moviePath, picturePath, position);
}

// Keeps the radio flags exactly as stored, even when several members of a group are true or none
// is, instead of reducing them to one choice as ReadSaverSettings does.
void ReadDialogSettings(const TCustomIniFile& ini, std::string_view section, TDialogSettings& settings) {
  namespace K = SettingsKeys;
  const TDialogSettings& d = DialogDefaults;
  TextToList(ini.ReadText(section, K::MovieFiles, {}), settings.MovieFiles);
  settings.RandomMovie = ini.ReadFlag(section, K::RandomMovie, d.RandomMovie);
  settings.MutePlay = ini.ReadFlag(section, K::MutePlay, d.MutePlay);
  settings.ContinuePlay = ini.ReadFlag(section, K::Continue, d.ContinuePlay);
  settings.SaveSize = ini.ReadFlag(section, K::SaveSize, d.SaveSize);
  settings.ScreenSize = ini.ReadFlag(section, K::ScreenSize, d.ScreenSize);
  settings.RandomSize = ini.ReadFlag(section, K::RandomSize, d.RandomSize);
  settings.SaveSizeRate = ini.ReadInt(section, K::SaveSizeRate, d.SaveSizeRate);
  settings.ScreenSizeRate = ini.ReadInt(section, K::ScreenSizeRate, d.ScreenSizeRate);
  settings.RandomPos = ini.ReadFlag(section, K::RandomPos, d.RandomPos);
  settings.UseImage = ini.ReadFlag(section, K::UseImage, d.UseImage);
  TextToList(ini.ReadText(section, K::ImageFiles, {}), settings.ImageFiles);
  settings.RandomImage = ini.ReadFlag(section, K::RandomImage, d.RandomImage);
  // The fallback is text because it takes the same way through TextToColor as a stored value. It
  // has to stay in step with the initial value of TDialogSettings::Color.
  settings.Color = TextToColor(ini.ReadText(section, K::Color, "clBlack"));
  settings.ImageCenter = ini.ReadFlag(section, K::ImageCenter, d.ImageCenter);
  settings.ImageArrange = ini.ReadFlag(section, K::ImageArrange, d.ImageArrange);
  settings.ImageMagnify = ini.ReadFlag(section, K::ImageMagnify, d.ImageMagnify);
  settings.ChangeTiming = ini.ReadFlag(section, K::ChangeTiming, d.ChangeTiming);
  settings.TimerTiming = ini.ReadFlag(section, K::TimerTiming, d.TimerTiming);
  settings.Timer = ini.ReadInt(section, K::Timer, d.Timer);
  // A number out of range is already replaced here: a stored 7 becomes 0, and 0 is what
  // WriteDialogSettings then writes.
  settings.Monitors = static_cast<std::int32_t>(MonitorModeFromInt(ini.ReadInt(section, K::Monitors, d.Monitors)));
}

void ReadDialogSettings(TDialogSettings& settings) {
  const std::string section = SettingsSection();
  const TMemIniFile ini(SettingsFileName());
  ReadDialogSettings(ini, section, settings);
  // Said at once, so that nobody edits settings that OK then refuses to save.
  if (!ini.Whole()) throw EFPartlyReadError(ini.FileName());
}

// Writes both rates and all members of each radio group whatever is chosen, so the unused values
// survive for the next time the dialog opens.
void WriteDialogSettings(TCustomIniFile& ini, std::string_view section, const TDialogSettings& settings) {
  namespace K = SettingsKeys;
  ini.WriteText(section, K::MovieFiles, ListToText(settings.MovieFiles));
  ini.WriteFlag(section, K::RandomMovie, settings.RandomMovie);
  ini.WriteFlag(section, K::MutePlay, settings.MutePlay);
  ini.WriteFlag(section, K::Continue, settings.ContinuePlay);
  ini.WriteFlag(section, K::SaveSize, settings.SaveSize);
  ini.WriteFlag(section, K::ScreenSize, settings.ScreenSize);
  ini.WriteFlag(section, K::RandomSize, settings.RandomSize);
  ini.WriteInt(section, K::SaveSizeRate, settings.SaveSizeRate);
  ini.WriteInt(section, K::ScreenSizeRate, settings.ScreenSizeRate);
  ini.WriteFlag(section, K::RandomPos, settings.RandomPos);
  ini.WriteFlag(section, K::UseImage, settings.UseImage);
  ini.WriteText(section, K::ImageFiles, ListToText(settings.ImageFiles));
  ini.WriteFlag(section, K::RandomImage, settings.RandomImage);
  ini.WriteText(section, K::Color, ColorToText(settings.Color));
  ini.WriteFlag(section, K::ImageCenter, settings.ImageCenter);
  ini.WriteFlag(section, K::ImageArrange, settings.ImageArrange);
  ini.WriteFlag(section, K::ImageMagnify, settings.ImageMagnify);
  ini.WriteFlag(section, K::ChangeTiming, settings.ChangeTiming);
  ini.WriteFlag(section, K::TimerTiming, settings.TimerTiming);
  ini.WriteInt(section, K::Timer, settings.Timer);
  ini.WriteInt(section, K::Monitors, settings.Monitors);
  // There is no catch as in WriteResumeState: a write that throws skips this call, so a
  // half-changed set of dialog settings is not saved.
  ini.SaveFile();
}

void WriteDialogSettings(const TDialogSettings& settings) {
  const std::string section = SettingsSection();
  TMemIniFile ini(SettingsFileName());
  WriteDialogSettings(ini, section, settings);
}

// Goes through all members without stopping, because a later true one takes the check from an
// earlier one: {true, false, true} gives 2. An empty list gives -1.
int ShownRadioButton(std::initializer_list<bool> members) {
  int shown = -1;
  int index = 0;
  for (const bool member : members) {
    if (member) shown = index;
    ++index;
  }
  return shown;
}
