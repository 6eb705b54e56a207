#pragma once
// The numeric up-down edit's rules, apart from its window: which typed characters and pasted texts get in,
// how the text becomes a position (while typing, on leaving the edit, before a step), and the pixel layout of
// the arrows. The Windows control (vel_up_down_edit_win.h) applies them to the live edit.
//
// Texts are bytes: the pasted text in the ANSI code page (double-byte characters are recognised with
// cinelle::platform::IsLeadByte), the edit's own text as UTF-8; only ASCII digits and "-" matter in either.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The typing filter: "-", the digits, and control codes below 0x20 except LF and CR.
bool IsValidUpDownChar(unsigned code);

// 1-based index of the first character of text that is not one of "0123456789" (a double-byte character
// counts as one character, whatever its trail byte), or 0 when every character is a digit.
std::size_t FirstNonDigit(std::string_view text);

// A typed "-" gets in only where negative numbers are allowed, at the very start, and when the rest of the
// text holds no "-" yet.
bool MinusAccepted(std::int32_t min, std::string_view textWithoutSelection, std::size_t selStart);

// What a paste inserts in place of the selection: the clipboard text up to its first CR LF, reduced to a
// leading run of digits (with one leading "-" kept where min < 0). Empty: nothing is inserted.
std::string FilterPastedText(std::string_view clipboard, std::int32_t min, std::size_t selStart,
                             std::string_view textWithoutSelection);

// The position the text shows: parsed by the store's integer rule; an unreadable text is 0 when empty, min
// when it begins with "-", max otherwise; then clamped to [min, max].
std::int32_t PositionFromText(std::string_view text, std::int32_t min, std::int32_t max);

// The value leaving the edit commits (clamped later by the up-down): 0 for an empty text, the parsed number,
// or min / max for an unreadable text beginning with "-" / anything else.
std::int32_t CommittedValue(std::string_view text, std::int32_t min, std::int32_t max);

// Before a step: the typed number is the starting point; a text beyond a limit (or unreadable: empty counts
// as 0, "-" as below min, anything else as above max) is corrected to that limit instead of stepping.
struct TStepStart {
  bool Allow = true;
  std::int32_t Value = 0;  // the starting position when allowed, else the limit to show
};
TStepStart StepStartFromText(std::string_view text, std::int32_t min, std::int32_t max);

// The smallest edit height that shows the font: new-style systems (major version 4 and later) add 8 borders
// with the 3-D look and 6 without; older ones a quarter of the smaller font height and 4 borders.
std::int32_t MinimumEditHeight(std::int32_t fontHeight, std::int32_t systemFontHeight, bool newStyle, bool ctl3D,
                               std::int32_t borderHeight);

struct TButtonBounds {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TButtonBounds&, const TButtonBounds&) = default;
};

// Where the arrows go. At run time they are a sibling lying just inside the edit's right border (edit bounds
// in the parent's coordinates); while designing they are the edit's child at its client's right end. The
// left position uses the arrows' width from before the call (oldWidth).
struct TEditGeometry {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
};
TButtonBounds UpDownButtonBounds(const TEditGeometry& edit, bool designing, std::int32_t oldWidth,
                                 std::int32_t scrollBarWidth);
