/*
 * Works out a dialog's top-left corner by arithmetic on rectangles alone, without touching a
 * window.
 */
#include "config/centre_window.h"

TScreenPoint CentredPosition(const std::optional<TScreenRect>& reference, std::int32_t width, std::int32_t height,
                             const TScreenRect& virtualScreen) {
  const TScreenRect& over = reference ? *reference : virtualScreen;
  // An 800 wide reference at 100 puts a 300 wide dialog at 100 + 250 = 350, and a 901 wide one at
  // 100 - 50 = 50.
  TScreenPoint place{over.Left + (over.Width - width) / 2, over.Top + (over.Height - height) / 2};
  const std::int32_t right = virtualScreen.Left + virtualScreen.Width;
  const std::int32_t bottom = virtualScreen.Top + virtualScreen.Height;
  if (place.X < virtualScreen.Left) {
    place.X = virtualScreen.Left;
  } else if (place.X + width > right) {
    place.X = right - width;
  }
  if (place.Y < virtualScreen.Top) {
    place.Y = virtualScreen.Top;
  } else if (place.Y + height > bottom) {
    place.Y = bottom - height;
  }
  return place;
}
