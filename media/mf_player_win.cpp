#include "media/mf_player_win.h"

#include <mmsystem.h>
// The media headers after mmsystem.h; they need nothing of it, the MCI notification values come from it.
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "media/mf_grabber_presenter_win.h"
#include "media/mf_renderer_presenter_win.h"
#include "media/mf_support_win.h"
#include "media/trial_helper_win.h"

using namespace cinelle::mf;

// What the player hands to the system, as the x86 build knows it; x64 records holding pointers are larger.
static_assert(sizeof(RECT) == 16 && sizeof(SIZE) == 8 && sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(GUID) == 16 && sizeof(MFTIME) == 8 && sizeof(MediaEventType) == 4);
#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(PROPVARIANT) == 16);
#else
static_assert(sizeof(PROPVARIANT) == 24);
#endif
// Media Foundation 2 (Windows 7 on): the version MFStartup is asked for.
static_assert(MF_VERSION == 0x20070);

namespace {

constexpr wchar_t kNotifyClass[] = L"CinelleMfNotify";
// Something arrived from the system for the current item.
constexpr UINT kWake = WM_APP + 1;
// A play that was still running when its item was closed.
constexpr UINT kAborted = WM_APP + 2;
// The wait for the session's end after the source's: now and then Wine's session sends the source's end of
// presentation and never its own end; on Windows and mostly under Wine the session's follows within milliseconds.
constexpr UINT_PTR kEndTimer = 1;
constexpr UINT kEndGraceMs = 1000;
// How long a close waits for the session's own. Measured under Wine: 10 ms for a 160x120 clip, about 100 for 1080p
// (the frame being decoded is finished first), 250 on a machine loaded far past its cores.
constexpr DWORD kSessionCloseMs = 1000;
// The last resort against a play that never ends: Wine's session, resumed under load, now and then runs its clock
// past the end without a picture or an end. A clock this far past the movie's length ends the play.
constexpr UINT_PTR kWatchTimer = 2;
constexpr UINT kWatchMs = 500;
constexpr std::int64_t kOverrunLimit = 2 * 10000000LL;

// The topology attribute that lets the loader try every type a source offers (mfidl.h of mingw-w64 lacks it).
constexpr GUID kEnumerateSourceTypes = {0x6248c36d, 0x5d0b, 0x4f40, {0xa0, 0xbb, 0xb0, 0xb3, 0x05, 0xf7, 0x76, 0x98}};

// The system's video processor (Windows 8 on): it converts any decoder's frames (10-bit P010 too, which the
// colour converter does not take), deinterlaces them, cuts out the display aperture and turns the picture upright.
constexpr GUID kNotifyProcessor = {0x88753b26, 0x5b24, 0x49bd, {0xb2, 0xe7, 0x0c, 0x44, 0x5c, 0x78, 0xc9, 0x82}};

std::int32_t ToMs(std::int64_t hundredNs) { return static_cast<std::int32_t>(hundredNs / 10000); }

// Calls a handler of the player's owner, which may close or destroy the player: the handler is a copy, and
// nothing of the player is touched afterwards. A failure of the owner's is no failure of the system's: it is
// reported to a debugger and the player's message handling goes on.
template <typename TArg>
void Call(const std::function<void(TArg)>& handler, TArg arg) noexcept {
  if (!handler) return;
  const std::function<void(TArg)> copy = handler;
  try {
    copy(arg);
  } catch (const std::exception& e) {
    OutputDebugStringA(e.what());
  }
}

void ShutDown(IMFMediaSession* session, IMFMediaSource* source) noexcept {
  if (session != nullptr) session->Shutdown();
  if (source != nullptr) source->Shutdown();
  if (session != nullptr) session->Release();
  if (source != nullptr) source->Release();
}

// The work of ours still running in the system's hands: the shutdowns on threads of their own, and the files'
// resolutions begun and not yet delivered (a closed open's too: Wine delivers a cancelled resolution all the same,
// with a media source whose threads then run). The process's end waits for them: a thread still in that code
// while the process tears its libraries down is what brings a process down after its own end.
class TShutdowns {
 public:
  TShutdowns() : FIdle(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}
  ~TShutdowns() = delete;

  // Takes the thread's handle; handles of threads that have ended meanwhile are let go here.
  void Add(HANDLE thread) noexcept {
    std::lock_guard<TSlimLock> lock(FLock);
    ++FStarted;
    std::erase_if(FRunning, [](HANDLE h) {
      if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) return false;
      CloseHandle(h);
      return true;
    });
    try {
      FRunning.push_back(thread);
    } catch (const std::bad_alloc&) {
      // Not waited for, rather than not shut down.
      CloseHandle(thread);
    }
  }

  void ResolutionBegun() noexcept {
    if (InterlockedIncrement(&FResolving) == 1 && FIdle != nullptr) ResetEvent(FIdle);
  }
  void ResolutionEnded() noexcept {
    if (InterlockedDecrement(&FResolving) == 0 && FIdle != nullptr) SetEvent(FIdle);
  }

