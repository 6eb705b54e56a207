/*
 * Computes the preview's label and picture rectangle with integer arithmetic and no system calls.
 */
#include "controls/vel_extdlgs.h"


std::string PictureLabelText(bool loaded, std::int32_t width, std::int32_t height) {
  std::string text = "画像:";
  if (loaded) text += " (" + std::to_string(width) + "x" + std::to_string(height) + ")";
  return text;
}

std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c) {
  // 64 bits keep the product from overflowing. For 5 * 1 / 2: (10 + 2) / 4 = 3.
  const std::int64_t product = std::int64_t{a} * b;
  return static_cast<std::int32_t>((2 * product + c) / (2 * std::int64_t{c}));
}

TScreenRect PreviewPictureRect(std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t width, std::int32_t height) {
  // Also prevents a division by zero below.
  if (width <= 0 || height <= 0) return {};
  if (width <= boxWidth && height <= boxHeight) {
    return {(boxWidth - width) / 2, (boxHeight - height) / 2, width, height};
  }
  // A 400 x 200 picture in a 200 x 150 box becomes 200 x 100.
  if (width > height) return {0, 0, boxWidth, MulDivRound(height, boxWidth, width)};
  return {0, 0, MulDivRound(width, boxHeight, height), boxHeight};
}
