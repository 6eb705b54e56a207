/*
 * Works out the movie's rectangle in the saver area: first a size by the chosen rule, then a
 * random or centred position. All real results pass through RoundExtended, whose exception leaves
 * PlaceMovieRect without a placement. The number of random draws depends on the input, which
 * matters to a caller that needs a repeatable sequence.
 */
#include "saver/placement.h"

#include <cmath>
#include <limits>

std::int32_t RoundExtended(long double value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even unless someone changed it.
  const long double r = std::nearbyint(value);
  // Written as a negated range test so that a NaN, which fails both comparisons, throws too.
  if (!(r >= static_cast<long double>(std::numeric_limits<std::int32_t>::min()) &&
        r <= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))) {
    throw EPlacementRange("movie size out of range");
  }
  return static_cast<std::int32_t>(r);
}

namespace {
constexpr long double kPercent = 0.01L;
constexpr long double kFifth = 0.2L;

// A length from a fifth of the recorded one up to, not including, the scaled screen length.
std::int32_t RandomLength(std::int32_t recorded, std::int32_t screen, long double scale, TRandomSource& random) {
  const std::int32_t lower = RoundExtended(static_cast<long double>(recorded) * kFifth);
  const std::int32_t upper = RoundExtended(static_cast<long double>(screen) * scale);
  // For a recorded 640 on a 1080 screen at scale 0.5 the draw runs from 128 up to 540; on a screen
  // of 100 at scale 1, the answer is 100.
  if (upper <= lower) return upper;
  return lower + random.Next(upper - lower);
}
}  // namespace

TPlacement PlaceMovieRect(const TPlacementInput& in, TRandomSource& random) {
  TPlacement out;
  const std::int32_t W = in.MovieWidth;
  const std::int32_t H = in.MovieHeight;
  if (W == 0 || H == 0) return out;

  // Shrinks the movie as the saver area is shrunk against the screen: an area 270 high on a 1080
  // screen gives 0.25. Both dimensions use this one factor, which keeps the proportions.
  const long double S = in.VirtualScreenHeight == 0 ? 1.0L
                                                    : static_cast<long double>(in.SaverAreaHeight) /
                                                          static_cast<long double>(in.VirtualScreenHeight);
  const long double w = W;
  const long double h = H;
  std::int32_t width = W;
  std::int32_t height = H;

  switch (in.PlaySize) {
    case psSaveSize: {
      const std::int32_t R = in.SaveSizeRate;
      // A rate outside the range leaves the recorded size, without S applied. At 50 with S 0.25, a
      // width of 640 becomes 80.
      if (R >= 20 && R <= 400) {
        width = RoundExtended(w * S * kPercent * static_cast<long double>(R));
        height = RoundExtended(h * S * kPercent * static_cast<long double>(R));
      }
      break;
    }
    case psScreenSize: {
      const std::int32_t R = in.ScreenSizeRate;
      if (R >= 20 && R <= 100) {
        width = RoundExtended(static_cast<long double>(in.SaverAreaWidth) * kPercent * static_cast<long double>(R));
        height =
            RoundExtended(static_cast<long double>(in.SaverAreaHeight) * kPercent * static_cast<long double>(R));
      }
      break;
    }
    case psRandomSize: {
      const long double fitWidth = static_cast<long double>(in.SaverAreaWidth) / (w * S);
      const long double fitHeight = static_cast<long double>(in.SaverAreaHeight) / (h * S);
      // The smaller ratio marks the dimension that fills the area first; it is drawn and the other
      // follows in proportion. A 400x200 movie in a 1000x1000 area with S 1 compares 2.5 with 5,
      // so the width is drawn, and 500 gives a height of 250.
      if (fitWidth < fitHeight) {
        width = RandomLength(W, in.VirtualScreenWidth, S, random);
        height = RoundExtended(h * (static_cast<long double>(width) / w));
      } else {
        height = RandomLength(H, in.VirtualScreenHeight, S, random);
        width = RoundExtended(w * (static_cast<long double>(height) / h));
      }
      break;
    }
  }

  out.Visible = true;
  out.Width = width;
  out.Height = height;
  // 64-bit differences: a huge movie must not overflow the subtraction.
  const std::int64_t spareX = static_cast<std::int64_t>(in.SaverAreaWidth) - width;
  const std::int64_t spareY = static_cast<std::int64_t>(in.SaverAreaHeight) - height;
  // Both sides need room; otherwise both are centred and nothing is drawn.
  if (in.RandomPos && spareX > 0 && spareY > 0) {
    out.Left = random.Next(static_cast<std::int32_t>(spareX));
    out.Top = random.Next(static_cast<std::int32_t>(spareY));
  } else {
    // A movie larger than the area gets a negative offset: 1001 wide in 800 gives -201 / 2 = -100.
    out.Left = static_cast<std::int32_t>(spareX / 2);
    out.Top = static_cast<std::int32_t>(spareY / 2);
  }
  return out;
}
