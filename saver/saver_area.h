#pragma once
// The rectangle the saver window occupies: the virtual screen in rmSaver, the whole host window in rmPreview
// (in the host's coordinates, so left and top are 0).
//
// A preview whose host cannot be read (SaverParentWnd 0 or no longer a window) gets an empty area, 0 x 0:
// there is nothing to draw into, and the saver window ends such a preview at once.

#include <cstdint>

std::int32_t SaverAreaLeft();
std::int32_t SaverAreaTop();
std::int32_t SaverAreaWidth();
std::int32_t SaverAreaHeight();
// SaverAreaHeight / VirtualScreenHeight: 1 in rmSaver, below 1 in a preview.
double PreviewScale();

// The host window's outer size, or false when it cannot be read.
bool HostWindowSize(std::int32_t hostWnd, std::int32_t& width, std::int32_t& height);

#ifndef _WIN32
// Native build only: the host window the stand-in reports (width < 0: no usable host).
void SetHostWindowForTests(std::int32_t width, std::int32_t height);
#endif
