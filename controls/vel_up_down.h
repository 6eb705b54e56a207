#pragma once
// The up-down button's number, apart from its window.
//
// The common control holds only 16 bits and would write its own number into the buddy; so the position and
// limits live here as signed 32-bit values, the common control rests at 1000 in 0..2000, and each step it
// reports (above or below 1000) moves this position by Increment, with clamping or wrap-around. The Windows
// control (vel_up_down_win.h) feeds the reported steps in and writes FormatUpDownText into the buddy.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The arrow a step is reported as.
enum TUDBtnType : std::uint8_t { btNext, btPrev };

// Where the common control rests between steps, and its range.
inline constexpr std::int16_t UpDownRestPosition = 1000;
inline constexpr std::int16_t UpDownRangeMax = 2000;

struct TUpDownValue {
  std::int32_t Position = 0;
  std::int32_t Min = 0;
  std::int32_t Max = 100;

  // Position := value, clamped to [Min, Max]. False (nothing stored) only when value equals the stored
  // position before clamping; so the same out-of-range value twice is stored (and shown) twice.
  bool SetPosition(std::int32_t value);
  // Store; a position above the new maximum (below the new minimum) follows it. Min is not checked
  // against Max.
  void SetMax(std::int32_t value);
  void SetMin(std::int32_t value);

  // One step reported by the common control at `reported`: +Increment above the rest position, -Increment
  // below, none at it; beyond a limit wrap to the other limit or stop at it. The arrow follows the change of
  // Position (a wrap from Max to Min is btPrev); none when Position did not change.
  std::optional<TUDBtnType> Step(std::int16_t reported, std::int32_t increment, bool wrap);
};

// The buddy text of a position: the number pattern of the toolkit applied to the value. An empty pattern gives
// the plain decimal number. A pattern may hold "0" (a digit always shown), "#" (a digit shown when
// significant), "," anywhere among them (thousands separators), text in double or single quotes, and other
// characters, which are copied; ";" separates the patterns for positive, negative and zero values.
std::string FormatUpDownText(std::string_view format, std::int32_t value);
