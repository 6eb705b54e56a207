// The mixer calls answered by winmm.

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstring>
#include <vector>

#include "mixer/mixer_api.h"

// The records as the x86 build passes them; x64 records that hold pointers are larger.
static_assert(sizeof(MIXERCAPSA) == 48);
// This record holds no pointer, so its size is the same on x86 and x64 and can be checked outside
// the architecture test.
static_assert(sizeof(MIXERCONTROLA) == 148);
#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(MIXERLINEA) == 168);
static_assert(sizeof(MIXERLINECONTROLSA) == 24);
static_assert(sizeof(MIXERCONTROLDETAILS) == 24);
#endif
// CopyControl copies both unions as raw bytes using the portable size, so a difference in size
// would cut them short or read past them.
static_assert(sizeof(TMixerControlA::Bounds) == sizeof(MIXERCONTROLA::Bounds));
static_assert(sizeof(TMixerControlA::Metrics) == sizeof(MIXERCONTROLA::Metrics));

namespace {

// Every device call passes the open handle; saying so keeps winmm from reading it as a device index.
HMIXEROBJ ByHandle(THMixer handle) { return reinterpret_cast<HMIXEROBJ>(handle); }
constexpr DWORD HandleFlag = MIXER_OBJECTF_HMIXER;

// Both lengths are deduced from the arrays, so a field whose size differs stops the build; the
// whole buffer is copied, terminator included.
template <std::size_t N, std::size_t M>
void CopyText(char (&to)[N], const CHAR (&from)[M]) {
  static_assert(N == M);
  std::memcpy(to, from, N);
}

// Leaves the portable cbStruct as the caller set it, whereas CopyControl fills it in.
void CopyLine(const MIXERLINEA& from, TMixerLineA& to) {
  to.dwDestination = from.dwDestination;
  to.dwSource = from.dwSource;
  to.dwLineID = from.dwLineID;
  to.fdwLine = from.fdwLine;
  to.dwUser = from.dwUser;
  to.dwComponentType = from.dwComponentType;
  to.cChannels = from.cChannels;
  to.cConnections = from.cConnections;
  to.cControls = from.cControls;
  CopyText(to.szShortName, from.szShortName);
  CopyText(to.szName, from.szName);
  to.Target.dwType = from.Target.dwType;
  to.Target.dwDeviceID = from.Target.dwDeviceID;
  to.Target.wMid = from.Target.wMid;
  to.Target.wPid = from.Target.wPid;
  to.Target.vDriverVersion = from.Target.vDriverVersion;
  CopyText(to.Target.szPname, from.Target.szPname);
}

void CopyControl(const MIXERCONTROLA& from, TMixerControlA& to) {
  to.cbStruct = sizeof(TMixerControlA);
  to.dwControlID = from.dwControlID;
  to.dwControlType = from.dwControlType;
  to.fdwControl = from.fdwControl;
  to.cMultipleItems = from.cMultipleItems;
  CopyText(to.szShortName, from.szShortName);
  CopyText(to.szName, from.szName);
  std::memcpy(to.Bounds, &from.Bounds, sizeof to.Bounds);
  std::memcpy(to.Metrics, &from.Metrics, sizeof to.Metrics);
}

// Only the record is converted. paDetails is passed on as it is, so winmm reads and writes the
// caller's own value buffer, which must be large enough for channels times items of cbDetails
// bytes.
MIXERCONTROLDETAILS ToWin(const TMixerControlDetails& details) {
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwControlID = details.dwControlID;
  d.cChannels = details.cChannels;
  d.cMultipleItems = details.cMultipleItems;
  d.cbDetails = details.cbDetails;
  d.paDetails = details.paDetails;
  return d;
}

class TWinmmMixerApi final : public TMixerApi {
 public:
  std::uint32_t GetNumDevs() override { return mixerGetNumDevs(); }

  TMMResult Open(THMixer& handle, std::uint32_t mixerId, TMixerWnd callback, std::uintptr_t instance,
                 std::uint32_t flags) override {
    HMIXER opened = nullptr;
    const MMRESULT result = mixerOpen(&opened, mixerId, callback, instance, flags);
    // The handle is 0 after any failure, whatever winmm left in the local variable.
    handle = result == MMSYSERR_NOERROR ? reinterpret_cast<THMixer>(opened) : 0;
    return result;
  }