  bool WaitAll(DWORD timeoutMs) noexcept {
    std::vector<HANDLE> running;
    {
      std::lock_guard<TSlimLock> lock(FLock);
      running.swap(FRunning);
    }
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    const auto left = [deadline] {
      const ULONGLONG now = GetTickCount64();
      return now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    };
    bool all = true;
    for (HANDLE h : running) {
      if (WaitForSingleObject(h, left()) != WAIT_OBJECT_0) all = false;
      CloseHandle(h);
    }
    // No resolution begins any more at the end; one that ended while another began may have left the event set.
    while (InterlockedCompareExchange(&FResolving, 0, 0) != 0) {
      if (FIdle == nullptr || WaitForSingleObject(FIdle, left()) != WAIT_OBJECT_0) return false;
      if (InterlockedCompareExchange(&FResolving, 0, 0) != 0) ResetEvent(FIdle);
    }
    return all;
  }

  unsigned Started() noexcept {
    std::lock_guard<TSlimLock> lock(FLock);
    return FStarted;
  }

 private:
  TSlimLock FLock;
  std::vector<HANDLE> FRunning;
  unsigned FStarted = 0;
  volatile LONG FResolving = 0;
  // Set while no resolution is under way.
  HANDLE FIdle;
};

// Never destroyed: the system's threads may still report to it while the process ends.
TShutdowns& Shutdowns() {
  static TShutdowns* const shutdowns = new TShutdowns;
  return *shutdowns;
}

struct TRetired {
  IMFMediaSession* Session;
  IMFMediaSource* Source;
};

DWORD WINAPI ShutDownThread(LPVOID parameter) {
  auto* retired = static_cast<TRetired*>(parameter);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ShutDown(retired->Session, retired->Source);
  delete retired;
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

// Shuts a session and its source down and lets them go. Wine's session may never come back from a shutdown once
// a play has ended by itself: then on a thread of its own, which that costs rather than the GUI. Otherwise here
// and now (5 to 10 ms measured under Wine): a session still shutting down on another thread while its display
// window is destroyed has hung the process.
void Retire(IMFMediaSession* session, IMFMediaSource* source, bool endedByItself) noexcept {
  if (session == nullptr && source == nullptr) return;
  if (!endedByItself) {
    ShutDown(session, source);
    return;
  }
  auto* retired = new (std::nothrow) TRetired{session, source};
  const HANDLE thread = retired != nullptr ? CreateThread(nullptr, 0, &ShutDownThread, retired, 0, nullptr) : nullptr;
  if (thread == nullptr) {
    // No thread to spare: here rather than never, which would keep the renderers and their windows.
    delete retired;
    ShutDown(session, source);
    return;
  }
  Shutdowns().Add(thread);
}

// Lets go of what the resolution of a closed item delivered. A media source reads its file on threads of its own
// until it is shut down, whoever still holds it: one that is only released reads on, also while the process ends,
// which has brought the saver down after a key that came while a movie was being opened.
void Discard(IUnknown* object) noexcept {
  if (object == nullptr) return;
  TComRef<IMFMediaSource> source;
  if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(source.put())))) source->Shutdown();
  object->Release();
}

}  // namespace

// The callback of one item's asynchronous work (the file's resolution and the session's events). The system
// calls it on its own threads; it keeps what arrives and wakes the player's window, whose GUI thread takes it.
// Detached when its item is closed: what still arrives is dropped.
class TMfPlayer::TEvents final : public TComObject<IMFAsyncCallback> {
 public:
  struct TItem {
    bool Resolved = false;  // the file's resolution finished (Object: the media source)
    IUnknown* Object = nullptr;
    HRESULT Status = S_OK;
    MediaEventType Type = MEUnknown;
    UINT32 TopologyStatus = 0;
  };

  explicit TEvents(HWND window) : FWindow(window) {}

  HRESULT STDMETHODCALLTYPE GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE Invoke(IMFAsyncResult* result) override {
    TItem item;
    IUnknown* state = nullptr;
    if (SUCCEEDED(result->GetState(&state)) && state != nullptr) {
      // The resolution: it alone was begun with a state (the resolver).
      TComRef<IMFSourceResolver> resolver;
      state->QueryInterface(IID_PPV_ARGS(resolver.put()));
      state->Release();
      if (!resolver) {
        Shutdowns().ResolutionEnded();
        return S_OK;
      }
      MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
      item.Resolved = true;
      item.Status = resolver->EndCreateObjectFromURL(result, &type, &item.Object);
      Post(item);
      Shutdowns().ResolutionEnded();
      return S_OK;
    } else {
      TComRef<IMFMediaSession> session;
      {
        std::lock_guard<TSlimLock> lock(FLock);
        if (FSession == nullptr) return S_OK;
        FSession->AddRef();
        *session.put() = FSession;
      }
      // A stream of events that breaks off is the session's failure: without its events the player would wait
      // for an open or an end that never comes.
      TComRef<IMFMediaEvent> event;
      HRESULT hr = session->EndGetEvent(result, event.put());
      if (SUCCEEDED(hr)) hr = event->GetType(&item.Type);
      if (SUCCEEDED(hr) && FAILED(event->GetStatus(&item.Status))) item.Status = E_UNEXPECTED;
      if (SUCCEEDED(hr) && item.Type == MESessionTopologyStatus) {
        event->GetUINT32(MF_EVENT_TOPOLOGY_STATUS, &item.TopologyStatus);
      }
      if (SUCCEEDED(hr) && item.Type != MESessionClosed) hr = session->BeginGetEvent(this, nullptr);
      if (FAILED(hr)) {
        item.Type = MEError;
        item.Status = hr;
      }
      if (item.Type == MESessionClosed || FAILED(hr)) {
        std::lock_guard<TSlimLock> lock(FLock);
        if (FClosed != nullptr) SetEvent(FClosed);
      }
    }
    Post(item);
    return S_OK;
  }

