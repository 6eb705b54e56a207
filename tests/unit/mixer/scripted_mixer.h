#pragma once
// An in-memory mixer for tests: devices, destination lines, source lines, controls and their values are set
// up by the test, any single call can be made to fail, and every call is logged. It checks what a driver
// checks (record sizes, handles, control counts, channel and item counts) so a component that passes a wrong
// record gets the driver's refusal, as it would from winmm.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "mixer/callback_window.h"
#include "mixer/mixer_api.h"

struct TScriptedControl {
  TMixerControlA Rec;
  // Channel-major, as the driver lays them out: channel 0's items, then channel 1's ...
  std::vector<std::uint32_t> Values;
  bool FailGet = false;  // mixerGetControlDetailsA
  bool FailSet = false;  // mixerSetControlDetails
};

struct TScriptedLine {
  TMixerLineA Rec;
  std::deque<TScriptedControl> Controls;
  bool FailInfo = false;       // mixerGetLineInfoA for this line
  bool FailControls = false;   // mixerGetLineControlsA, MIXER_GETLINECONTROLSF_ALL
  bool FailOneByType = false;  // mixerGetLineControlsA, MIXER_GETLINECONTROLSF_ONEBYTYPE
};

struct TScriptedDestination {
  TScriptedLine Line;
  std::deque<TScriptedLine> Sources;
};

struct TScriptedDevice {
  TMixerCapsA Caps;
  std::deque<TScriptedDestination> Destinations;
  bool FailOpen = false;
  bool FailCaps = false;
};

class TScriptedMixer final : public TMixerApi {
 public:
  // Building the device. Counts (cDestinations, cConnections, cControls) follow what is added; a test may
  // change them afterwards. Line and control identifiers are unique in the mixer.
  TScriptedDevice& AddDevice(const std::string& name = "Scripted Mixer", std::uint16_t wMid = 1);
  TScriptedDestination& AddDestination(TScriptedDevice& device, const std::string& name, std::uint32_t channels = 2);
  TScriptedLine& AddSource(TScriptedDevice& device, TScriptedDestination& destination, const std::string& name,
                           std::uint32_t channels = 2);
  TScriptedControl& AddControl(TScriptedLine& line, std::uint32_t type, std::vector<std::uint32_t> values = {0},
                               std::uint32_t flags = 0, std::uint32_t items = 0);
  TScriptedControl& AddMute(TScriptedLine& line, std::uint32_t value = 0);

  std::deque<TScriptedDevice> Devices;
  std::vector<std::string> Calls;  // one line per call, e.g. "GetControlDetails 4097 ch1 items0"
  std::int32_t OpenHandles = 0;
  TMixerWnd LastCallback = 0;
  std::uint32_t LastOpenFlags = 0;
  bool ThrowOnGetDetails = false;  // stands for a failed allocation inside a call

  std::uint32_t GetNumDevs() override;
  TMMResult Open(THMixer& handle, std::uint32_t mixerId, TMixerWnd callback, std::uintptr_t instance,
                 std::uint32_t flags) override;
  TMMResult GetDevCaps(std::uint32_t mixerId, TMixerCapsA& caps) override;
  TMMResult GetLineInfo(THMixer handle, TMixerLineA& line, std::uint32_t flags) override;
  TMMResult GetLineControls(THMixer handle, TMixerLineControlsA& controls, std::uint32_t flags) override;
  TMMResult GetControlDetails(THMixer handle, TMixerControlDetails& details, std::uint32_t flags) override;
  TMMResult SetControlDetails(THMixer handle, TMixerControlDetails& details, std::uint32_t flags) override;
  TMMResult Close(THMixer handle) override;

  // Calls whose log line starts with prefix.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

 private:
  TScriptedDevice* DeviceOf(THMixer handle);
  TScriptedLine* FindLine(TScriptedDevice& device, std::uint32_t lineId);
  TMMResult CheckDetails(TScriptedDevice& device, const TMixerControlDetails& details, TScriptedControl*& control);

  std::uint32_t FNextLineId = 0x100;
  std::uint32_t FNextControlId = 0x1000;
  std::vector<bool> FOpen;  // per device
};

// Callback windows that exist only in the test: a message is answered by the component, or by a stand-in for
// the default window procedure that counts what reached it.
class TScriptedWindows final : public TCallbackWindowFactory {
 public:
  static constexpr TMixerWnd Handle = 0xCA11;
  static constexpr std::intptr_t DefaultAnswer = 0x0DEF;

  std::unique_ptr<TCallbackWindow> Allocate(TMixerMessageTarget& target) override;
  std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

  std::int32_t Live = 0;
  std::int32_t DefaultCalls = 0;

 private:
  friend class TScriptedWindow;
  TMixerMessageTarget* FTarget = nullptr;
};
