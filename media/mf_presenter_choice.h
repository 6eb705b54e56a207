#pragma once
// Which of the Media Foundation player's two presenters shows a movie, and when the enhanced video renderer gives
// way to the sample grabber (see media/mf_presenter_win.h for why there are two). Plain numbers in, a choice
// out: the same rules on every system, table-tested natively.

#include <cstdint>

#include "media/mf_picture.h"

enum class TMfPresenterKind : std::uint8_t { pkRenderer, pkGrabber };
using enum TMfPresenterKind;

// What the player's owner asks for instead of the system's choice. Only tests ask: they must show under Wine
// the path that only Windows runs.
enum class TMfPresenterForce : std::uint8_t { pfSystem, pfRenderer, pfGrabber };
using enum TMfPresenterForce;

// The presenter a movie is first tried with: the renderer on Windows, the grabber under Wine, whose renderer
// shows nothing in a child window.
TMfPresenterKind FirstPresenter(bool onWine, TMfPresenterForce force) noexcept;

// Whether an error comes from the graphics device or the renderer's use of it (lost, removed, hung, refused, out
// of video memory): the grabber, which needs no device, does without it.
bool RendererDeviceError(std::uint32_t hr) noexcept;

enum class TMfRetry : std::uint8_t { rtGiveUp, rtWithoutSound, rtWithGrabber };
using enum TMfRetry;

// What the player tries next when a movie's topology fails while it opens, in a session of its own. A device
// error goes to the grabber at once. Any other failure first drops the sound, which fails alike where no sound
// device is there, so that a machine without speakers keeps its GPU's picture; what still fails with the
// renderer is tried with the grabber, with the sound back.
TMfRetry NextAttempt(TMfPresenterKind presenter, bool soundLeft, std::uint32_t hr) noexcept;

// Whether an error the session reports during a play rebuilds it with the grabber at the current position (a
// device error while the renderer presents), rather than ending the play as failed.
bool FallBackWhilePlaying(TMfPresenterKind presenter, std::uint32_t hr) noexcept;

// Left, top, right and bottom, in a window's client pixels.
struct TMfEdges {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TMfEdges&, const TMfEdges&) = default;
};

// The rectangle the renderer is given inside the window it draws into, from the picture's place in the display
// window: its own picture window, placed there, it fills whole; the display window itself (tests under Wine)
// holds the picture at its place.
TMfEdges RendererDestination(const TMfArea& placed, bool inDisplay) noexcept;