  // The session whose events come here from now on; their stream starts at once.
  HRESULT Listen(IMFMediaSession* session) {
    {
      std::lock_guard<TSlimLock> lock(FLock);
      session->AddRef();
      FSession = session;
    }
    return session->BeginGetEvent(this, nullptr);
  }

  // Closes the session and waits, at most the time given, for its word that it has: its sinks stopped, then its
  // sources, each after the sample requests it had queued. Wine's media source, shut down while one of its
  // streams waits for a sample that the shutdown's flush keeps from ever coming, waits for that wait for good
  // (the GUI thread in the source's shutdown, a thread of its queue in its wait for the sample); a source
  // stopped first has no such wait left. The documented order on Windows as well.
  void CloseSession(DWORD timeoutMs) noexcept {
    TComRef<IMFMediaSession> session;
    // Made for the wait alone: an event the callback kept for its life stayed, one per movie, after plays that
    // ended by themselves (seen under Wine): the callbacks outlive their plays there.
    const HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (closed == nullptr) return;
    {
      std::lock_guard<TSlimLock> lock(FLock);
      if (FSession != nullptr) {
        FSession->AddRef();
        *session.put() = FSession;
        FClosed = closed;
      }
    }
    if (session && SUCCEEDED(session->Close())) WaitForSingleObject(closed, timeoutMs);
    {
      std::lock_guard<TSlimLock> lock(FLock);
      FClosed = nullptr;
    }
    CloseHandle(closed);
  }

  // Keeps an item as if the system had sent it (an open that failed before the system took it).
  void Post(TItem item) {
    {
      std::lock_guard<TSlimLock> lock(FLock);
      if (FWindow != nullptr) {
        FItems.push_back(item);
        PostMessageW(FWindow, kWake, 0, 0);
        return;
      }
    }
    // Outside the lock: a source's shutdown waits for its threads.
    Discard(item.Object);
  }

  bool Take(TItem& item) {
    std::lock_guard<TSlimLock> lock(FLock);
    if (FItems.empty()) return false;
    item = FItems.front();
    FItems.pop_front();
    if (!FItems.empty()) PostMessageW(FWindow, kWake, 0, 0);
    return true;
  }

  void Detach() noexcept {
    std::deque<TItem> dropped;
    IMFMediaSession* session = nullptr;
    {
      std::lock_guard<TSlimLock> lock(FLock);
      FWindow = nullptr;
      dropped.swap(FItems);
      session = std::exchange(FSession, nullptr);
    }
    for (TItem& item : dropped) Discard(item.Object);
    if (session) session->Release();
  }

 private:
  ~TEvents() override = default;

  TSlimLock FLock;
  HWND FWindow;
  // While a close is awaited: set once the session has said that it closed, or its events broke off.
  HANDLE FClosed = nullptr;
  IMFMediaSession* FSession = nullptr;
  std::deque<TItem> FItems;
};

bool TMfPlayer::Available() { return Api().Started; }

bool TMfPlayer::FinishShutdowns(DWORD timeoutMs) noexcept { return Shutdowns().WaitAll(timeoutMs); }

unsigned TMfPlayer::ShutdownsStarted() noexcept { return Shutdowns().Started(); }

void TMfPlayer::EndMediaFoundation() noexcept { EndApi(); }

TMfPlayer::TMfPlayer(HWND display, TMfPlayerOptions options) : FDisplay(display), FOptions(options) {
  UsePresenter(FirstPresenter(RunningOnWine(), FOptions.Presenter));
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  FComStarted = com == S_OK || com == S_FALSE;
  RegisterOnce(kNotifyClass, &TMfPlayer::NotifyProc);
  // Only takes what the system delivers.
  FNotify = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), this);
}

TMfPlayer::~TMfPlayer() {
  Close();
  if (FNotify != nullptr) {
    SetWindowLongPtrW(FNotify, GWLP_USERDATA, 0);
    DestroyWindow(FNotify);
  }
  if (FComStarted) CoUninitialize();
}

