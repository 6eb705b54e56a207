#pragma once
// What the picture-open dialog's preview pane decides without the system: the label text and where a picture
// is drawn in the paint box.

#include <cstdint>
#include <string>

#include "controls/vel_dialogs.h"

// "画像:" alone while no picture is loaded, else followed by " (width x height)". UTF-8.
std::string PictureLabelText(bool loaded, std::int32_t width, std::int32_t height);

// Where a picture of width x height is drawn in a box of boxWidth x boxHeight (relative to the box): a picture
// that fits is centred at its own size; a larger one is scaled from the box's top-left corner, keeping its
// proportions, to the full box width when it is wider than high, else to the full box height (multiply, then
// divide, rounded half away from zero). The scaled picture can overhang the box when the box's proportions
// differ enough from the picture's; the box clips it.
TScreenRect PreviewPictureRect(std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t width, std::int32_t height);

// a * b / c rounded half away from zero, for c > 0 and a, b >= 0 (the rounding of the system's MulDiv).
std::int32_t MulDivRound(std::int32_t a, std::int32_t b, std::int32_t c);
