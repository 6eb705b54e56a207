#pragma once
// How a Media Foundation movie's picture reaches the screen: the player (media/mf_player_win.h) runs the session
// and its events, and asks one presenter for the video branch's end and for the picture's place.
//
// Two ways to present, for two kinds of system:
// - The sample grabber (media/mf_grabber_presenter_win.h): the session hands the decoder's frames to the program,
//   which converts them to RGB at the size drawn and copies them with GDI into a window of its own. Under Wine 8
//   it is the only way a picture shows in a child window (the saver's display area, the preview inside the
//   control panel), and on Windows it is the fallback wherever there is no usable GPU.
// - The enhanced video renderer (media/mf_renderer_presenter_win.h): on Windows it gives the decoder a Direct3D
//   device, so that decoding and scaling are done by the GPU. Windows takes it first for every movie.
// Which one a movie gets, and when the renderer gives way to the grabber, is media/mf_presenter_choice.h.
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

  // Given before each CreateOutput: the frame size the topology's video processor delivers the picture at
  // (upright, square pixels, progressive), which the sink is to ask for; {0, 0} where no processor is in the
  // topology and the sink takes the decoder's frames as they come.
  virtual void SetDeliveredSize(TMfSize size) noexcept = 0;
  // A new movie's output: its picture window inside the display window, hidden until placed, and the activation
  // of the sink the topology's video output node takes (one reference, the caller's). The previous movie's
  // output is dropped first. False: this presenter cannot show the movie.
  virtual bool CreateOutput(IMFActivate** sink) noexcept = 0;
  // The session has resolved the topology: the presenter takes what its sink agreed. The picture is the source's;
  // upright says whether the frames come from the video processor (turned as the rotation says, cut to the
  // display aperture, at the size given to SetDeliveredSize).
  virtual void TopologyReady(IMFMediaSession* session, const TMfPicture& picture, bool upright) noexcept = 0;
  // Places the picture window at x, y, width, height inside the display window (MCI's form) and shows it.
  virtual void Place(const RECT& rect) noexcept = 0;
  // The movie's close: what the system still delivers is dropped and the picture window goes.
  virtual void Drop() noexcept = 0;
  // A topology with this presenter's sink failed: true where the sink has a type every topology reaches (RGB) to
  // ask for instead from the next CreateOutput on, false where it already asks for it.
  virtual bool FallBackToRgb() noexcept { return false; }
  // Whether the current movie's sink agreed to take the decoder's YUV.
  virtual bool FramesInYuv() const noexcept { return false; }

 protected:
  TMfPresenter() = default;
};
