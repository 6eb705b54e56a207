#pragma once
// The sample grabber's way to present (see media/mf_presenter_win.h): the session hands each frame to the program
// on the presentation clock, on the system's threads, which convert it to 32-bit RGB at the size it is drawn at
// (media/frame_convert.h); the newest is kept and copied with GDI on the GUI thread into a window of the
// presenter's own, also again whenever it is uncovered or the movie pauses.
//
// The frames are asked for in the decoder's own NV12, so that the session puts no colour converter between the
// decoder and the grabber; a topology that cannot deliver NV12 is tried again in RGB. The video processor that
// turns a picture upright (Windows 8 on) delivers RGB.
//
// Not the enhanced video renderer, which draws with Direct3D: under Wine 8 on X its picture shows only in
// top-level windows, never in a child window such as the saver's display area or the preview inside the control
// panel, and only with Direct3D's default renderer (with Wine's "gdi" renderer, which the MPEG device needs, it
// fails with D3DERR_INVALIDCALL); and a window it has drawn into shows nothing drawn there with GDI afterwards.
// A new frame invalidates the picture window rather than posting it a message: the system hands out input
// before a paint (and posted messages before input), so drawing never holds a key or a pointer move back; the
// paint draws from a second buffer, outside the lock the grabber's thread takes. The frames cost a conversion and
// a copy each, and the decoder works without Direct3D's help: the path that shows a picture on every system,
// Wine included, and the one for a Windows without a usable GPU.

#include "media/mf_presenter_win.h"

class TMfGrabberPresenter final : public TMfPresenter {
 public:
  // yuvUnreachable: a test's, see TMfPlayerOptions::GrabberYuvUnreachable.
  TMfGrabberPresenter(HWND display, bool yuvUnreachable) noexcept
      : FDisplay(display), FYuvUnreachable(yuvUnreachable) {}
  ~TMfGrabberPresenter() override;

  void SetDeliveredSize(TMfSize size) noexcept override { FDelivered = size; }
  bool CreateOutput(IMFActivate** sink) noexcept override;
  void TopologyReady(IMFMediaSession* session, const TMfPicture& picture, bool upright) noexcept override;
  void Place(const RECT& rect) noexcept override;
  void Drop() noexcept override;
  bool FallBackToRgb() noexcept override;
  bool FramesInYuv() const noexcept override { return FYuvAgreed; }

 private:
  class TFrames;

  HWND FDisplay;
  TMfSize FDelivered;
  // A topology could not deliver NV12: this movie's frames are asked for in RGB from now on.
  bool FRgbOnly = false;
  bool FYuvUnreachable;
  // The current movie's sink agreed to NV12.
  bool FYuvAgreed = false;
  bool AsksForYuv() const noexcept;
  // The current (or last) movie's picture window inside FDisplay.
  HWND FVideo = nullptr;
  // What the picture window shows; shared with the system's threads that deliver frames.
  TFrames* FFrames = nullptr;
};
