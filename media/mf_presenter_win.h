#pragma once
// How a Media Foundation movie's picture reaches the screen: the player (media/mf_player_win.h) runs the session
// and its events, and asks one presenter for the video branch's end and for the picture's place.
//
// Two ways to present, for two kinds of system:
// - The sample grabber (media/mf_grabber_presenter_win.h): the session hands 32-bit RGB frames to the program,
//   which draws them with GDI into a window of its own. Under Wine 8 it is the only way a picture shows in a
//   child window (the saver's display area, the preview inside the control panel), and on Windows it is the
//   fallback wherever there is no usable GPU.
// - The enhanced video renderer (to come): on Windows it gives the decoder a Direct3D device, so that decoding
//   and scaling are done by the GPU.
//
// One presenter per player, GUI thread only; it makes one picture window per movie inside the display window, so
// nothing of the display window's own painting is taken over.

#include <windows.h>

#include "media/mf_picture.h"

struct IMFActivate;
struct IMFMediaSession;

class TMfPresenter {
 public:
  virtual ~TMfPresenter() = default;
  TMfPresenter(const TMfPresenter&) = delete;
  TMfPresenter& operator=(const TMfPresenter&) = delete;

  // A new movie's output: its picture window inside the display window, hidden until placed, and the activation
  // of the sink the topology's video output node takes (one reference, the caller's). The previous movie's
  // output is dropped first. False: this presenter cannot show the movie.
  virtual bool CreateOutput(IMFActivate** sink) noexcept = 0;
  // The session has resolved the topology: the presenter takes what its sink agreed. The picture is the source's,
  // and upright says whether the topology turns it as its rotation says.
  virtual void TopologyReady(IMFMediaSession* session, const TMfPicture& picture, bool upright) noexcept = 0;
  // Places the picture window at x, y, width, height inside the display window (MCI's form) and shows it.
  virtual void Place(const RECT& rect) noexcept = 0;
  // The movie's close: what the system still delivers is dropped and the picture window goes.
  virtual void Drop() noexcept = 0;

 protected:
  TMfPresenter() = default;
};