LRESULT CALLBACK TMfPlayer::NotifyProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, msg, wParam, lParam);
  }
  auto* self = reinterpret_cast<TMfPlayer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (msg) {
    case kWake:
      if (self != nullptr) self->Drain();
      return 0;
    case kAborted:
      if (self != nullptr) self->Report(MCI_NOTIFY_ABORTED);
      return 0;
    case WM_TIMER:
      if (wParam == kEndTimer) {
        KillTimer(window, kEndTimer);
        if (self != nullptr) self->Ended();
        return 0;
      }
      if (wParam == kWatchTimer) {
        if (self != nullptr) self->Watch();
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

void TMfPlayer::Open(const std::wstring& fileName) {
  Close();
  // Each movie tries the renderer again where it comes first: a device lost for one (a display that slept, a
  // driver that restarted) may be back for the next.
  UsePresenter(FirstPresenter(RunningOnWine(), FOptions.Presenter));
  FFileName = fileName;
  FState = stResolving;
  BeginResolve();
}

void TMfPlayer::BeginResolve() noexcept {
  FEvents = new TEvents(FNotify);
  const TMfApi& api = Api();
  HRESULT hr = api.Started ? S_OK : E_NOTIMPL;
  if (SUCCEEDED(hr)) hr = api.CreateSourceResolver(&FResolver);
  if (SUCCEEDED(hr)) {
    // The resolver is the state: it tells the resolution's completion from the session's events.
    Shutdowns().ResolutionBegun();
    hr = FResolver->BeginCreateObjectFromURL(
        FFileName.c_str(),
        MF_RESOLUTION_MEDIASOURCE | MF_RESOLUTION_CONTENT_DOES_NOT_HAVE_TO_MATCH_EXTENSION_OR_MIME_TYPE, nullptr,
        &FCancelCookie, FEvents, FResolver);
    if (FAILED(hr)) Shutdowns().ResolutionEnded();
  }
  if (FAILED(hr)) {
    // Still asynchronous: the caller learns of it as of any other failed open.
    TEvents::TItem item;
    item.Resolved = true;
    item.Status = hr;
    FEvents->Post(item);
  }
}

void TMfPlayer::Drain() noexcept {
  if (FEvents == nullptr) return;
  TEvents::TItem item;
  if (!FEvents->Take(item)) return;
  if (item.Resolved) {
    Resolved(item.Object, item.Status);
    return;
  }
  SessionEvent(item.Type, item.Status, item.TopologyStatus);
}

void TMfPlayer::Resolved(IUnknown* object, long hr) noexcept {
  ReleaseInto(FCancelCookie);
  ReleaseInto(FResolver);
  if (FState != stResolving && !(FRebuilding && FState == stOpened)) {
    Discard(object);
    return;
  }
  // Whatever a failed resolution delivered is shut down, not only released.
  if (FAILED(hr)) {
    Discard(object);
    object = nullptr;
  }
  TComRef<IUnknown> owned;
  if (object) *owned.put() = object;
  if (SUCCEEDED(hr) && owned) hr = owned->QueryInterface(IID_PPV_ARGS(&FSource));
  if (SUCCEEDED(hr) && !FSource) hr = E_NOINTERFACE;
  if (SUCCEEDED(hr)) hr = FSource->CreatePresentationDescriptor(&FDescriptor);
  // A session rebuilt for a new sound device reads its file's streams again.
  FHasVideo = FHasAudio = false;
  FPicture = TMfPicture{};
  FUpright = false;
  if (SUCCEEDED(hr)) {
    UINT64 duration = 0;
    if (SUCCEEDED(FDescriptor->GetUINT64(MF_PD_DURATION, &duration))) FLength = static_cast<std::int64_t>(duration);
    if (FOptions.LengthMs > 0) FLength = FOptions.LengthMs * 10000LL;
    DWORD count = 0;
    if (FAILED(FDescriptor->GetStreamDescriptorCount(&count))) count = 0;
    for (DWORD i = 0; i < count; ++i) {
      BOOL selected = FALSE;
      TComRef<IMFStreamDescriptor> stream;
      if (FAILED(FDescriptor->GetStreamDescriptorByIndex(i, &selected, stream.put())) || !selected) continue;
      // A topology deselects the streams it does not render; the next one in a session of its own may.
      FSelectedStreams.push_back(i);
      TComRef<IMFMediaTypeHandler> handler;
      GUID major = GUID_NULL;
      if (FAILED(stream->GetMediaTypeHandler(handler.put())) || FAILED(handler->GetMajorType(&major))) continue;
      if (major == MFMediaType_Video && !FHasVideo) {
        FHasVideo = true;
        TComRef<IMFMediaType> type;
        if (SUCCEEDED(handler->GetCurrentMediaType(type.put()))) FPicture = ReadPicture(type.get());
      } else if (major == MFMediaType_Audio) {
        FHasAudio = true;
      }
    }
    if (!FHasVideo && !FHasAudio) hr = MF_E_INVALID_FORMAT;
  }
  if (SUCCEEDED(hr)) hr = Api().CreateMediaSession(nullptr, &FSession);
  if (SUCCEEDED(hr)) hr = FEvents->Listen(FSession);
  // A silent player's movies get no sound branch; a rebuilt session keeps the sound dropped before.
  if (SUCCEEDED(hr)) hr = BuildTopology(SoundWanted() && (!FRebuilding || !FAudioDropped)) ? S_OK : E_FAIL;
  if (FAILED(hr) && FRebuilding) {
    FRebuilding = false;
    Notify(MCI_NOTIFY_FAILURE);
    return;
  }
  if (FAILED(hr)) {
    Opened(false);
    return;
  }
  if (!FRebuilding) FState = stOpening;
}

IMFTopologyNode* TMfPlayer::UprightNode() noexcept {
  TComRef<IMFTransform> processor;
  TComRef<IMFVideoProcessorControl> control;
  TComRef<IMFTopologyNode> node;
  // Only the part of the decoded frames that is the picture: never the decoder's padding to whole blocks.
  const TMfArea area = DisplayArea(FPicture);
  RECT from{area.X, area.Y, area.X + area.Width, area.Y + area.Height};
  if (FAILED(CoCreateInstance(kNotifyProcessor, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(processor.put()))) ||
      FAILED(processor->QueryInterface(IID_PPV_ARGS(control.put()))) || FAILED(control->SetRotation(ROTATION_NORMAL)) ||
      (area.Width > 0 && area.Height > 0 && FAILED(control->SetSourceRectangle(&from))) ||
      FAILED(Api().CreateTopologyNode(MF_TOPOLOGY_TRANSFORM_NODE, node.put())) ||
      FAILED(node->SetObject(processor.get()))) {
    return nullptr;
  }
  IMFTopologyNode* result = node.get();
  result->AddRef();
  return result;
}

bool TMfPlayer::BuildTopology(bool withAudio) noexcept {
  const TMfApi& api = Api();
  TComRef<IMFTopology> topology;
  if (FAILED(api.CreateTopology(topology.put()))) return false;
  DWORD count = 0;
  if (FAILED(FDescriptor->GetStreamDescriptorCount(&count))) return false;
  bool branches = false;
  bool videoAdded = false;
  FUpright = false;
  // The video branch's processor, or none.
  TComRef<IMFTopologyNode> upright;
  for (DWORD i = 0; i < count; ++i) {
    BOOL selected = FALSE;
    TComRef<IMFStreamDescriptor> stream;
    if (FAILED(FDescriptor->GetStreamDescriptorByIndex(i, &selected, stream.put()))) continue;
    TComRef<IMFMediaTypeHandler> handler;
    GUID major = GUID_NULL;
    if (FAILED(stream->GetMediaTypeHandler(handler.put())) || FAILED(handler->GetMajorType(&major))) continue;
    TComRef<IMFActivate> sink;
    // Silent: a movie with a picture leaves its sound out altogether.
    if (selected && major == MFMediaType_Audio && withAudio && !(FSilent && FHasVideo)) {
      api.CreateAudioRendererActivate(sink.put());
    } else if (selected && major == MFMediaType_Video && !videoAdded) {
      // The video processor where the system has one it lets us steer (Windows 8 on): it takes every decoder's
      // frames, interlaced and 10-bit ones too, and delivers the picture upright at its natural size. Elsewhere
      // (Windows 7; Wine, whose processor has no control interface) the loader's own converter.
      upright.reset();
      if (!FProcessorDropped) *upright.put() = UprightNode();
      FUpright = static_cast<bool>(upright);
      FPresenter->SetDeliveredSize(FUpright ? TurnedFrameSize(FPicture) : TMfSize{});
      // Each movie draws into a window of its own inside the display window, gone with its close: nothing of
      // the display window's own painting is taken over, and an MCI movie after this one shows there as before.
      FHasOutput = true;
      bool created = FPresenter->CreateOutput(sink.put());
      // A renderer the system cannot make (its entry points missing) leaves the picture to the grabber.
      if (!created && FPresenterKind == pkRenderer) {
        UsePresenter(pkGrabber);
        FHasOutput = true;
        created = FPresenter->CreateOutput(sink.put());
      }
      if (created) {
        videoAdded = true;
      } else {
        sink.reset();
        FUpright = false;
      }
    }
    // A stream nobody renders must not hold the session back (subtitles, a second picture, dropped sound).
    if (!sink) {
      if (selected && FAILED(FDescriptor->DeselectStream(i))) return false;
      continue;
    }
    if (!selected) continue;
    TComRef<IMFTopologyNode> source;
    TComRef<IMFTopologyNode> output;
    if (FAILED(api.CreateTopologyNode(MF_TOPOLOGY_SOURCESTREAM_NODE, source.put())) ||
        FAILED(api.CreateTopologyNode(MF_TOPOLOGY_OUTPUT_NODE, output.put()))) {
      return false;
    }
    if (FAILED(source->SetUnknown(MF_TOPONODE_SOURCE, FSource)) ||
        FAILED(source->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, FDescriptor)) ||
        FAILED(source->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, stream.get())) ||
        FAILED(output->SetObject(sink.get())) || FAILED(topology->AddNode(source.get())) ||
        FAILED(topology->AddNode(output.get()))) {
      return false;
    }
    if (major == MFMediaType_Video && upright) {
      if (FAILED(topology->AddNode(upright.get())) || FAILED(source->ConnectOutput(0, upright.get(), 0)) ||
          FAILED(upright->ConnectOutput(0, output.get(), 0))) {
        return false;
      }
    } else if (FAILED(source->ConnectOutput(0, output.get(), 0))) {
      return false;
    }
    branches = true;
  }
  // Wine's topology loader finds a decoder only when it may try each type the source offers (it finds no
  // H.264 decoder otherwise: MF_E_TOPO_CODEC_NOT_FOUND); Windows allows it as well.
  return branches && SUCCEEDED(topology->SetUINT32(kEnumerateSourceTypes, TRUE)) &&
         SUCCEEDED(FSession->SetTopology(0, topology.get()));
}

