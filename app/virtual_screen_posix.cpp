/*
 * Reports a virtual screen held in one array, in the order left, top, width, height, which starts
 * as 1024 x 768 at the origin until the test setter replaces it.
 */
#include "app/virtual_screen.h"

namespace {
std::int32_t gScreen[4] = {0, 0, 1024, 768};
}

std::int32_t VirtualScreenLeft() { return gScreen[0]; }
std::int32_t VirtualScreenTop() { return gScreen[1]; }
std::int32_t VirtualScreenWidth() { return gScreen[2]; }
std::int32_t VirtualScreenHeight() { return gScreen[3]; }

void SetVirtualScreenForTests(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  gScreen[0] = left;
  gScreen[1] = top;
  gScreen[2] = width;
  gScreen[3] = height;
}
