/*
 * Holds the rules of a numeric edit as functions without state, so each result depends on the
 * arguments and, for double-byte text, the platform's lead-byte test. Typing and pasting are
 * filtered first; the text is later read in three ways, which differ in whether they clamp, leave
 * the number as typed or refuse the step. The last two functions compute pixel sizes from
 * measurements the caller supplies.
 */
#include "controls/vel_up_down_edit.h"

#include <algorithm>

#include "app/platform.h"
#include "settings/ini_file.h"

bool IsValidUpDownChar(unsigned code) {
  if (code == '-' || (code >= '0' && code <= '9')) return true;
  return code < 0x20 && code != 0x0A && code != 0x0D;
}

std::size_t FirstNonDigit(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Made unsigned first, since a plain char may be negative for bytes from 0x80 up.
    const auto byte = static_cast<unsigned char>(text[i]);
    // A double-byte character is one character and never a digit; its trail byte is not looked at.
    if (cinelle::platform::IsLeadByte(byte) || byte < '0' || byte > '9') return i + 1;
  }
  return 0;
}

bool MinusAccepted(std::int32_t min, std::string_view textWithoutSelection, std::size_t selStart) {
  return min < 0 && textWithoutSelection.find('-') == std::string_view::npos && selStart == 0;
}

namespace {

// The leading run of digits.
std::string_view DigitRun(std::string_view text) {
  const std::size_t stop = FirstNonDigit(text);
  // The index is 1-based: "12a" gives 3, so two characters are kept.
  return stop == 0 ? text : text.substr(0, stop - 1);
}

}  // namespace

std::string FilterPastedText(std::string_view clipboard, std::int32_t min, std::size_t selStart,
                             std::string_view textWithoutSelection) {
  std::string_view text = clipboard;
  if (const std::size_t crlf = text.find("\r\n"); crlf != std::string_view::npos) text = text.substr(0, crlf);
  if (text.empty()) return {};
  if (text == "-") {
    if (min >= 0 || selStart != 0) return {};
    if (!textWithoutSelection.empty() && textWithoutSelection.front() == '-') return {};
  }
  // The sign is taken off before the digit run is read, as "-" would end it at once: "-12x3"
  // becomes "-12".
  if (min < 0 && text.front() == '-') {
    std::string result = "-";
    result += DigitRun(text.substr(1));
    return result;
  }
  return std::string(DigitRun(text));
}

namespace {

bool Parse(std::string_view text, std::int32_t& value) { return TryTextToInt(text, value); }

}  // namespace

std::int32_t PositionFromText(std::string_view text, std::int32_t min, std::int32_t max) {
  std::int32_t value = 0;
  if (!Parse(text, value)) {
    if (text.empty()) {
      value = 0;
    } else {
      value = text.front() == '-' ? min : max;
    }
  }
  if (value > max) return max;
  if (value < min) return min;
  return value;
}

std::int32_t CommittedValue(std::string_view text, std::int32_t min, std::int32_t max) {
  if (text.empty()) return 0;
  std::int32_t value = 0;
  if (Parse(text, value)) return value;
  return text.front() == '-' ? min : max;
}

TStepStart StepStartFromText(std::string_view text, std::int32_t min, std::int32_t max) {
  std::int64_t value = 0;
  if (std::int32_t parsed = 0; Parse(text, parsed)) {
    value = parsed;
  } else if (text.empty()) {
    value = 0;
  } else {
    // One past the limit, in 64 bits so that it cannot overflow: with max 100, "abc" counts as 101
    // and is refused with 100 as the value to show.
    value = text.front() == '-' ? std::int64_t{min} - 1 : std::int64_t{max} + 1;
  }
  if (value > max) return {false, max};
  if (value < min) return {false, min};
  return {true, static_cast<std::int32_t>(value)};
}

std::int32_t MinimumEditHeight(std::int32_t fontHeight, std::int32_t systemFontHeight, bool newStyle, bool ctl3D,
                               std::int32_t borderHeight) {
  if (newStyle) return fontHeight + (ctl3D ? 8 : 6) * borderHeight;
  // Fonts of 16 and 20 with a border of 1 give 16 + 4 + 4 = 24.
  return fontHeight + std::min(systemFontHeight, fontHeight) / 4 + 4 * borderHeight;
}

TButtonBounds UpDownButtonBounds(const TEditGeometry& edit, bool designing, std::int32_t oldWidth,
                                 std::int32_t scrollBarWidth) {
  TButtonBounds bounds;
  if (designing) {
    bounds.Top = 0;
    bounds.Left = edit.ClientWidth - oldWidth;
  } else {
    bounds.Top = edit.Top + (edit.Height - edit.ClientHeight) / 2;
    // Half the width difference is one side's border. Left 10, width 100, client width 96 and
    // arrows 16 wide give 92, so they end at 108, where the client area ends.
    bounds.Left = edit.Left + edit.ClientWidth + (edit.Width - edit.ClientWidth) / 2 - oldWidth;
  }
  bounds.Width = scrollBarWidth;
  bounds.Height = edit.ClientHeight;
  return bounds;
}
