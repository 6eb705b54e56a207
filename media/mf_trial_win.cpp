#include "media/mf_trial_win.h"

#include <windows.h>
// After windows.h, which they build on.
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

#include <system_error>
#include <thread>
#include <utility>

#include "media/mf_support_win.h"
#include "toolkit/handles_win.h"

namespace {

using cinelle::mf::Take;
using cinelle::mf::TComRef;

// The entry points the trial uses, taken once per helper from the system folder. The libraries stay loaded for
// the helper's life: a trial the system never returns from still runs their code.
struct TTrialApi {
  TLibraryGuard Plat;
  TLibraryGuard ReadWrite;
  decltype(&MFStartup) Startup = nullptr;
  decltype(&MFShutdown) Shutdown = nullptr;
  decltype(&MFCreateSourceResolver) CreateSourceResolver = nullptr;
  decltype(&MFCreateMediaType) CreateMediaType = nullptr;
  decltype(&MFCreateSourceReaderFromMediaSource) CreateReader = nullptr;
  bool Complete() const { return Startup && Shutdown && CreateSourceResolver && CreateMediaType && CreateReader; }
};

const TTrialApi& Api() {
  static const TTrialApi api = [] {
    TTrialApi loaded;
    loaded.Plat = LoadSystemLibrary(L"mfplat.dll");
    loaded.ReadWrite = LoadSystemLibrary(L"mfreadwrite.dll");
    if (!loaded.Plat || !loaded.ReadWrite) return loaded;
    Take(loaded.Startup, loaded.Plat.get(), "MFStartup");
    Take(loaded.Shutdown, loaded.Plat.get(), "MFShutdown");
    Take(loaded.CreateSourceResolver, loaded.Plat.get(), "MFCreateSourceResolver");
    Take(loaded.CreateMediaType, loaded.Plat.get(), "MFCreateMediaType");
    Take(loaded.CreateReader, loaded.ReadWrite.get(), "MFCreateSourceReaderFromMediaSource");
    return loaded;
  }();
  return api;
}

// A source shut down when the trial is over, whatever happened on the way: its threads must not outlive the
// MFShutdown that follows.
class TSourceGuard {
 public:
  TComRef<IMFMediaSource> Source;
  ~TSourceGuard() {
    if (Source) Source->Shutdown();
  }
};

// The stream whose first sample the trial reads: the first picture, else the first sound.
bool ChooseStream(IMFSourceReader* reader, DWORD& stream, GUID& major) {
  bool audio = false;
  DWORD audioStream = 0;
  for (DWORD i = 0;; ++i) {
    TComRef<IMFMediaType> type;
    const HRESULT hr = reader->GetNativeMediaType(i, 0, type.put());
    if (hr == MF_E_INVALIDSTREAMNUMBER) break;
    if (FAILED(hr)) continue;
    GUID kind{};
    if (FAILED(type->GetMajorType(&kind))) continue;
    if (kind == MFMediaType_Video) {
      stream = i;
      major = kind;
      return true;
    }
    if (kind == MFMediaType_Audio && !audio) {
      audio = true;
      audioStream = i;
    }
    // A source that lists streams without end is not believed past a number no movie has.
    if (i >= 64) break;
  }
  if (!audio) return false;
  stream = audioStream;
  major = MFMediaType_Audio;
  return true;
}

// Asks the reader for decoded samples of the stream: a compressed stream gets the system's decoder, one already
// decoded (Wine's sources decode inside) keeps its own type.
bool AskForDecoded(const TTrialApi& api, IMFSourceReader* reader, DWORD stream, const GUID& major) {
  TComRef<IMFMediaType> native;
  if (FAILED(reader->GetNativeMediaType(stream, 0, native.put()))) return false;
  BOOL compressed = TRUE;
  if (SUCCEEDED(native->IsCompressedFormat(&compressed)) && !compressed) return true;
  static const GUID kVideo[] = {MFVideoFormat_NV12, MFVideoFormat_I420, MFVideoFormat_YUY2, MFVideoFormat_RGB32};
  static const GUID kAudio[] = {MFAudioFormat_PCM, MFAudioFormat_Float};
  const bool video = major == MFMediaType_Video;
  const GUID* subtypes = video ? kVideo : kAudio;
  const std::size_t count = video ? std::size(kVideo) : std::size(kAudio);
  for (std::size_t i = 0; i < count; ++i) {
    TComRef<IMFMediaType> wanted;
    if (FAILED(api.CreateMediaType(wanted.put())) || FAILED(wanted->SetGUID(MF_MT_MAJOR_TYPE, major)) ||
        FAILED(wanted->SetGUID(MF_MT_SUBTYPE, subtypes[i]))) {
      return false;
    }
    if (SUCCEEDED(reader->SetCurrentMediaType(stream, nullptr, wanted.get()))) return true;
  }
  return false;
}

// Reads until the first sample comes; a stream that ends or fails first has no frame to show.
bool FirstSampleArrives(IMFSourceReader* reader, DWORD stream) {
  // Reads that bring no sample (a gap, a change of format) are passed over, up to a number no movie needs.
  for (int i = 0; i < 256; ++i) {
    DWORD actual = 0;
    DWORD flags = 0;
    LONGLONG time = 0;
    TComRef<IMFSample> sample;
    if (FAILED(reader->ReadSample(stream, 0, &actual, &flags, &time, sample.put()))) return false;
    if (sample) return true;
    if ((flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR)) != 0) return false;
  }
  return false;
}

