#include "media/mf_support_win.h"

#include <atomic>

namespace cinelle::mf {
namespace {

TMfApi LoadApi() {
  TMfApi api;
  api.Plat = LoadSystemLibrary(L"mfplat.dll");
  api.Mf = LoadSystemLibrary(L"mf.dll");
  if (!api.Plat || !api.Mf) return api;
  Take(api.Startup, api.Plat.get(), "MFStartup");
  Take(api.Shutdown, api.Plat.get(), "MFShutdown");
  Take(api.CreateSourceResolver, api.Plat.get(), "MFCreateSourceResolver");
  Take(api.CreateMediaSession, api.Mf.get(), "MFCreateMediaSession");
  Take(api.CreateTopology, api.Mf.get(), "MFCreateTopology");
  Take(api.CreateTopologyNode, api.Mf.get(), "MFCreateTopologyNode");
  Take(api.CreateAudioRendererActivate, api.Mf.get(), "MFCreateAudioRendererActivate");
  Take(api.CreateSampleGrabberSinkActivate, api.Mf.get(), "MFCreateSampleGrabberSinkActivate");
  Take(api.CreateMediaType, api.Plat.get(), "MFCreateMediaType");
  const bool complete = api.Startup && api.Shutdown && api.CreateSourceResolver && api.CreateMediaSession &&
                        api.CreateTopology && api.CreateTopologyNode && api.CreateAudioRendererActivate &&
                        api.CreateSampleGrabberSinkActivate && api.CreateMediaType;
  // Started once; shut down only at the process's end (EndApi): a closed session may still be shutting down on a
  // thread of its own until then.
  api.Started = complete && SUCCEEDED(api.Startup(MF_VERSION, MFSTARTUP_FULL));
  return api;
}

// Whether Api has loaded the libraries, and whether EndApi has shut Media Foundation down.
std::atomic<bool> Loaded{false};
std::atomic<bool> Ended{false};

}  // namespace

const TMfApi& Api() {
  static const TMfApi api = [] {
    TMfApi loaded = LoadApi();
    Loaded = true;
    return loaded;
  }();
  return api;
}

void EndApi() noexcept {
  if (!Loaded) return;
  const TMfApi& api = Api();
  if (api.Started && !Ended.exchange(true)) api.Shutdown();
}

TMfArea ReadAperture(IMFMediaType* type) noexcept {
  for (const GUID& key : {MF_MT_MINIMUM_DISPLAY_APERTURE, MF_MT_GEOMETRIC_APERTURE}) {
    MFVideoArea area{};
    UINT32 size = 0;
    if (SUCCEEDED(type->GetBlob(key, reinterpret_cast<UINT8*>(&area), sizeof area, &size)) && size == sizeof area &&
        area.Area.cx > 0 && area.Area.cy > 0) {
      // The offsets' fractions are left out: pictures start at whole pixels.
      return {area.OffsetX.value, area.OffsetY.value, static_cast<int>(area.Area.cx), static_cast<int>(area.Area.cy)};
    }
  }
  return {};
}

TMfPicture ReadPicture(IMFMediaType* type) noexcept {
  TMfPicture picture;
  UINT32 width = 0, height = 0, num = 0, den = 0, rotation = 0;
  if (SUCCEEDED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &width, &height))) {
    picture.Frame = {static_cast<int>(width), static_cast<int>(height)};
  }
  picture.Aperture = ReadAperture(type);
  if (SUCCEEDED(MFGetAttributeRatio(type, MF_MT_PIXEL_ASPECT_RATIO, &num, &den))) {
    picture.AspectX = num;
    picture.AspectY = den;
  }
  // Phone videos are stored sideways, with the turn that shows them upright in their type.
  if (SUCCEEDED(type->GetUINT32(MF_MT_VIDEO_ROTATION, &rotation))) picture.Rotation = rotation % 360;
  return picture;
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
