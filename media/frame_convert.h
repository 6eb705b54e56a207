#pragma once
// One decoded frame made ready to draw: the part of it that is the picture, converted to 32-bit RGB and scaled to
// the size it is drawn at, top down, in a buffer the caller keeps from frame to frame. The sample grabber's thread
// does this (media/mf_grabber_presenter_win.h), so that the GUI thread only copies finished rows to the screen.
//
// Decoders deliver YUV (NV12 nearly always); asking the session for RGB puts its colour converter between the
// decoder and the grabber, which takes a second frame buffer of four bytes a pixel for every frame, and GDI's
// stretch on the GUI thread cost as much again. libyuv converts and scales in one pass over the picture with the
// processor's vector units, the same on every system; the frames it gives the GUI thread are already the size
// they are drawn at. Plain arithmetic and libyuv: no system call, so it is tested natively.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/mf_picture.h"

// How the bytes of a delivered frame are laid out.
enum TFrameFormat : std::uint8_t {
  // Four bytes a pixel, blue first (Windows' 32-bit RGB, Media Foundation's RGB32 and ARGB32).
  ffRgb32,
  // A plane of luma, one byte a pixel, then one of blue and red chroma interleaved at half the resolution each way.
  ffNv12,
};

// Which YUV to RGB conversion a picture's colours were made for.
enum TYuvColours : std::uint8_t {
  ycBt601,      // standard definition, studio range (16 to 235)
  ycBt709,      // high definition, studio range
  ycBt601Full,  // 0 to 255 (JPEG's)
  ycBt709Full,
  ycBt2020,
};

// The conversion that a video type's colour attributes name: matrix is MF_MT_YUV_MATRIX (0 unknown, 1 BT.709,
// 2 BT.601, 3 SMPTE 240M, 4 and 5 BT.2020), range MF_MT_VIDEO_NOMINAL_RANGE (0 unknown, 1 full, 2 studio). Where
// the matrix is not given, pictures of 720 lines and more are taken as BT.709 and smaller ones as BT.601, as
// players and the system's own renderer do.
TYuvColours ColoursOf(std::uint32_t matrix, std::uint32_t range, int height) noexcept;

// A delivered frame's layout.
struct TFrameLayout {
  TFrameFormat Format = ffRgb32;
  // The stored frame, padding included, in pixels: the columns of a row and the rows of the first plane.
  TMfSize Frame;
  // Bytes from one row of the first plane to the next (the luma plane's for NV12, whose chroma rows are as long);
  // negative for RGB frames stored bottom up, whose first bytes are the bottom row. 0: not given.
  int Stride = 0;
  // The part drawn, in the frame's pixels (its rows counted from the top).
  TMfArea Area;
  TYuvColours Colours = ycBt601;
};

// The layout that a buffer of the given size holds, or one with a zero frame where the buffer cannot hold the
// area: the stride as given, else the smallest that holds the frame's width and fits the buffer (decoders
// deliver NV12 rows padded to their own alignment without always saying so); the rows of the first plane those
// that the buffer holds, at most the frame's (a short frame shows what it has); the area cut to them.
TFrameLayout FitLayout(const TFrameLayout& layout, std::size_t bytes) noexcept;

// The frame's area converted to 32-bit RGB (blue first, top down) at size target, into out, which is
// resized to target.Width * target.Height * 4 bytes; scratch keeps a scaled NV12 copy between calls. The layout
// is one that FitLayout gave for bytes. False, with out untouched: nothing to draw (an empty area or target).
bool ConvertFrame(const TFrameLayout& layout, const std::uint8_t* data, std::size_t bytes, TMfSize target,
                  std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& scratch);
