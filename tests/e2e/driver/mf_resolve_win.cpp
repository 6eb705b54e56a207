// Asks Media Foundation's source resolver for a media source of each file in turn, a new resolver for each, and
// ends the process as the saver does: after the system's shutdown when every resolution came back, and otherwise
// by ending the process without its libraries' teardown once the wait for one is over. Nothing of the saver is
// in it, so an exit status it shows is the system's.
//   mf_resolve <wait ms> <path>...   prints "resolved N of M"; exit code 0, or 2 on a usage error
#include <windows.h>
// After windows.h, which they build on.
#include <mfapi.h>
#include <mfidl.h>

#include <cstdio>
#include <cwchar>

namespace {

HANDLE Delivered = nullptr;

// Never deleted, through the interface or otherwise: the interface's destructor, which is not virtual, is never
// called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TDone final : public IMFAsyncCallback {
 public:
  explicit TDone(IMFSourceResolver* resolver) : FResolver(resolver) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IMFAsyncCallback) {
      *out = static_cast<IMFAsyncCallback*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives as long as the process: the system may still hold it when the process ends.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(IMFAsyncResult* result) override {
    MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
    IUnknown* object = nullptr;
    if (SUCCEEDED(FResolver->EndCreateObjectFromURL(result, &type, &object)) && object != nullptr) {
      IMFMediaSource* source = nullptr;
      if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source)))) {
        source->Shutdown();
        source->Release();
      }
      object->Release();
    }
    SetEvent(Delivered);
    return S_OK;
  }

 private:
  IMFSourceResolver* FResolver;
};
#pragma GCC diagnostic pop

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: mf_resolve <wait ms> <path>...\n", stderr);
    return 2;
  }
  const auto waitMs = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  Delivered = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(MFStartup(MF_VERSION, MFSTARTUP_FULL))) return 2;
  int resolved = 0;
  bool all = true;
  for (int i = 2; i < argc && all; ++i) {
    IMFSourceResolver* resolver = nullptr;
    if (FAILED(MFCreateSourceResolver(&resolver))) return 2;
    // The callback outlives a resolution that never comes back: the process ends with it.
    auto* done = new TDone(resolver);
    all = SUCCEEDED(resolver->BeginCreateObjectFromURL(
              argv[i], MF_RESOLUTION_MEDIASOURCE | MF_RESOLUTION_CONTENT_DOES_NOT_HAVE_TO_MATCH_EXTENSION_OR_MIME_TYPE,
              nullptr, nullptr, done, nullptr)) &&
          WaitForSingleObject(Delivered, waitMs) == WAIT_OBJECT_0;
    if (all) {
      ++resolved;
      resolver->Release();
    }
  }
  std::printf("resolved %d of %d\n", resolved, argc - 2);
  std::fflush(stdout);
  if (!all) TerminateProcess(GetCurrentProcess(), 0);
  MFShutdown();
  CoUninitialize();
  return 0;
}