  TMMResult GetDevCaps(std::uint32_t mixerId, TMixerCapsA& caps) override {
    MIXERCAPSA c{};
    const MMRESULT result = mixerGetDevCapsA(mixerId, &c, sizeof c);
    // On failure the caller's record keeps its earlier contents.
    if (result != MMSYSERR_NOERROR) return result;
    caps.wMid = c.wMid;
    caps.wPid = c.wPid;
    caps.vDriverVersion = c.vDriverVersion;
    CopyText(caps.szPname, c.szPname);
    caps.fdwSupport = c.fdwSupport;
    caps.cDestinations = c.cDestinations;
    return result;
  }

  TMMResult GetLineInfo(THMixer handle, TMixerLineA& line, std::uint32_t flags) override {
    MIXERLINEA l{};
    l.cbStruct = sizeof l;
    // These fields are the possible search keys; the flags decide which of them winmm looks at, so
    // all are passed on.
    l.dwDestination = line.dwDestination;
    l.dwSource = line.dwSource;
    l.dwLineID = line.dwLineID;
    l.dwComponentType = line.dwComponentType;
    const MMRESULT result = mixerGetLineInfoA(ByHandle(handle), &l, flags | HandleFlag);
    if (result == MMSYSERR_NOERROR) CopyLine(l, line);
    return result;
  }

  TMMResult GetLineControls(THMixer handle, TMixerLineControlsA& controls, std::uint32_t flags) override {
    // winmm needs an array of its own record type, because the portable one has a different
    // layout; the results are converted one by one afterwards.
    std::vector<MIXERCONTROLA> block(controls.cControls);
    MIXERLINECONTROLSA q{};
    q.cbStruct = sizeof q;
    q.dwLineID = controls.dwLineID;
    // The identifier and the type share one union in the Win32 record, so only the one the flags
    // select is written; writing both would let the second replace the first. A query for all
    // controls needs neither.
    if ((flags & MIXER_GETLINECONTROLSF_QUERYMASK) == MIXER_GETLINECONTROLSF_ONEBYTYPE)
      q.dwControlType = controls.dwControlType;
    else if ((flags & MIXER_GETLINECONTROLSF_QUERYMASK) == MIXER_GETLINECONTROLSF_ONEBYID)
      q.dwControlID = controls.dwControlID;
    q.cControls = controls.cControls;
    q.cbmxctrl = sizeof(MIXERCONTROLA);
    q.pamxctrl = block.data();
    const MMRESULT result = mixerGetLineControlsA(ByHandle(handle), &q, flags | HandleFlag);
    if (result != MMSYSERR_NOERROR) return result;
    // A query by control identifier ignores the line on input and returns the line that owns the
    // control.
    controls.dwLineID = q.dwLineID;
    // The caller's array must have room for cControls records, since that many are written on
    // success; on failure it is not touched.
    for (std::size_t i = 0; i < block.size(); ++i) CopyControl(block[i], controls.pamxctrl[i]);
    return result;
  }

  TMMResult GetControlDetails(THMixer handle, TMixerControlDetails& details, std::uint32_t flags) override {
    MIXERCONTROLDETAILS d = ToWin(details);
    // The converted record is dropped after the call; the values come back through the shared
    // paDetails buffer.
    return mixerGetControlDetailsA(ByHandle(handle), &d, flags | HandleFlag);
  }

  TMMResult SetControlDetails(THMixer handle, TMixerControlDetails& details, std::uint32_t flags) override {
    MIXERCONTROLDETAILS d = ToWin(details);
    return mixerSetControlDetails(ByHandle(handle), &d, flags | HandleFlag);
  }

  // mixerClose takes the mixer handle itself and has no flags, so neither ByHandle nor HandleFlag
  // applies.
  TMMResult Close(THMixer handle) override { return mixerClose(reinterpret_cast<HMIXER>(handle)); }
};

}  // namespace

TMixerApi& SystemMixerApi() {
  static TWinmmMixerApi api;
  return api;
}
