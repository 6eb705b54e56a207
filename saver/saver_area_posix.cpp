/*
 * Answers HostWindowSize from two process-wide numbers that SetHostWindowForTests replaces; of the
 * handle, only whether it is 0 counts.
 */
#include "saver/saver_area.h"

namespace {
std::int32_t gHostWidth = 152;
std::int32_t gHostHeight = 112;
}  // namespace

bool HostWindowSize(std::int32_t hostWnd, std::int32_t& width, std::int32_t& height) {
  if (hostWnd == 0 || gHostWidth < 0) return false;
  width = gHostWidth;
  height = gHostHeight;
  return true;
}

void SetHostWindowForTests(std::int32_t width, std::int32_t height) {
  gHostWidth = width;
  gHostHeight = height;
}
