#include "media/mf_support_win.h"

#include <bit>

namespace cinelle::mf {
namespace {

template <typename T>
void Take(T& to, HMODULE library, const char* name) {
  to = std::bit_cast<T>(GetProcAddress(library, name));
}

TMfApi LoadApi() {
  TMfApi api;
  api.Plat = LoadSystemLibrary(L"mfplat.dll");
  api.Mf = LoadSystemLibrary(L"mf.dll");
  if (!api.Plat || !api.Mf) return api;
  Take(api.Startup, api.Plat.get(), "MFStartup");
  Take(api.CreateSourceResolver, api.Plat.get(), "MFCreateSourceResolver");
  Take(api.CreateMediaSession, api.Mf.get(), "MFCreateMediaSession");
  Take(api.CreateTopology, api.Mf.get(), "MFCreateTopology");
  Take(api.CreateTopologyNode, api.Mf.get(), "MFCreateTopologyNode");
  Take(api.CreateAudioRendererActivate, api.Mf.get(), "MFCreateAudioRendererActivate");
  Take(api.CreateSampleGrabberSinkActivate, api.Mf.get(), "MFCreateSampleGrabberSinkActivate");
  Take(api.CreateMediaType, api.Plat.get(), "MFCreateMediaType");
  const bool complete = api.Startup && api.CreateSourceResolver && api.CreateMediaSession && api.CreateTopology &&
                        api.CreateTopologyNode && api.CreateAudioRendererActivate &&
                        api.CreateSampleGrabberSinkActivate && api.CreateMediaType;
  // Started once and never shut down: a closed session may still be shutting down on a thread of its own.
  api.Started = complete && SUCCEEDED(api.Startup(MF_VERSION, MFSTARTUP_FULL));
  return api;
}

}  // namespace

const TMfApi& Api() {
  static const TMfApi api = LoadApi();
  return api;
}

HINSTANCE ModuleInstance() noexcept { return GetModuleHandleW(nullptr); }

void RegisterOnce(const wchar_t* name, WNDPROC proc, HBRUSH background) noexcept {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(ModuleInstance(), name, &wc)) return;
  wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = ModuleInstance();
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace cinelle::mf