bool TMfPlayer::Restart(bool withAudio, bool toGrabber) noexcept {
  FEvents->Detach();
  ReleaseInto(FEvents);
  FEvents = new TEvents(FNotify);
  Retire(std::exchange(FSession, nullptr), nullptr, false);
  // Only once the session is down: its renderer may still draw into the picture window.
  if (toGrabber) UsePresenter(pkGrabber);
  for (DWORD i : FSelectedStreams) FDescriptor->SelectStream(i);
  return SUCCEEDED(Api().CreateMediaSession(nullptr, &FSession)) && SUCCEEDED(FEvents->Listen(FSession)) &&
         BuildTopology(withAudio);
}

void TMfPlayer::UsePresenter(TMfPresenterKind kind) noexcept {
  if (FPresenter && kind == FPresenterKind) return;
  if (FPresenter) DropPicture();
  if (kind == pkRenderer) {
    FPresenter = std::make_unique<TMfRendererPresenter>(FDisplay, FOptions.RendererInDisplay);
  } else {
    FPresenter = std::make_unique<TMfGrabberPresenter>(FDisplay, FOptions.GrabberYuvUnreachable);
  }
  FPresenterKind = kind;
}

void TMfPlayer::OpeningFailed(long status) noexcept {
  for (;;) {
    // A movie without a picture has no presenter to change: only its sound to drop, and it has nothing else.
    const TMfPresenterKind presenter = FHasVideo ? FPresenterKind : pkGrabber;
    const bool soundLeft = FHasVideo && FHasAudio && SoundWanted() && !FAudioDropped;
    switch (NextAttempt(presenter, soundLeft, static_cast<std::uint32_t>(status))) {
      case rtWithGrabber:
        FAudioDropped = false;
        if (Restart(FHasAudio && SoundWanted(), true)) return;
        break;
      case rtWithoutSound:
        // A movie whose sound has no device to go to (none installed, none running) still shows its picture.
        FAudioDropped = true;
        if (Restart(false, false)) return;
        break;
      case rtGiveUp:
        // Then with the frames asked for in RGB, which every decoder reaches through the loader's converter.
        if (FHasVideo && FPresenter->FallBackToRgb()) {
          if (Restart(FHasAudio && SoundWanted() && !FAudioDropped, false)) return;
          break;
        }
        // Last, without the video processor, the newest part of the picture's path: the loader's own converter
        // shows what it can take, without sound as the tries before left it.
        if (FUpright && !FProcessorDropped) {
          FProcessorDropped = true;
          if (Restart(FHasAudio && SoundWanted() && !FAudioDropped, false)) return;
          break;
        }
        Opened(false);
        return;
    }
    status = E_FAIL;
  }
}