#if defined(CINELLE_TEST_FAULTS)
// A test build's stand-in for a damaged file that brings the system's source down, or holds it for ever: the
// file whose name ends with what CINELLE_TEST_MF_CRASH (or CINELLE_TEST_MF_HANG) says does so once the source
// has it. Release builds have no such switch.
bool NameEndsWithVariable(const std::wstring& fileName, const wchar_t* variable) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH);
  return length > 0 && length < MAX_PATH && fileName.size() >= length &&
         fileName.compare(fileName.size() - length, length, value) == 0;
}

void TestFault(const std::wstring& fileName) {
  if (NameEndsWithVariable(fileName, L"CINELLE_TEST_MF_CRASH")) {
    RaiseException(static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION), EXCEPTION_NONCONTINUABLE, 0, nullptr);
  }
  if (NameEndsWithVariable(fileName, L"CINELLE_TEST_MF_HANG")) {
    for (;;) Sleep(INFINITE);
  }
}
#else
void TestFault(const std::wstring&) {}
#endif

bool TryInThisApartment(const TTrialApi& api, const std::wstring& fileName) {
  TComRef<IMFSourceResolver> resolver;
  if (FAILED(api.CreateSourceResolver(resolver.put()))) return false;
  MF_OBJECT_TYPE kind = MF_OBJECT_INVALID;
  TComRef<IUnknown> object;
  // As the saver's player resolves it: by its content, whatever its name's extension says.
  if (FAILED(resolver->CreateObjectFromURL(
          fileName.c_str(),
          MF_RESOLUTION_MEDIASOURCE | MF_RESOLUTION_CONTENT_DOES_NOT_HAVE_TO_MATCH_EXTENSION_OR_MIME_TYPE, nullptr,
          &kind, object.put()))) {
    return false;
  }
  TSourceGuard source;
  if (FAILED(object->QueryInterface(IID_PPV_ARGS(source.Source.put())))) return false;
  TestFault(fileName);
  TComRef<IMFSourceReader> reader;
  if (FAILED(api.CreateReader(source.Source.get(), nullptr, reader.put()))) return false;
  DWORD stream = 0;
  GUID major{};
  if (!ChooseStream(reader.get(), stream, major)) return false;
  if (FAILED(reader->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE)) ||
      FAILED(reader->SetStreamSelection(stream, TRUE))) {
    return false;
  }
  return AskForDecoded(api, reader.get(), stream, major) && FirstSampleArrives(reader.get(), stream);
}

}  // namespace

bool MediaFoundationOpens(const std::wstring& fileName) {
  const TTrialApi& api = Api();
  if (!api.Complete()) return false;
  bool opened = false;
  std::thread trial;
  try {
    trial = std::thread([&] {
      if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
      if (SUCCEEDED(api.Startup(MF_VERSION, MFSTARTUP_FULL))) {
        opened = TryInThisApartment(api, fileName);
        api.Shutdown();
      }
      CoUninitialize();
    });
  } catch (const std::system_error&) {
    // No thread to try it on: the file counts as one that does not open.
    return false;
  }
  trial.join();
  return opened;
}
