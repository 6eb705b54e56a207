#include "media/mf_renderer_presenter_win.h"

#include <evr.h>

#include <bit>
#include <utility>

#include "media/mf_presenter_choice.h"
#include "media/mf_support_win.h"

using namespace cinelle::mf;

namespace {

constexpr wchar_t kRendererClass[] = L"CinelleMfRenderer";
// The renderer's controls as a service of the session (evr.h declares it for linking against a library that
// the program does not take).
constexpr GUID kVideoRenderService = {0x1092a86c, 0xab1a, 0x459a, {0xa3, 0x36, 0x83, 0x1f, 0xbc, 0x4d, 0x11, 0xff}};

// mf.dll's entry points of the renderer's, taken from the library the player has already loaded from the system
// folder.
struct TRendererApi {
  decltype(&MFCreateVideoRendererActivate) CreateActivate = nullptr;
  decltype(&MFGetService) GetService = nullptr;
};

const TRendererApi& RendererApi() {
  static const TRendererApi api = [] {
    TRendererApi a;
    const HMODULE mf = Api().Mf.get();
    if (mf != nullptr) {
      a.CreateActivate =
          std::bit_cast<decltype(&MFCreateVideoRendererActivate)>(GetProcAddress(mf, "MFCreateVideoRendererActivate"));
      a.GetService = std::bit_cast<decltype(&MFGetService)>(GetProcAddress(mf, "MFGetService"));
    }
    return a;
  }();
  return api;
}

}  // namespace

TMfRendererPresenter::~TMfRendererPresenter() { Drop(); }

bool TMfRendererPresenter::CreateOutput(IMFActivate** sink) noexcept {
  *sink = nullptr;
  Drop();
  const TRendererApi& api = RendererApi();
  if (api.CreateActivate == nullptr || api.GetService == nullptr) return false;
  if (FInDisplay) {
    FVideo = FDisplay;
  } else {
    RegisterOnce(kRendererClass, &TMfRendererPresenter::WindowProc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT client{};
    GetClientRect(FDisplay, &client);
    FVideo = CreateWindowExW(0, kRendererClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, client.right, client.bottom,
                             FDisplay, nullptr, ModuleInstance(), this);
    if (FVideo == nullptr) return false;
  }
  if (FAILED(api.CreateActivate(FVideo, sink))) {
    *sink = nullptr;
    Drop();
    return false;
  }
  return true;
}

void TMfRendererPresenter::TopologyReady(IMFMediaSession* session, const TMfPicture&, bool) noexcept {
  ReleaseInto(FControl);
  const TRendererApi& api = RendererApi();
  if (session == nullptr || api.GetService == nullptr ||
      FAILED(api.GetService(session, kVideoRenderService, IID_PPV_ARGS(&FControl)))) {
    FControl = nullptr;
    return;
  }
  // The placement rules give the picture its shape (at "screen size" the screen's): the renderer fills the
  // rectangle as the grabber's stretch does, with no bars of its own. The source rectangle stays the whole
  // picture: the renderer itself shows only the display aperture and turns what its type says.
  FControl->SetAspectRatioMode(MFVideoARMode_None);
  FControl->SetBorderColor(RGB(0, 0, 0));
  ApplyPosition();
}

void TMfRendererPresenter::Place(const RECT& rect) noexcept {
  FRect = rect;
  FPlaced = true;
  if (FVideo != nullptr && !FInDisplay) {
    SetWindowPos(FVideo, nullptr, rect.left, rect.top, rect.right, rect.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  ApplyPosition();
}

void TMfRendererPresenter::ApplyPosition() noexcept {
  if (FControl == nullptr || !FPlaced) return;
  // Its own window is placed where the picture goes and the renderer fills it; the display window holds the
  // picture at the rectangle's place.
  const TMfEdges edges = RendererDestination(TMfArea{static_cast<int>(FRect.left), static_cast<int>(FRect.top),
                                                     static_cast<int>(FRect.right), static_cast<int>(FRect.bottom)},
                                             FInDisplay);
  RECT target{edges.Left, edges.Top, edges.Right, edges.Bottom};
  const MFVideoNormalizedRect whole{0.0f, 0.0f, 1.0f, 1.0f};
  FControl->SetVideoPosition(&whole, &target);
}

void TMfRendererPresenter::Drop() noexcept {
  ReleaseInto(FControl);
  FPlaced = false;
  if (FVideo != nullptr && FVideo != FDisplay) DestroyWindow(FVideo);
  FVideo = nullptr;
}

LRESULT CALLBACK TMfRendererPresenter::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, msg, wParam, lParam);
  }
  auto* self = reinterpret_cast<TMfRendererPresenter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (msg) {
    // Clicks and the pointer fall through to the display window, which the saver watches.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_PAINT:
      // A paused movie's picture comes back only when the renderer is asked for it again.
      if (self != nullptr && self->FControl != nullptr) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        self->FControl->RepaintVideo();
        EndPaint(window, &paint);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // The renderer covers it all once it has a picture.
      if (self != nullptr && self->FControl != nullptr) return 1;
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}