void TMfPlayer::FallBackWhilePlaying() noexcept { ReopenWhilePlaying(true); }

void TMfPlayer::SoundDeviceChanged() noexcept {
  if (FState != stOpened || FRebuilding || !FHasAudio) return;
  // With sound again: the device that took over (or the changed one) may take it; a rebuilt session whose sound
  // no device takes goes on without it.
  FAudioDropped = false;
  ReopenWhilePlaying(false);
}

void TMfPlayer::ReopenWhilePlaying(bool toGrabber) noexcept {
  std::int64_t at = 0;
  if (FStartAt >= 0) {
    at = FStartAt;
  } else if (FEnded) {
    at = FLength;
  } else if (ClockTime(at)) {
    if (at < 0) at = 0;
    if (FLength > 0 && at > FLength) at = FLength;
  }
  FStartAt = at;
  FStarted = false;
  FPlaying = false;
  FRebuilding = true;
  // The file opened anew, a source and a session of their own: a source that played in a session does not
  // start in another (Wine's never reports its start there), and after a device error nothing of the old one
  // is to be trusted.
  // A renderer whose device failed is not asked to stop first: its stop may never end. Wine's, stopped while its
  // thread takes a frame, waits for that thread under the lock the thread waits for, and the session's shutdown
  // then waits for that stop (winedbg backtraces, in about one run in three of the device-loss case under load).
  if (!toGrabber) CloseOpenedSession();
  FEvents->Detach();
  ReleaseInto(FEvents);
  ReleaseInto(FDescriptor);
  Retire(std::exchange(FSession, nullptr), std::exchange(FSource, nullptr), false);
  // Only once the session is down: its renderer may still draw into the picture window.
  if (toGrabber) UsePresenter(pkGrabber);
  FSelectedStreams.clear();
  FHasVideo = FHasAudio = false;
  FPicture = TMfPicture{};
  FUpright = false;
  BeginResolve();
}

void TMfPlayer::MuteSession() noexcept {
  TComRef<IMFGetService> service;
  TComRef<IMFSimpleAudioVolume> volume;
  if (SUCCEEDED(FSession->QueryInterface(IID_PPV_ARGS(service.put()))) &&
      SUCCEEDED(service->GetService(MR_POLICY_VOLUME_SERVICE, IID_PPV_ARGS(volume.put())))) {
    volume->SetMute(TRUE);
  }
}

void TMfPlayer::SessionEvent(unsigned long type, long status, unsigned long topologyStatus) noexcept {
  if (FSession == nullptr) return;
  switch (type) {
    case MESessionTopologySet:
    case MEError:
      if (FState == stOpening && FAILED(status)) {
        OpeningFailed(status);
        return;
      }
      if (FRebuilding && FAILED(status)) {
        // A rebuilt session whose sound no device takes shows its picture on without it.
        if (FHasVideo && FHasAudio && !FAudioDropped) {
          FAudioDropped = true;
          if (Restart(false, false)) return;
        }
        FRebuilding = false;
        Notify(MCI_NOTIFY_FAILURE);
        return;
      }
      if (type == MEError && FState == stOpened) {
        if (FHasVideo && ::FallBackWhilePlaying(FPresenterKind, static_cast<std::uint32_t>(status))) {
          FallBackWhilePlaying();
          return;
        }
        FPlaying = false;
        Notify(MCI_NOTIFY_FAILURE);
        return;
      }
      if (type == MESessionTopologySet && FState == stOpening) Opened(true);
      if (type == MESessionTopologySet && FRebuilding) Rebuilt();
      return;
    case MESessionTopologyStatus:
      if (topologyStatus != MF_TOPOSTATUS_READY) return;
      if (FHasOutput) FPresenter->TopologyReady(FSession, FPicture, FUpright);
      if (FSilent && !FHasVideo) MuteSession();
      return;
    case MEAudioSessionDeviceRemoved:
    case MEAudioSessionFormatChanged:
      SoundDeviceChanged();
      return;
    case MESessionStopped:
      if (FResumeAt >= 0) {
        PROPVARIANT start;
        PropVariantInit(&start);
        start.vt = VT_I8;
        start.hVal.QuadPart = std::exchange(FResumeAt, -1);
        if (FAILED(FSession->Start(&GUID_NULL, &start))) Notify(MCI_NOTIFY_FAILURE);
      }
      return;
    case MESessionStarted:
      if (SUCCEEDED(status)) {
        FStarted = true;
        FPlaying = true;
        FStartAt = -1;
        // A pause the session refuses leaves the movie playing, and says so.
        if (std::exchange(FPauseOnStart, false) && FAILED(FSession->Pause())) FPaused = false;
      } else if (FNotifyPending) {
        Notify(MCI_NOTIFY_FAILURE);
      }
      return;
    case MEEndOfPresentation:
      if (FNotifyPending) SetTimer(FNotify, kEndTimer, kEndGraceMs, nullptr);
      return;
    case MESessionEnded:
      Ended();
      return;
    default:
      return;
  }
}

