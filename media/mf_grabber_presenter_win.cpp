#include "media/mf_grabber_presenter_win.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "media/mf_support_win.h"

using namespace cinelle::mf;

namespace {

constexpr wchar_t kVideoClass[] = L"CinelleMfVideo";

}  // namespace

// One movie's frames: the sample grabber hands each to it on the system's threads as the presentation clock
// reaches it, it keeps the newest and asks its picture window to draw it on the GUI thread. The window, a child
// of the display window, draws the newest frame again whenever it is uncovered, also while the movie pauses.
// Detached at the movie's close, before its window goes: what the grabber still delivers is dropped.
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
    std::lock_guard<TSlimLock> lock(FLock);
    if (FWindow == nullptr || data == nullptr || FArea.Width <= 0 || FStride == 0) return S_OK;
    // A frame shorter than the agreed layout (a format change on the way) is not read past its end.
    const DWORD rowBytes = static_cast<DWORD>(FStride < 0 ? -FStride : FStride);
    const DWORD rows = size / rowBytes;
    if (rows == 0 || rowBytes < static_cast<DWORD>(FArea.X + FArea.Width) * 4) return S_OK;
    // Into the buffer the GUI thread is not drawing from; it keeps its capacity from frame to frame.
    FNewest.Pixels.assign(data, data + static_cast<std::size_t>(rows) * rowBytes);
    FNewest.Rows = static_cast<int>(rows);
    FNewest.Area = FArea;
    FNewest.Stride = FStride;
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

  // The layout of the frames to come: the part of each that is drawn, and bytes from one row to the next
  // (negative: the rows come bottom up).
  void SetFormat(const TMfArea& area, int stride) {
    std::lock_guard<TSlimLock> lock(FLock);
    FArea = area;
    FStride = stride;
    FNewest.Rows = 0;
    FFresh = false;
  }

  void Detach() noexcept {
    std::lock_guard<TSlimLock> lock(FLock);
    FWindow = nullptr;
    FNewest = TFrame();
    FShown = TFrame();
    FFresh = false;
  }

 private:
  // One frame as delivered: its pixels and the layout they were delivered in.
  struct TFrame {
    std::vector<BYTE> Pixels;
    int Rows = 0;
    TMfArea Area;
    int Stride = 0;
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
    return FShown.Rows > 0;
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

  // The newest frame's drawn part, stretched over the window; nothing before the first.
  void Draw(HWND window, HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    TakeNewest();
    const TFrame& f = FShown;
    if (f.Rows <= 0) return;
    const bool bottomUp = f.Stride < 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = (bottomUp ? -f.Stride : f.Stride) / 4;
    info.bmiHeader.biHeight = bottomUp ? f.Rows : -f.Rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // A frame with fewer rows than agreed shows what it has. A bottom-up image counts its rows from the bottom.
    const int top = f.Area.Y < f.Rows ? f.Area.Y : 0;
    const int shown = f.Area.Height > 0 && top + f.Area.Height < f.Rows ? f.Area.Height : f.Rows - top;
    const int from = bottomUp ? f.Rows - top - shown : top;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, f.Area.X, from, f.Area.Width, shown, f.Pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }

  TSlimLock FLock;
  // Under FLock: the window asked to paint, the layout of the frames to come, the newest frame and whether it
  // is newer than the one drawn.
  HWND FWindow = nullptr;
  TMfArea FArea;
  int FStride = 0;
  TFrame FNewest;
  bool FFresh = false;
  bool FAsked = false;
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
      FAILED(frames->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_RGB32))) {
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

void TMfGrabberPresenter::TopologyReady(IMFMediaSession* session, const TMfPicture& picture, bool upright) noexcept {
  if (FFrames == nullptr) return;
  // The grabber's own layout as agreed; the source's frame size where the session does not tell it.
  UINT32 width = 0, height = 0;
  INT32 stride = 0;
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
      aperture = ReadAperture(type.get());
    }
  }
  const TMfSize delivered{static_cast<int>(width), static_cast<int>(height)};
  const TMfArea area = DrawnArea(picture, upright, delivered, aperture);
  // Without a stride of its own the layout is Media Foundation's default for RGB: top down, rows unpadded, each
  // the frame's whole width (the padding's columns too).
  if (stride == 0) {
    const TMfSize frame = delivered.Width > 0 ? delivered : upright ? TurnedFrameSize(picture) : picture.Frame;
    stride = (frame.Width > area.X + area.Width ? frame.Width : area.X + area.Width) * 4;
  }
  FFrames->SetFormat(area, stride);
}

void TMfGrabberPresenter::Place(const RECT& rect) noexcept {
  if (FVideo == nullptr) return;
  SetWindowPos(FVideo, nullptr, rect.left, rect.top, rect.right, rect.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TMfGrabberPresenter::Drop() noexcept {
  if (FFrames != nullptr) FFrames->Detach();
  if (FVideo != nullptr) DestroyWindow(std::exchange(FVideo, nullptr));
  ReleaseInto(FFrames);
}
