#pragma once
// The multimedia mixer calls the audio mixer component is built on, with portable copies of the records they
// pass. winmm answers them on Windows (mixer_api_win.cpp); tests answer them from a scripted device.
//
// The records keep the field names and order of their Win32 counterparts so that the component reads like
// code written against the Windows mixer API; they are not layout-compatible with them (the winmm side copies
// field by field), and cbStruct holds the size of the portable record.

#include <cstdint>

// A mixer device handle (HMIXER); 0 is none.
using THMixer = std::uintptr_t;
// A window handle (HWND) as the mixer calls carry it; 0 is none.
using TMixerWnd = std::uintptr_t;
// An MMRESULT: 0 is success.
using TMMResult = std::uint32_t;

struct TMixerCapsA {
  std::uint16_t wMid = 0;
  std::uint16_t wPid = 0;
  std::uint32_t vDriverVersion = 0;
  char szPname[32] = {};
  std::uint32_t fdwSupport = 0;
  std::uint32_t cDestinations = 0;
};

struct TMixerLineTarget {
  std::uint32_t dwType = 0;
  std::uint32_t dwDeviceID = 0;
  std::uint16_t wMid = 0;
  std::uint16_t wPid = 0;
  std::uint32_t vDriverVersion = 0;
  char szPname[32] = {};
};

struct TMixerLineA {
  std::uint32_t cbStruct = 0;
  std::uint32_t dwDestination = 0;
  std::uint32_t dwSource = 0;
  std::uint32_t dwLineID = 0;
  std::uint32_t fdwLine = 0;
  std::uintptr_t dwUser = 0;
  std::uint32_t dwComponentType = 0;
  std::uint32_t cChannels = 0;
  std::uint32_t cConnections = 0;
  std::uint32_t cControls = 0;
  char szShortName[16] = {};
  char szName[64] = {};
  TMixerLineTarget Target;
};

struct TMixerControlA {
  std::uint32_t cbStruct = 0;
  std::uint32_t dwControlID = 0;
  std::uint32_t dwControlType = 0;
  std::uint32_t fdwControl = 0;
  std::uint32_t cMultipleItems = 0;
  char szShortName[16] = {};
  char szName[64] = {};
  // The Bounds and Metrics unions, kept as their raw 32-bit words.
  std::uint32_t Bounds[6] = {};
  std::uint32_t Metrics[6] = {};
};

struct TMixerLineControlsA {
  std::uint32_t cbStruct = 0;
  std::uint32_t dwLineID = 0;
  // One union in Win32: the identifier for MIXER_GETLINECONTROLSF_ONEBYID, the type for ..._ONEBYTYPE.
  std::uint32_t dwControlID = 0;
  std::uint32_t dwControlType = 0;
  std::uint32_t cControls = 0;
  std::uint32_t cbmxctrl = 0;
  TMixerControlA* pamxctrl = nullptr;
};

struct TMixerControlDetails {
  std::uint32_t cbStruct = 0;
  std::uint32_t dwControlID = 0;
  std::uint32_t cChannels = 0;
  std::uint32_t cMultipleItems = 0;
  std::uint32_t cbDetails = 0;
  void* paDetails = nullptr;
};

// The values of the Windows mixer API that the component passes or compares (mmsystem.h).
namespace mixer_const {
inline constexpr TMMResult NoError = 0;          // MMSYSERR_NOERROR
inline constexpr TMMResult Error = 1;            // MMSYSERR_ERROR
inline constexpr TMMResult BadDeviceId = 2;      // MMSYSERR_BADDEVICEID
inline constexpr TMMResult InvalHandle = 5;      // MMSYSERR_INVALHANDLE
inline constexpr TMMResult NoMem = 7;            // MMSYSERR_NOMEM
inline constexpr TMMResult InvalParam = 11;      // MMSYSERR_INVALPARAM
inline constexpr TMMResult InvalLine = 1024;     // MIXERR_INVALLINE
inline constexpr TMMResult InvalControl = 1025;  // MIXERR_INVALCONTROL

inline constexpr std::uint32_t CallbackWindow = 0x10000;      // CALLBACK_WINDOW
inline constexpr std::uint32_t GetLineInfoDestination = 0;    // MIXER_GETLINEINFOF_DESTINATION
inline constexpr std::uint32_t GetLineInfoSource = 1;         // MIXER_GETLINEINFOF_SOURCE
inline constexpr std::uint32_t GetLineControlsAll = 0;        // MIXER_GETLINECONTROLSF_ALL
inline constexpr std::uint32_t GetLineControlsOneByType = 2;  // MIXER_GETLINECONTROLSF_ONEBYTYPE
inline constexpr std::uint32_t GetControlDetailsValue = 0;    // MIXER_GETCONTROLDETAILSF_VALUE
inline constexpr std::uint32_t SetControlDetailsValue = 0;    // MIXER_SETCONTROLDETAILSF_VALUE

inline constexpr std::uint32_t ControlTypeMute = 0x20010002;   // MIXERCONTROL_CONTROLTYPE_MUTE
inline constexpr std::uint32_t ControlTypeMixer = 0x71010001;  // MIXERCONTROL_CONTROLTYPE_MIXER
inline constexpr std::uint32_t ControlTypeMux = 0x70010001;    // MIXERCONTROL_CONTROLTYPE_MUX
inline constexpr std::uint32_t ControlUniform = 1;             // MIXERCONTROL_CONTROLF_UNIFORM
inline constexpr std::uint32_t ControlMultiple = 2;            // MIXERCONTROL_CONTROLF_MULTIPLE

inline constexpr std::uint16_t MMMicrosoft = 1;              // MM_MICROSOFT
inline constexpr std::uint32_t MMMixmLineChange = 0x3D0;     // MM_MIXM_LINE_CHANGE
inline constexpr std::uint32_t MMMixmControlChange = 0x3D1;  // MM_MIXM_CONTROL_CHANGE
}  // namespace mixer_const

// The mixer calls, one method each, in the shape of their Win32 functions. Every call that takes a device
// takes the open handle. None of them throws in the real implementation.
class TMixerApi {
 public:
  virtual ~TMixerApi() = default;
  virtual std::uint32_t GetNumDevs() = 0;                                             // mixerGetNumDevs
  virtual TMMResult Open(THMixer& handle, std::uint32_t mixerId, TMixerWnd callback,  // mixerOpen
                         std::uintptr_t instance, std::uint32_t flags) = 0;
  virtual TMMResult GetDevCaps(std::uint32_t mixerId, TMixerCapsA& caps) = 0;                 // mixerGetDevCapsA
  virtual TMMResult GetLineInfo(THMixer handle, TMixerLineA& line, std::uint32_t flags) = 0;  // mixerGetLineInfoA
  virtual TMMResult GetLineControls(THMixer handle, TMixerLineControlsA& controls,            // mixerGetLineControlsA
                                    std::uint32_t flags) = 0;
  virtual TMMResult GetControlDetails(THMixer handle, TMixerControlDetails& details,  // mixerGetControlDetailsA
                                      std::uint32_t flags) = 0;
  virtual TMMResult SetControlDetails(THMixer handle, TMixerControlDetails& details,  // mixerSetControlDetails
                                      std::uint32_t flags) = 0;
  virtual TMMResult Close(THMixer handle) = 0;  // mixerClose
};

// winmm on Windows; natively a system without mixer devices.
TMixerApi& SystemMixerApi();