bool TMfPlayer::FramesInYuv() const noexcept { return FPresenter && FHasOutput && FPresenter->FramesInYuv(); }

void TMfPlayer::InjectSessionError(long status) noexcept { SessionEvent(MEError, status, 0); }

void TMfPlayer::Rebuilt() noexcept {
  FRebuilding = false;
  ApplyRect();
  // Played on where it stood, paused again if it was paused.
  if (!FNotifyPending || FEnded) return;
  PROPVARIANT start;
  PropVariantInit(&start);
  start.vt = VT_I8;
  start.hVal.QuadPart = FStartAt;
  if (FAILED(FSession->Start(&GUID_NULL, &start))) {
    Notify(MCI_NOTIFY_FAILURE);
    return;
  }
  if (FPaused) FPauseOnStart = true;
}

void TMfPlayer::Ended() noexcept {
  KillTimer(FNotify, kEndTimer);
  KillTimer(FNotify, kWatchTimer);
  if (FEnded) return;
  FPlaying = false;
  FEnded = true;
  Notify(MCI_NOTIFY_SUCCESSFUL);
}

void TMfPlayer::Opened(bool ok) noexcept {
  if (!ok) {
    Close();
  } else {
    FState = stOpened;
    ApplyRect();
  }
  Call(OnOpened, ok);
}

void TMfPlayer::Notify(UINT value) noexcept {
  if (!FNotifyPending) return;
  FNotifyPending = false;
  Report(value);
}

// An aborted play is reported after its Close, when a new play may already be pending: it touches none of the
// current one's state.
void TMfPlayer::Report(UINT value) noexcept { Call(OnNotify, value); }

// Before the shutdown of a session whose source may have been started. One that has ended by itself has reached
// the end of each stream, where no sample wait is left; one still being opened has not started its source.
void TMfPlayer::CloseOpenedSession() noexcept {
  if (FEvents != nullptr && FSession != nullptr && FState == stOpened && !FEnded) {
    FEvents->CloseSession(kSessionCloseMs);
  }
}

void TMfPlayer::Close() noexcept {
  CloseOpenedSession();
  if (FEvents != nullptr) {
    FEvents->Detach();
    ReleaseInto(FEvents);
  }
  if (FResolver != nullptr && FCancelCookie != nullptr) FResolver->CancelObjectCreation(FCancelCookie);
  ReleaseInto(FCancelCookie);
  ReleaseInto(FResolver);
  ReleaseInto(FDescriptor);
  Retire(std::exchange(FSession, nullptr), std::exchange(FSource, nullptr), FEnded);
  DropPicture();
  if (FNotify != nullptr) {
    KillTimer(FNotify, kEndTimer);
    KillTimer(FNotify, kWatchTimer);
    if (FNotifyPending) PostMessageW(FNotify, kAborted, 0, 0);
  }
  FNotifyPending = false;
  FState = stClosed;
  FHasVideo = FHasAudio = FAudioDropped = FProcessorDropped = false;
  FSelectedStreams.clear();
  FRebuilding = false;
  FPicture = TMfPicture{};
  FUpright = false;
  FLength = 0;
  FStartAt = -1;
  FResumeAt = -1;
  FStarted = FPlaying = FPaused = FEnded = FPauseOnStart = false;
}

// A movie whose session is being rebuilt stays open for its owner.
bool TMfPlayer::IsOpen() const { return FState == stOpened || FRebuilding; }

bool TMfPlayer::ClockTime(std::int64_t& time) const noexcept {
  TComRef<IMFClock> clock;
  TComRef<IMFPresentationClock> presentation;
  MFTIME now = 0;
  if (FSession == nullptr || FAILED(FSession->GetClock(clock.put())) ||
      FAILED(clock->QueryInterface(IID_PPV_ARGS(presentation.put()))) || FAILED(presentation->GetTime(&now))) {
    return false;
  }
  time = now;
  return true;
}

void TMfPlayer::Watch() noexcept {
  if (!FNotifyPending || !FStarted || FPaused || FStartAt >= 0 || FResumeAt >= 0 || FLength <= 0) return;
  std::int64_t time = 0;
  if (ClockTime(time) && time > FLength + kOverrunLimit) Ended();
}

