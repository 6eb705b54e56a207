#pragma once
// The picture arithmetic of the Media Foundation player, apart from the system: how large a movie's picture is
// shown, which way up, and which part of the decoded frames is drawn. The player fills a TMfPicture from the
// video types the system reports; the answers are plain numbers, the same on every system.
//
// A decoder's frames are often larger than the picture: whole 16-pixel blocks (1920x1088 for 1080 lines, 864 or
// 1088 columns for 854 or 1080), with the picture's own part named by its display aperture. Only that part is
// shown, at its pixel aspect ratio, so a width that is no multiple of 16 shows no strip of padding and is not
// squeezed. Pictures stored sideways (phone videos) are turned upright by the system's video processor, given
// the turned size to deliver; where no processor turns them they show as stored.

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
  // The display aperture (the minimum display aperture, else the geometric one); none when its width is 0.
  TMfArea Aperture;
  // The pixel aspect ratio: a stored pixel is AspectX / AspectY as wide as it is high (0: not given, square).
  std::uint32_t AspectX = 1;
  std::uint32_t AspectY = 1;
  // Degrees the stored picture is to be turned to show upright.
  unsigned Rotation = 0;
};

// Whether a picture turned upright shows with its sides swapped.
bool QuarterTurn(const TMfPicture& picture, bool upright) noexcept;

// The part of the stored frame that is the picture: its display aperture inside the frame, else the whole frame.
TMfArea DisplayArea(const TMfPicture& picture) noexcept;

// The picture's size as shown before it is turned: the display area, non-square pixels widened or narrowed.
TMfSize ShownSize(const TMfPicture& picture) noexcept;

// The size the placement rules take: the shown size, its sides swapped when the session turns it by a quarter.
TMfSize NaturalSize(const TMfPicture& picture, bool upright) noexcept;

// The frame size the video processor that turns a picture upright is to deliver: the picture as it is shown,
// turned, in square pixels, so that the processor crops the padding, widens the pixels and turns it in one
// step, and letterboxes nothing.
TMfSize TurnedFrameSize(const TMfPicture& picture) noexcept;

// The part of each delivered frame that is drawn, given what the sample grabber agreed: its frame size (zero
// where the session does not tell it) and its own display aperture (width 0: none). turned: the frames come
// from the processor that turns the picture, which delivers exactly the picture. Otherwise the frames are the
// stored ones, padding included, and the source's display area is drawn where the delivered type names none.
TMfArea DrawnArea(const TMfPicture& picture, bool turned, TMfSize delivered, TMfArea deliveredAperture) noexcept;
