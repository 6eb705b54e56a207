#include "media/mf_grabber_presenter_win.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "media/frame_convert.h"
#include "media/mf_support_win.h"

using namespace cinelle::mf;

namespace {

constexpr wchar_t kVideoClass[] = L"CinelleMfVideo";

}  // namespace

// One movie's frames: the sample grabber hands each to it on the system's threads as the presentation clock
// reaches it; it converts the picture's part of it to RGB at the size the picture window has (media/frame_convert.h),
// keeps the newest and asks its picture window to draw it on the GUI thread. The window, a child of the display
// window, draws the newest frame again whenever it is uncovered, also while the movie pauses. Detached at the
// movie's close, before its window goes: what the grabber still delivers is dropped.
class TMfGrabberPresenter::TFrames final : public TComObject<IMFSampleGrabberSinkCallback, IMFClockStateSink> {
 public:
  TFrames() = default;

  HRESULT STDMETHODCALLTYPE OnClockStart(MFTIME, LONGLONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnClockStop(MFTIME) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnClockPause(MFTIME) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnClockRestart(MFTIME) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnClockSetRate(MFTIME, float) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnSetPresentationClock(IMFPresentationClock*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShutdown() override { return S_OK; }

  HRESULT STDMETHODCALLTYPE OnProcessSample(REFGUID, DWORD, LONGLONG, LONGLONG, const BYTE* data, DWORD size) override {
    // One delivery at a time converts into the delivering side's own buffer; FLock is held only to read the layout
    // and to hand the frame over, so neither side waits for the other's work.
    std::lock_guard<TSlimLock> delivering(FDelivering);
    TFrameLayout layout;
    TMfSize target;
    {
      std::lock_guard<TSlimLock> lock(FLock);
      if (FWindow == nullptr || data == nullptr) return S_OK;
      layout = FLayout;
      target = FTarget;
    }
    // A frame shorter than the agreed layout (a format change on the way) is not read past its end.
    layout = FitLayout(layout, size);
    if (layout.Frame.Width == 0) return S_OK;
    if (target.Width <= 0 || target.Height <= 0) target = {layout.Area.Width, layout.Area.Height};
    try {
      if (!ConvertFrame(layout, data, size, target, FWork.Pixels, FScratch)) return S_OK;
    } catch (const std::bad_alloc&) {
      return S_OK;
    }
    FWork.Size = target;
    std::lock_guard<TSlimLock> lock(FLock);
    if (FWindow == nullptr) return S_OK;
    std::swap(FWork, FNewest);
    FFresh = true;
    // The window asked to paint rather than a message posted to it: the system hands out input before a paint
    // and posted messages before input, so a GUI thread that draws all the time still takes every key and
    // every move of the pointer first. A window waiting to paint is one request, however many frames come.
    if (!FAsked) FAsked = InvalidateRect(FWindow, nullptr, FALSE) != FALSE;
    return S_OK;
  }

  // The picture window, created here as a child of the display window; hidden until the movie is open.
  HWND MakeWindow(HWND display) {
    RegisterOnce(kVideoClass, &TFrames::WindowProc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT client{};
    GetClientRect(display, &client);
    const HWND window = CreateWindowExW(0, kVideoClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, client.right,
                                        client.bottom, display, nullptr, ModuleInstance(), this);
    std::lock_guard<TSlimLock> lock(FLock);
    FWindow = window;
    return window;
  }

  // The layout of the frames to come.
  void SetFormat(const TFrameLayout& layout) {
    std::lock_guard<TSlimLock> lock(FLock);
    FLayout = layout;
    FNewest.Size = {};
    FFresh = false;
  }

  // The size the frames to come are drawn at: the picture window's.
  void SetTarget(TMfSize size) {
    std::lock_guard<TSlimLock> lock(FLock);
    FTarget = size;
  }

  void Detach() noexcept {
    std::lock_guard<TSlimLock> lock(FLock);
    FWindow = nullptr;
    FNewest = TFrame();
    FShown = TFrame();
    FFresh = false;
  }

 private:
  // One frame made ready to draw: 32-bit RGB rows, top down, of its size.
  struct TFrame {
    std::vector<std::uint8_t> Pixels;
    TMfSize Size;
  };

  ~TFrames() override = default;

  static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    if (msg == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return DefWindowProcW(window, msg, wParam, lParam);
    }
    // The presenter detaches the frames before it destroys their window, and lets them go only afterwards.
    auto* self = reinterpret_cast<TFrames*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (msg) {
      // Clicks and the pointer fall through to the display window, which the saver watches.
      case WM_NCHITTEST:
        return HTTRANSPARENT;
      case WM_ERASEBKGND:
        // A frame covers it all; black until the first.
        if (self != nullptr && self->HasFrame()) return 1;
        break;
      case WM_PAINT:
        if (self != nullptr) {
          // Wine reads the X server's input for a thread only when that thread waits or asks for its queue's
          // state, and a thread that always has a paint to do never waits: asking here brings the input in,
          // and input waiting goes before this paint, which stays due.
          if (HIWORD(GetQueueStatus(QS_INPUT)) != 0) return 0;
          PAINTSTRUCT paint;
          const HDC dc = BeginPaint(window, &paint);
          if (dc != nullptr) self->Draw(window, dc);
          EndPaint(window, &paint);
          return 0;
        }
        break;
      case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
  }

  // GUI thread only.
  bool HasFrame() {
    TakeNewest();
    return FShown.Size.Width > 0;
  }

  // The newest frame becomes the one drawn, if one came; the buffers change places under the lock, and the
  // drawing that follows holds none, so the system's threads never wait for GDI.
  void TakeNewest() {
    std::lock_guard<TSlimLock> lock(FLock);
    FAsked = false;
    if (!FFresh) return;
    FFresh = false;
    std::swap(FNewest, FShown);
  }

  // The newest frame over the window: copied as it is, or stretched while the window's size and the frame's
  // differ (the frames after a change of size come at the new one); nothing before the first.
  void Draw(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    TakeNewest();
    const TFrame& f = FShown;
    if (f.Size.Width <= 0 || f.Size.Height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = f.Size.Width;
    info.bmiHeader.biHeight = -f.Size.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (client.right == f.Size.Width && client.bottom == f.Size.Height) {
      SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(f.Size.Width), static_cast<DWORD>(f.Size.Height), 0, 0, 0,
                        static_cast<UINT>(f.Size.Height), f.Pixels.data(), &info, DIB_RGB_COLORS);
      return;
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, f.Size.Width, f.Size.Height, f.Pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }

  TSlimLock FLock;
  // Under FLock: the window asked to paint, the layout of the frames to come and the size they are drawn at, the
  // newest frame and whether it is newer than the one drawn.
  HWND FWindow = nullptr;
  TFrameLayout FLayout;
  TMfSize FTarget;
  TFrame FNewest;
  bool FFresh = false;
  bool FAsked = false;
  // The delivering side's own, under FDelivering: the frame being made and libyuv's scaled copy.
  TSlimLock FDelivering;
  TFrame FWork;
  std::vector<std::uint8_t> FScratch;
  // The GUI thread's own: the frame it draws, again whenever the window is uncovered.
  TFrame FShown;
};

TMfGrabberPresenter::~TMfGrabberPresenter() { Drop(); }

bool TMfGrabberPresenter::CreateOutput(IMFActivate** sink) noexcept {
  *sink = nullptr;
  Drop();
  FFrames = new (std::nothrow) TFrames();
  if (FFrames == nullptr) return false;
  FVideo = FFrames->MakeWindow(FDisplay);
  const TMfApi& api = Api();
  TComRef<IMFMediaType> frames;
  if (FVideo == nullptr || FAILED(api.CreateMediaType(frames.put())) ||
      FAILED(frames->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video)) ||
      FAILED(frames->SetGUID(MF_MT_SUBTYPE, !AsksForYuv()     ? MFVideoFormat_RGB32
                                            : FYuvUnreachable ? MFVideoFormat_Y41T
                                                              : MFVideoFormat_NV12))) {
    return false;
  }
  // From the video processor: the picture alone, upright, in square pixels and whole frames (deinterlaced).
  if (FDelivered.Width > 0 && FDelivered.Height > 0 &&
      (FAILED(MFSetAttributeSize(frames.get(), MF_MT_FRAME_SIZE, static_cast<UINT32>(FDelivered.Width),
                                 static_cast<UINT32>(FDelivered.Height))) ||
       FAILED(MFSetAttributeRatio(frames.get(), MF_MT_PIXEL_ASPECT_RATIO, 1, 1)) ||
       FAILED(frames->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive)))) {
    return false;
  }
  return SUCCEEDED(api.CreateSampleGrabberSinkActivate(frames.get(), FFrames, sink));
}

bool TMfGrabberPresenter::AsksForYuv() const noexcept {
  return !FRgbOnly && (FDelivered.Width <= 0 || FDelivered.Height <= 0);
}

bool TMfGrabberPresenter::FallBackToRgb() noexcept {
  if (!AsksForYuv()) return false;
  FRgbOnly = true;
  return true;
}

void TMfGrabberPresenter::TopologyReady(IMFMediaSession* session, const TMfPicture& picture, bool upright) noexcept {
  if (FFrames == nullptr) return;
  // The grabber's own layout as agreed; the source's frame size where the session does not tell it.
  UINT32 width = 0, height = 0;
  INT32 stride = 0;
  GUID subtype = AsksForYuv() ? MFVideoFormat_NV12 : MFVideoFormat_RGB32;
  UINT32 matrix = 0, range = 0;
  TMfArea aperture;
  TComRef<IMFTopology> topology;
  WORD nodes = 0;
  if (SUCCEEDED(session->GetFullTopology(MFSESSION_GETFULLTOPOLOGY_CURRENT, 0, topology.put())) &&
      SUCCEEDED(topology->GetNodeCount(&nodes))) {
    for (WORD i = 0; i < nodes && width == 0; ++i) {
      TComRef<IMFTopologyNode> node;
      MF_TOPOLOGY_TYPE kind = MF_TOPOLOGY_MAX;
      TComRef<IUnknown> object;
      TComRef<IMFStreamSink> sink;
      TComRef<IMFMediaTypeHandler> handler;
      TComRef<IMFMediaType> type;
      GUID major = GUID_NULL;
      if (FAILED(topology->GetNode(i, node.put())) || FAILED(node->GetNodeType(&kind)) ||
          kind != MF_TOPOLOGY_OUTPUT_NODE || FAILED(node->GetObject(object.put())) ||
          FAILED(object->QueryInterface(IID_PPV_ARGS(sink.put()))) ||
          FAILED(sink->GetMediaTypeHandler(handler.put())) || FAILED(handler->GetCurrentMediaType(type.put())) ||
          FAILED(type->GetMajorType(&major)) || major != MFMediaType_Video ||
          FAILED(MFGetAttributeSize(type.get(), MF_MT_FRAME_SIZE, &width, &height))) {
        width = height = 0;
        continue;
      }
      UINT32 stored = 0;
      if (SUCCEEDED(type->GetUINT32(MF_MT_DEFAULT_STRIDE, &stored))) stride = static_cast<INT32>(stored);
      GUID agreed = GUID_NULL;
      if (SUCCEEDED(type->GetGUID(MF_MT_SUBTYPE, &agreed))) subtype = agreed;
      type->GetUINT32(MF_MT_YUV_MATRIX, &matrix);
      type->GetUINT32(MF_MT_VIDEO_NOMINAL_RANGE, &range);
      aperture = ReadAperture(type.get());
    }
  }
  const TMfSize delivered{static_cast<int>(width), static_cast<int>(height)};
  TFrameLayout layout;
  layout.Format = subtype == MFVideoFormat_NV12 ? ffNv12 : ffRgb32;
  FYuvAgreed = layout.Format == ffNv12;
  // A type no conversion here reads draws nothing rather than garbage.
  const bool known = subtype == MFVideoFormat_NV12 || subtype == MFVideoFormat_RGB32 || subtype == MFVideoFormat_ARGB32;
  layout.Area = known ? DrawnArea(picture, upright, delivered, aperture) : TMfArea{};
  layout.Frame = delivered.Width > 0 ? delivered : upright ? TurnedFrameSize(picture) : picture.Frame;
  // Without a stride of its own, RGB is top down with rows unpadded (Media Foundation's default), each the frame's
  // whole width, the padding's columns too; NV12's rows are found from the buffer's size.
  layout.Stride = stride;
  layout.Colours = ColoursOf(matrix, range, ShownSize(picture).Height);
  FFrames->SetFormat(layout);
}

void TMfGrabberPresenter::Place(const RECT& rect) noexcept {
  if (FVideo == nullptr) return;
  // The frames to come are made at the window's size, so that drawing them is a copy.
  if (FFrames != nullptr) FFrames->SetTarget({rect.right, rect.bottom});
  SetWindowPos(FVideo, nullptr, rect.left, rect.top, rect.right, rect.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TMfGrabberPresenter::Drop() noexcept {
  FYuvAgreed = false;
  if (FFrames != nullptr) FFrames->Detach();
  if (FVideo != nullptr) DestroyWindow(std::exchange(FVideo, nullptr));
  ReleaseInto(FFrames);
}
