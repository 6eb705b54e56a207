#pragma once
// What the file-open, picture-open and colour dialogs decide without the system: where a dialog goes, how a
// multiple selection comes back as full paths, which option set asks for what, and which systems offer the
// places bar. The Windows side (vel_dialogs_win.h, vel_extdlgs_win.h) feeds these from the live dialogs.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "app/org_unit.h"

// Where a dialog opens, in this order (0 to 4).
enum TPosition : std::uint8_t { poDesigned, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

// The placement settings each dialog carries.
struct TPositions {
  bool AllowOverDesktop = false;  // false: the dialog is pushed inside the virtual screen
  std::int32_t Left = 0;          // screen position for poDesigned
  std::int32_t Top = 0;
  TPosition Position = poScreenCenter;
  friend bool operator==(const TPositions&, const TPositions&) = default;
};

// Outer bounds of a window in screen coordinates.
struct TScreenRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};

struct TScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TScreenPoint&, const TScreenPoint&) = default;
};

// What the placement looks at besides the settings. Absent rectangles mean "no such window" (or, for the
// monitor, a failed query).
struct TPlacementContext {
  std::int32_t WindowWidth = 0;  // the dialog's current outer size
  std::int32_t WindowHeight = 0;
  std::int32_t RememberedWidth = 0;  // the size the dialog is about to take (0: none remembered)
  std::int32_t RememberedHeight = 0;
  std::int32_t ScreenWidth = 0;  // the primary screen
  std::int32_t ScreenHeight = 0;
  std::optional<TScreenRect> Monitor;  // the monitor nearest the dialog (whole monitor, not the work area)
  std::optional<TScreenRect> MainForm;
  std::optional<TScreenRect> OwnerForm;
};

// The dialog's new top-left corner: horizontally centred and a third of the free height down in the reference
// area of the position mode, then (unless AllowOverDesktop) pushed inside the virtual screen of VirtualScreen*().
TScreenPoint PlaceDialogAt(const TPositions& positions, const TPlacementContext& context);

// The option set of the open dialogs; the values are bit numbers.
enum TOpenOption : std::uint8_t {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
};

class TOpenOptions {
 public:
  constexpr TOpenOptions() = default;
  constexpr TOpenOptions(std::initializer_list<TOpenOption> options) {
    for (TOpenOption o : options) FBits |= Bit(o);
  }
  static constexpr TOpenOptions FromMask(std::uint32_t mask) {
    TOpenOptions result;
    result.FBits = mask & 0xFFFFF;
    return result;
  }
  constexpr std::uint32_t Mask() const { return FBits; }
  constexpr bool Has(TOpenOption o) const { return (FBits & Bit(o)) != 0; }
  constexpr void Include(TOpenOption o) { FBits |= Bit(o); }
  constexpr void Exclude(TOpenOption o) { FBits &= ~Bit(o); }
  constexpr void Set(TOpenOption o, bool on) { on ? Include(o) : Exclude(o); }
  friend constexpr bool operator==(TOpenOptions, TOpenOptions) = default;

 private:
  static constexpr std::uint32_t Bit(TOpenOption o) { return std::uint32_t{1} << o; }
  std::uint32_t FBits = 0;
};

// The initial option set of the open dialogs: hide the read-only box, resizable (0x80004).
inline constexpr TOpenOptions DefaultOpenOptions{ofHideReadOnly, ofEnableSizing};

// The system's version as it reports it at start-up.
struct TSystemVersion {
  std::uint32_t PlatformId = 0;  // 1: the Windows 9x family, 2: Windows NT
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;
};
inline constexpr std::uint32_t PlatformWin9x = 1;
inline constexpr std::uint32_t PlatformWinNT = 2;

// The platform is the given family and the version is at least major.minor.build (major first, then minor,
// then build, each deciding only when the ones before are equal).
bool IsWin9xAtLeast(const TSystemVersion& v, std::uint32_t major, std::uint32_t minor, std::uint32_t build);
bool IsWinNTAtLeast(const TSystemVersion& v, std::uint32_t major, std::uint32_t minor, std::uint32_t build);
// Explorer-style dialogs exist from version 4 on.
bool IsNewStyleSystem(const TSystemVersion& v);
// Windows Me and Windows 2000 on know the longer open-dialog record that asks for the places bar.
bool PlacesBarAvailable(const TSystemVersion& v);
// Whether the dialog is explorer-style: a new-style system and no ofOldStyleDialog.
bool ExplorerStyle(const TSystemVersion& v, TOpenOptions options);

// The separator between the names of a multiple selection: a space for old-style dialogs, else NUL.
char SelectionSeparator(const TSystemVersion& v, TOpenOptions options);

// The size of the file buffer in characters, not counting the two closing NULs the buffer has beyond it.
inline constexpr std::uint32_t SelectionBufferSize = 65535;

// Full paths from the buffer of a confirmed multiple selection: the folder and then the names, each ended by
// separator (or NUL); a lone first name is the whole path. A name that is already absolute (begins with "\" or
// has a drive, "X:\...") is kept as it is. buffer is ANSI text and may hold NULs; its end counts as NUL.
TStrings SplitSelection(std::string_view buffer, char separator);

// "description|patterns|description|patterns" (ANSI) as the system wants it: each part ended by NUL, plus a final
// NUL; empty for an empty filter.
std::string SystemFilter(std::string_view filter);
