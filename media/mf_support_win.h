#pragma once
// What the Media Foundation player and its presenters share: the entry points of mfplat.dll and mf.dll, taken at
// run time from the system folder, and the small COM and locking helpers of the objects handed to the system.
//
// mfplat.dll and mf.dll are loaded from the system folder only: editions without Media Foundation ("N" editions)
// still start the program, which then plays what MCI plays.

#include <windows.h>
// The media headers after windows.h, which they build on.
#include <mfapi.h>
#include <mfidl.h>

#include <bit>
#include <utility>

#include "media/mf_picture.h"
#include "toolkit/handles_win.h"

namespace cinelle::mf {

// The entry points of mfplat.dll and mf.dll, taken once per process. The libraries stay loaded: a session shut
// down on its own thread may still run their code.
struct TMfApi {
  TLibraryGuard Plat;
  TLibraryGuard Mf;
  decltype(&MFStartup) Startup = nullptr;
  decltype(&MFShutdown) Shutdown = nullptr;
  decltype(&MFCreateSourceResolver) CreateSourceResolver = nullptr;
  decltype(&MFCreateMediaSession) CreateMediaSession = nullptr;
  decltype(&MFCreateTopology) CreateTopology = nullptr;
  decltype(&MFCreateTopologyNode) CreateTopologyNode = nullptr;
  decltype(&MFCreateAudioRendererActivate) CreateAudioRendererActivate = nullptr;
  decltype(&MFCreateSampleGrabberSinkActivate) CreateSampleGrabberSinkActivate = nullptr;
  decltype(&MFCreateMediaType) CreateMediaType = nullptr;
  bool Started = false;
};

// An entry point of a library loaded from the system folder, as its real type; nullptr where it has none.
template <typename T>
void Take(T& to, HMODULE library, const char* name) {
  to = std::bit_cast<T>(GetProcAddress(library, name));
}

// Loaded and started at the first call.
const TMfApi& Api();
// Shuts Media Foundation down where Api started it, once: at the process's end, after every player has gone and
// nothing of ours runs in the system's hands any more. Loads nothing where nothing was loaded.
void EndApi() noexcept;

// A lock for the objects the system's threads call into: a slim reader/writer lock never holds a kernel object,
// so an object the system keeps longer than it should costs a few bytes and no handle.
class TSlimLock {
 public:
  void lock() noexcept { AcquireSRWLockExclusive(&FLock); }
  void unlock() noexcept { ReleaseSRWLockExclusive(&FLock); }

 private:
  SRWLOCK FLock = SRWLOCK_INIT;
};

// An interface pointer we hold one reference of.
template <typename T>
class TComRef {
 public:
  TComRef() noexcept = default;
  ~TComRef() { reset(); }
  TComRef(const TComRef&) = delete;
  TComRef& operator=(const TComRef&) = delete;
  T* get() const noexcept { return FPtr; }
  T* operator->() const noexcept { return FPtr; }
  T** put() noexcept {
    reset();
    return &FPtr;
  }
  void reset() noexcept {
    if (FPtr) std::exchange(FPtr, nullptr)->Release();
  }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

 private:
  T* FPtr = nullptr;
};

template <typename T>
void ReleaseInto(T*& p) noexcept {
  if (p) std::exchange(p, nullptr)->Release();
}

// What a video type says of its picture: frame size, display aperture, pixel aspect ratio and rotation. What
// the type does not say keeps TMfPicture's defaults.
TMfPicture ReadPicture(IMFMediaType* type) noexcept;
// The type's display aperture: the minimum display aperture, else the geometric one; width 0 when it has none.
TMfArea ReadAperture(IMFMediaType* type) noexcept;

HINSTANCE ModuleInstance() noexcept;

// Registers a window class of this module once; later calls find it registered.
void RegisterOnce(const wchar_t* name, WNDPROC proc, HBRUSH background = nullptr) noexcept;

// The reference count and interface lookup of the COM objects handed to the system. Each ends in its own Release,
// through this class's virtual destructor: the interfaces themselves have none. TInterface is the one it
// implements; TAlso, the interfaces that one derives from, which it answers for too.
// The warning faults this class for the interfaces' destructors, which are not virtual; its own is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class TInterface, class... TAlso>
class TComObject : public TInterface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(TInterface) || ((riid == __uuidof(TAlso)) || ...)) {
      *object = static_cast<TInterface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&FRefs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&FRefs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  TComObject() = default;
  virtual ~TComObject() = default;

 private:
  LONG FRefs = 1;
};
#pragma GCC diagnostic pop

}  // namespace cinelle::mf
