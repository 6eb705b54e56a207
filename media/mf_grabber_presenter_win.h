#pragma once
// The sample grabber's way to present (see media/mf_presenter_win.h): the session hands each frame as 32-bit RGB
// to the program on the presentation clock, on the system's threads; the newest is kept and drawn with GDI on
// the GUI thread into a window of the presenter's own, also again whenever it is uncovered or the movie pauses.
//
// Not the enhanced video renderer, which draws with Direct3D: under Wine 8 on X its picture shows only in
// top-level windows, never in a child window such as the saver's display area or the preview inside the control
// panel, and only with Direct3D's default renderer (with Wine's "gdi" renderer, which the MPEG device needs, it
// fails with D3DERR_INVALIDCALL); and a window it has drawn into shows nothing drawn there with GDI afterwards.
// A new frame invalidates the picture window rather than posting it a message: the system hands out input
// before a paint (and posted messages before input), so drawing never holds a key or a pointer move back; the
// paint draws from a second buffer, outside the lock the grabber's thread takes. The frames cost a copy and a
// GDI stretch each, and the decoder works without Direct3D's help: the path that
// shows a picture on every system, Wine included, and the one for a Windows without a usable GPU.

#include "media/mf_presenter_win.h"

class TMfGrabberPresenter final : public TMfPresenter {
 public:
  explicit TMfGrabberPresenter(HWND display) noexcept : FDisplay(display) {}
  ~TMfGrabberPresenter() override;

  void SetDeliveredSize(TMfSize size) noexcept override { FDelivered = size; }
  bool CreateOutput(IMFActivate** sink) noexcept override;
  void TopologyReady(IMFMediaSession* session, const TMfPicture& picture, bool upright) noexcept override;
  void Place(const RECT& rect) noexcept override;
  void Drop() noexcept override;

 private:
  class TFrames;

  HWND FDisplay;
  TMfSize FDelivered;
  // The current (or last) movie's picture window inside FDisplay.
  HWND FVideo = nullptr;
  // What the picture window shows; shared with the system's threads that deliver frames.
  TFrames* FFrames = nullptr;
};
