#pragma once
// The settings file: where it lies, the section of the user, the keys with their defaults, the value encodings
// (lists, colours, custom colours) and the passes that read and write it. Every pass constructs its own store,
// uses it and destroys it; nothing is kept between passes.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/org_unit.h"
#include "settings/ini_file.h"

// "'%s' は整数ではありません": a colour text that is neither a colour name nor an integer. what() is UTF-8 (the
// text converted from the ANSI code page); Text() keeps the text's ANSI bytes.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& text);
  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};

// 0x00BBGGRR, or 0x80000000 plus a system colour index, or clNone.
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

// The full path of the running executable with its extension replaced by ".ini" (appended when it has none).
std::string SettingsFileName();
// "UserName=" and the login name, or "DefaultUser" when the login name is empty.
std::string SettingsSection();

// The list text: entries joined with ",", an entry with a byte up to 0x20, a double quote or a comma written
// between double quotes with its double quotes doubled; an empty last entry (a list of one empty entry too) is
// written as two double quotes.
std::string ListToText(const TStrings& list);
// Clears list and fills it with the entries of text.
void TextToList(std::string_view text, TStrings& list);

// The first colour name with the value, else "$" and eight uppercase hexadecimal digits.
std::string ColorToText(TColor color);
// A colour name (ASCII letters in any case) or an integer text (TryTextToInt); anything else throws EConvertError.
TColor TextToColor(std::string_view text);

// The colour dialog's sixteen custom colours, slots A to P, as "CustomColors" holds them.
using TCustomColors = std::array<TColor, 16>;
inline constexpr std::string_view DefaultCustomColorsText =
    "ColorA=FFFFFF,ColorB=FFFFFF,ColorC=FFFFFF,ColorD=FFFFFF,ColorE=FFFFFF,ColorF=FFFFFF,ColorG=FFFFFF,"
    "ColorH=FFFFFF,ColorI=FFFFFF,ColorJ=FFFFFF,ColorK=FFFFFF,ColorL=FFFFFF,ColorM=FFFFFF,ColorN=FFFFFF,"
    "ColorO=FFFFFF,ColorP=FFFFFF";
// Slot X takes the value of the first entry named "ColorX" (names compared case-insensitively) as hexadecimal;
// an empty or missing value gives -1. A value that is no hexadecimal number throws EConvertError.
TCustomColors CustomColorsFromList(const TStrings& list);
// Writes each slot back as "ColorX=" and at least six uppercase hexadecimal digits: in place of the first entry
// of that name, or appended when there is none. Other entries stay.
void CustomColorsToList(const TCustomColors& colors, TStrings& list);

// The key names, spelled as the file has them.
namespace SettingsKeys {
inline constexpr std::string_view MovieFiles = "MovieFiles";
inline constexpr std::string_view RandomMovie = "RamdomMovie";
inline constexpr std::string_view MutePlay = "MutePlay";
inline constexpr std::string_view Continue = "Continue";
inline constexpr std::string_view SaveSize = "SaveSize";
inline constexpr std::string_view ScreenSize = "ScreenSize";
inline constexpr std::string_view RandomSize = "RamdomSize";
inline constexpr std::string_view SaveSizeRate = "SaveSizeRate";
inline constexpr std::string_view ScreenSizeRate = "ScreenSizeRate";
inline constexpr std::string_view RandomPos = "RandomPos";
inline constexpr std::string_view UseImage = "UseImage";
inline constexpr std::string_view ImageFiles = "ImageFiles";
inline constexpr std::string_view RandomImage = "RamdomImage";
inline constexpr std::string_view Color = "Color";
inline constexpr std::string_view ImageCenter = "ImageCenter";
inline constexpr std::string_view ImageArrange = "ImageArrange";
inline constexpr std::string_view ImageMagnify = "ImageMagnify";
inline constexpr std::string_view ChangeTiming = "ChangeTiming";
inline constexpr std::string_view TimerTiming = "TimerTiming";
inline constexpr std::string_view Timer = "Timer";
inline constexpr std::string_view Monitors = "Monitors";
inline constexpr std::string_view PrevMovie = "PrevMovie";
inline constexpr std::string_view PrevImage = "PrevImage";
inline constexpr std::string_view PrevMoviePos = "PrevMoviePos";
inline constexpr std::string_view CustomColors = "CustomColors";
}  // namespace SettingsKeys

enum class TPlaySize : std::uint8_t { psSaveSize, psScreenSize, psRandomSize };
enum class TImagePos : std::uint8_t { ipCenter, ipArrange, ipMagnify };
enum class TImageTiming : std::uint8_t { itMovieChange, itTimer };
// "Monitors": 0 each monitor its own movie, 1 the same movie on every monitor, 2 one movie over all.
enum class TMonitorMode : std::uint8_t { mmEachOwn, mmSameMovie, mmSpanAll };
using enum TPlaySize;
using enum TImagePos;
using enum TImageTiming;
using enum TMonitorMode;

