#pragma once
// Size and position of the movie's display area from the size rule of the settings.
//
// Every real product and quotient is taken in extended precision (long double) in the order the rules are
// written, rounded half to even; integer halves truncate toward zero. A rounded value outside the 32-bit range
// throws, which drops the movie like any other failure of opening it.

#include <cstdint>
#include <stdexcept>

#include "app/random.h"
#include "settings/settings_file.h"

struct TPlacementInput {
  std::int32_t MovieWidth = 0;  // the recorded size, as the player reports it right after opening
  std::int32_t MovieHeight = 0;
  TPlaySize PlaySize = psSaveSize;
  std::int32_t SaveSizeRate = 100;
  std::int32_t ScreenSizeRate = 100;
  bool RandomPos = false;
  std::int32_t SaverAreaWidth = 0;
  std::int32_t SaverAreaHeight = 0;
  std::int32_t VirtualScreenWidth = 0;
  std::int32_t VirtualScreenHeight = 0;
};

struct TPlacement {
  bool Visible = false;  // false: no picture to show (sound only, or a zero recorded size)
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TPlacement&, const TPlacement&) = default;
};

class EPlacementRange : public std::range_error {
 public:
  using std::range_error::range_error;
};

// Draws, in this order: the size (random size only), then left, then top (random position only).
//
// Random size draws the deciding dimension from a fifth of the recorded length up to, not including, the full
// screen length scaled to the saver area. When the screen length does not exceed that fifth (a movie more than
// five times the screen), the range is empty and the dimension takes the screen length itself, without a
// draw: the movie then fits the screen in that dimension instead of overflowing it.
TPlacement PlaceMovieRect(const TPlacementInput& in, TRandomSource& random);

// Round half to even, in the 32-bit range (throws EPlacementRange otherwise).
std::int32_t RoundExtended(long double value);
