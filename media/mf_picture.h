#pragma once
// The picture arithmetic of the Media Foundation player, apart from the system: how large a movie's picture is
// shown, which way up, and which part of the decoded frames is drawn. The player fills a TMfPicture from the
// video types the system reports; the answers are plain numbers, the same on every system.

#include <cstdint>

struct TMfSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TMfSize&, const TMfSize&) = default;
};

// A rectangle inside a frame, in its pixels: left, top, width, height.
struct TMfArea {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TMfArea&, const TMfArea&) = default;
};

// What a video type says of its picture.
struct TMfPicture {
  // The stored frame.
  TMfSize Frame;
  // The pixel aspect ratio: a stored pixel is AspectX / AspectY as wide as it is high.
  std::uint32_t AspectX = 1;
  std::uint32_t AspectY = 1;
  // Degrees the stored picture is to be turned to show upright.
  unsigned Rotation = 0;
};

// Whether a picture turned upright shows with its sides swapped.
bool QuarterTurn(const TMfPicture& picture, bool upright) noexcept;

// The picture's size as shown before it is turned: non-square pixels widen it.
TMfSize ShownSize(const TMfPicture& picture) noexcept;

// The size the placement rules take: the shown size, its sides swapped when the session turns it by a quarter.
TMfSize NaturalSize(const TMfPicture& picture, bool upright) noexcept;

// The part of each delivered frame that is drawn, given the frame size the sample grabber agreed (zero where the
// session does not tell it): rows past the picture's own, a decoder's padding to whole blocks, are left out.
TMfArea DrawnArea(const TMfPicture& picture, bool upright, TMfSize delivered) noexcept;