std::int32_t TMfPlayer::Position() const {
  if (!IsOpen()) throw std::runtime_error("no movie is open");
  if (FStartAt >= 0 || !FStarted) return ToMs(FStartAt >= 0 ? FStartAt : 0);
  // Wine's clock reads 0 once the session has ended.
  if (FEnded) return ToMs(FLength);
  MFTIME time = 0;
  if (!ClockTime(time)) throw std::runtime_error("the movie's clock cannot be read");
  // Wine's clock runs on past the end until the session has drained its renderers.
  if (FLength > 0 && time > FLength) time = FLength;
  return ToMs(time < 0 ? 0 : time);
}

std::int32_t TMfPlayer::Length() const {
  if (!IsOpen()) throw std::runtime_error("no movie is open");
  return ToMs(FLength);
}

void TMfPlayer::SetPosition(std::int32_t ms) noexcept {
  if (!IsOpen()) return;
  std::int64_t at = static_cast<std::int64_t>(ms < 0 ? 0 : ms) * 10000;
  if (FLength > 0 && at > FLength) at = FLength;
  FStartAt = at;
  FEnded = false;
  // A session being rebuilt starts from there.
  if (FRebuilding) return;
  if (FPlaying && !FPaused) {
    PROPVARIANT start;
    PropVariantInit(&start);
    start.vt = VT_I8;
    start.hVal.QuadPart = at;
    // A seek the session refuses ends the play as failed rather than showing it on from somewhere else.
    if (FAILED(FSession->Start(&GUID_NULL, &start))) {
      FPlaying = false;
      Notify(MCI_NOTIFY_FAILURE);
    }
  }
}

void TMfPlayer::Play() {
  if (!IsOpen()) throw std::runtime_error("no movie is open");
  if (FRebuilding) {
    // The rebuilt session starts it once its topology is set.
    FPaused = FPauseOnStart = FEnded = false;
    FNotifyPending = true;
    SetTimer(FNotify, kWatchTimer, kWatchMs, nullptr);
    return;
  }
  if (FSession == nullptr) throw std::runtime_error("the movie's session failed");
  PROPVARIANT start;
  PropVariantInit(&start);
  if (FStartAt >= 0) {
    start.vt = VT_I8;
    start.hVal.QuadPart = FStartAt;
  }
  const HRESULT hr = FSession->Start(&GUID_NULL, &start);
  if (FAILED(hr)) {
    char text[64];
    std::snprintf(text, sizeof text, "the movie does not play (0x%08lX)", static_cast<unsigned long>(hr));
    throw std::runtime_error(text);
  }
  FPaused = false;
  FPauseOnStart = false;
  FEnded = false;
  FNotifyPending = true;
  SetTimer(FNotify, kWatchTimer, kWatchMs, nullptr);
}

void TMfPlayer::Pause() noexcept {
  if (!IsOpen()) return;
  if (FRebuilding) {
    // Held or let go once the rebuilt session starts.
    FPaused = !FPaused;
    FPauseOnStart = false;
    return;
  }
  if (FSession == nullptr) return;
  if (FPaused && FPauseOnStart) {
    FPauseOnStart = false;
    FPaused = false;
  } else if (FPaused) {
    // Stopped and started again where it stands: Wine 8's session never starts again from a pause, with or
    // without a position; from a stop it does, on Windows as well.
    std::int64_t at = FStartAt;
    if (at < 0) {
      try {
        at = static_cast<std::int64_t>(Position()) * 10000;
      } catch (const std::runtime_error&) {
        at = -1;
      }
    }
    // The start follows the session's word that it stopped: given both at once, Wine's session now and then runs
    // its clock without a picture and never reaches the end.
    if (SUCCEEDED(FSession->Stop())) {
      FResumeAt = at < 0 ? 0 : at;
      FStartAt = FResumeAt;
      FPaused = false;
    }
  } else if (FPlaying && SUCCEEDED(FSession->Pause())) {
    FPaused = true;
  } else if (!FPlaying && FNotifyPending) {
    // Played, but not started yet: the pause waits for the start. Wine's session, given a pause and a stop
    // before it has started, runs its clock without ever showing a picture or reaching the end.
    FPauseOnStart = true;
    FPaused = true;
  }
}

bool TMfPlayer::HasVideo() const { return IsOpen() && FHasVideo; }

bool TMfPlayer::NaturalSize(int& width, int& height) const {
  const TMfSize shown = ShownSize(FPicture);
  if (!HasVideo() || shown.Width <= 0 || shown.Height <= 0) return false;
  const TMfSize natural = ::NaturalSize(FPicture, FUpright);
  width = natural.Width;
  height = natural.Height;
  return true;
}

void TMfPlayer::SetDisplayRect(const RECT& rect) noexcept {
  FRect = rect;
  ApplyRect();
}

void TMfPlayer::ApplyRect() noexcept {
  if (!FHasOutput || FState != stOpened) return;
  const TMfSize shown = ShownSize(FPicture);
  const LONG width = FRect.right > 0 ? FRect.right : shown.Width;
  const LONG height = FRect.bottom > 0 ? FRect.bottom : shown.Height;
  FPresenter->Place(RECT{FRect.left, FRect.top, width, height});
}

void TMfPlayer::DropPicture() noexcept {
  FPresenter->Drop();
  FHasOutput = false;
}