// The key's number as a mode; anything outside 0 to 2 reads as each monitor its own movie.
TMonitorMode MonitorModeFromInt(std::int32_t value);

// The saver's settings. Of the two rates only the one of the chosen size rule is read; the other keeps what the
// record held. The lists are filled only by the form of ReadSaverSettings that is not given lists of its own.
struct TSaverSettings {
  TStrings MovieFiles;
  bool RandomMovie = false;
  bool MutePlay = false;
  bool ContinuePlay = false;
  TPlaySize PlaySize = psSaveSize;
  std::int32_t SaveSizeRate = 0;
  std::int32_t ScreenSizeRate = 0;
  bool RandomPos = false;
  bool UseImage = false;
  TStrings ImageFiles;
  bool RandomImage = false;
  TColor Color = clBlack;
  TImagePos ImagePos = ipCenter;
  TImageTiming ImageTiming = itMovieChange;
  std::int32_t Timer = 0;
  // Without the key, each monitor its own movie: one movie centred on two equal monitors would sit on the seam.
  TMonitorMode Monitors = mmEachOwn;
  std::string PrevMovie;
  std::string PrevImage;
  std::int32_t PrevMoviePos = 0;

  bool operator==(const TSaverSettings&) const = default;
};

// The saver's reading on the file and section of this process. The saver passes its process-wide MovieList and
// PictureList as movieFiles and imageFiles. Reads in key order straight into settings and the lists, so when it
// throws (the file cannot be opened, or EConvertError at "Color") what was read before stays read and nothing
// after it is. MutePlay is false unless RunMode is rmSaver.
void ReadSaverSettings(TSaverSettings& settings, TStrings& movieFiles, TStrings& imageFiles);
// The same, filling settings.MovieFiles and settings.ImageFiles.
void ReadSaverSettings(TSaverSettings& settings);
// The reading over a store the caller owns.
void ReadSaverSettings(const TCustomIniFile& ini, std::string_view section, TSaverSettings& settings,
                       TStrings& movieFiles, TStrings& imageFiles);

// The saver's close: "PrevMovie", "PrevImage", "PrevMoviePos", then SaveFile, which runs even when a write before
// it failed.
void WriteResumeState(std::string_view moviePath, std::string_view picturePath, std::int32_t position);
void WriteResumeState(TCustomIniFile& ini, std::string_view section, std::string_view moviePath,
                      std::string_view picturePath, std::int32_t position);

// The keys of the settings dialog (the twenty of the file's first version, then "Monitors"), as stored: radio groups as one flag per member. The initial values are
// the dialog's defaults.
struct TDialogSettings {
  TStrings MovieFiles;
  bool RandomMovie = false;
  bool MutePlay = false;
  bool ContinuePlay = false;
  bool SaveSize = true;
  bool ScreenSize = false;
  bool RandomSize = false;
  std::int32_t SaveSizeRate = 100;
  std::int32_t ScreenSizeRate = 100;
  bool RandomPos = false;
  bool UseImage = false;
  TStrings ImageFiles;
  bool RandomImage = false;
  TColor Color = clBlack;
  bool ImageCenter = true;
  bool ImageArrange = false;
  bool ImageMagnify = false;
  bool ChangeTiming = true;
  bool TimerTiming = false;
  std::int32_t Timer = 60;
  std::int32_t Monitors = 0;  // as stored; the dialog shows what MonitorModeFromInt makes of it

  bool operator==(const TDialogSettings&) const = default;
};

// The dialog's reading, in key order with the dialog's defaults, straight into settings: when it throws, the
// fields from the failing key on keep what they held. A file the store cannot read whole is read all the same,
// and then EFPartlyReadError is thrown, so that the dialog says at once that OK will not save.
void ReadDialogSettings(TDialogSettings& settings);
void ReadDialogSettings(const TCustomIniFile& ini, std::string_view section, TDialogSettings& settings);

// The dialog's OK: the twenty keys in key order and "Monitors" after them, so that the first twenty keep their
// order and bytes; then SaveFile, reached only when every write succeeded.
void WriteDialogSettings(const TDialogSettings& settings);
void WriteDialogSettings(TCustomIniFile& ini, std::string_view section, const TDialogSettings& settings);

// The radio button a group shows when its members are given to the buttons in member order (a true value
// checks its button and clears the others, a false one clears only its own): the last true member, or -1 when
// every member is false.
int ShownRadioButton(std::initializer_list<bool> members);
