#pragma once
// The enhanced video renderer's way to present (see media/mf_presenter_win.h): the session's video branch ends
// in the renderer, which draws with Direct3D into a picture window of the presenter's own inside the display
// window, at the place the player gives it. The session hands the decoder the renderer's Direct3D device
// manager, so that where there is a GPU it decodes the movie and the renderer scales it: a tenth of a core for
// movies whose frames cost the grabber's copy and GDI stretch a whole one and more (4K), and the GUI thread
// draws nothing.
//
// Where it runs:
// - Windows: first, for every movie. Where the renderer's topology fails, or the renderer reports a device
//   error (no usable GPU, a driver that fails, a device removed), the player rebuilds the movie's session with
//   the grabber (media/mf_grabber_presenter_win.h) at the current position, so the movie still shows.
// - Wine 8: not by itself. Its renderer shows pictures only in top-level windows, never in a child window such
//   as the saver's display area or the preview, and only with Direct3D's default renderer; with the "gdi"
//   renderer (which Wine's MPEG device needs to show its pictures) it fails with D3DERR_INVALIDCALL. The player
//   takes the grabber there, detected as the trial helper detects Wine. Tests force the renderer
//   (TMfPlayerOptions): drawing into the display window itself, a top-level window, in a prefix with the
//   default renderer they see its picture (over the window's whole client area: Wine's renderer does not keep
//   to the rectangle it is given); with the "gdi" renderer they see the fall-back to the grabber.

#include "media/mf_presenter_win.h"

struct IMFVideoDisplayControl;

class TMfRendererPresenter final : public TMfPresenter {
 public:
  // inDisplay: the renderer draws into the display window itself, at the placed rectangle, instead of a
  // picture window of its own (tests under Wine, whose renderer shows only in top-level windows).
  TMfRendererPresenter(HWND display, bool inDisplay) noexcept : FDisplay(display), FInDisplay(inDisplay) {}
  ~TMfRendererPresenter() override;

  // The renderer scales whatever the processor delivers to its rectangle itself: the size changes nothing here.
  void SetDeliveredSize(TMfSize) noexcept override {}
  bool CreateOutput(IMFActivate** sink) noexcept override;
  void TopologyReady(IMFMediaSession* session, const TMfPicture& picture, bool upright) noexcept override;
  void Place(const RECT& rect) noexcept override;
  void Drop() noexcept override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  // Hands the renderer its rectangle inside the window it draws into.
  void ApplyPosition() noexcept;

  HWND FDisplay;
  bool FInDisplay;
  // The current movie's picture window inside FDisplay (FDisplay itself when drawing there).
  HWND FVideo = nullptr;
  // The renderer's controls, from the session once the topology is ready; null before and after.
  IMFVideoDisplayControl* FControl = nullptr;
  // x, y, width, height inside the display window; placed once the player has said where.
  RECT FRect{0, 0, 0, 0};
  bool FPlaced = false;
};
