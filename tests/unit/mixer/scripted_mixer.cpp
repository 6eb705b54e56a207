/*
 * Stands in for the system mixer API and for callback windows with devices, lines and controls
 * held in memory. Tests build the device tree with the Add methods; the component then opens a
 * device and queries it through the same calls it would make to the real API. The API calls are
 * logged as text, check their arguments, and honour the failure flags set on the scripted objects.
 * Handles become valid through Open and lose their validity in Close, and the query methods
 * resolve them by DeviceOf. The window part passes messages to the target registered last.
 */
#include "scripted_mixer.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace mixer_const;

namespace {

// A handle is this base plus the device number, so device 0 gets 0xA000 and no open device has the
// handle 0 that Open leaves behind on failure.
constexpr THMixer kHandleBase = 0xA000;

// Fills the whole array with zeros and copies at most N - 1 characters, so the text is always
// terminated. With N = 4, "Wave" would be stored as "Wav".
template <std::size_t N>
void SetText(char (&to)[N], const std::string& text) {
  std::memset(to, 0, N);
  std::memcpy(to, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

TScriptedDevice& TScriptedMixer::AddDevice(const std::string& name, std::uint16_t wMid) {
  TScriptedDevice& device = Devices.emplace_back();
  device.Caps.wMid = wMid;
  // The new device is already counted here, so the first one gets 101 and the second 102.
  device.Caps.wPid = static_cast<std::uint16_t>(100 + Devices.size());
  device.Caps.vDriverVersion = 0x0501;
  SetText(device.Caps.szPname, name);
  return device;
}

TScriptedDestination& TScriptedMixer::AddDestination(TScriptedDevice& device, const std::string& name,
                                                     std::uint32_t channels) {
  TScriptedDestination& destination = device.Destinations.emplace_back();
  TMixerLineA& rec = destination.Line.Rec;
  // The old count becomes the index of the new destination and the count goes up with it, so
  // cDestinations matches the number of destinations added.
  rec.dwDestination = device.Caps.cDestinations++;
  // Destinations and sources draw from one counter, which keeps line IDs distinct across the whole
  // mixer; FindLine relies on that.
  rec.dwLineID = FNextLineId++;
  rec.cChannels = channels;
  SetText(rec.szName, name);
  SetText(rec.szShortName, name);
  return destination;
}

// The device parameter is unnamed because the source hangs on the destination alone. The old
// connection count becomes the source index, as with destinations.
TScriptedLine& TScriptedMixer::AddSource(TScriptedDevice&, TScriptedDestination& destination, const std::string& name,
                                         std::uint32_t channels) {
  TScriptedLine& source = destination.Sources.emplace_back();
  TMixerLineA& rec = source.Rec;
  rec.dwDestination = destination.Line.Rec.dwDestination;
  rec.dwSource = destination.Line.Rec.cConnections++;
  rec.dwLineID = FNextLineId++;
  rec.cChannels = channels;
  SetText(rec.szName, name);
  SetText(rec.szShortName, name);
  return source;
}

// Adds a control with its starting values. Those are not checked against channels and items: a
// read fills missing values with 0 and a write replaces the whole vector.
TScriptedControl& TScriptedMixer::AddControl(TScriptedLine& line, std::uint32_t type, std::vector<std::uint32_t> values,
                                             std::uint32_t flags, std::uint32_t items) {
  TScriptedControl& control = line.Controls.emplace_back();
  control.Rec.cbStruct = sizeof(TMixerControlA);
  control.Rec.dwControlID = FNextControlId++;
  control.Rec.dwControlType = type;
  control.Rec.fdwControl = flags;
  control.Rec.cMultipleItems = items;
  control.Values = std::move(values);
  // Keeps the count in the line record equal to the number of controls. GetLineControls demands
  // exactly that number from a caller asking for all controls.
  ++line.Rec.cControls;
  return control;
}

TScriptedControl& TScriptedMixer::AddMute(TScriptedLine& line, std::uint32_t value) {
  return AddControl(line, ControlTypeMute, {value}, ControlUniform);
}

// Returns the matching log entries in call order. Searching backwards from position 0 can only
// match at the very start, so text later in an entry does not count.
std::vector<std::string> TScriptedMixer::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : Calls)
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  return found;
}

// Returns null for a handle that was not opened or has been closed, which the callers turn into
// InvalHandle.
TScriptedDevice* TScriptedMixer::DeviceOf(THMixer handle) {
  if (handle < kHandleBase) return nullptr;
  const std::size_t id = handle - kHandleBase;
  if (id >= FOpen.size() || !FOpen[id]) return nullptr;
  return &Devices[id];
}

TScriptedLine* TScriptedMixer::FindLine(TScriptedDevice& device, std::uint32_t lineId) {
  for (TScriptedDestination& destination : device.Destinations) {
    if (destination.Line.Rec.dwLineID == lineId) return &destination.Line;
    for (TScriptedLine& source : destination.Sources)
      if (source.Rec.dwLineID == lineId) return &source;
  }
  return nullptr;
}

std::uint32_t TScriptedMixer::GetNumDevs() {
  Calls.push_back("GetNumDevs");
  return static_cast<std::uint32_t>(Devices.size());
}

TMMResult TScriptedMixer::Open(THMixer& handle, std::uint32_t mixerId, TMixerWnd callback, std::uintptr_t,
                               std::uint32_t flags) {
  Calls.push_back("Open " + std::to_string(mixerId));
  // Cleared before any check, so each failing path leaves 0 in the caller's handle.
  handle = 0;
  if (mixerId >= Devices.size()) return BadDeviceId;
  if (Devices[mixerId].FailOpen) return Error;
  // Devices may have been added since the last Open; growing the flags keeps those already set.
  FOpen.resize(Devices.size());
  // One handle per device is enough here: the component never opens a device twice at once.
  if (FOpen[mixerId]) return Error;
  FOpen[mixerId] = true;
  ++OpenHandles;
  LastCallback = callback;
  LastOpenFlags = flags;
  handle = kHandleBase + mixerId;
  return NoError;
}

// Works by device number and needs no open handle, so capabilities can be read before Open.
TMMResult TScriptedMixer::GetDevCaps(std::uint32_t mixerId, TMixerCapsA& caps) {
  Calls.push_back("GetDevCaps " + std::to_string(mixerId));
  if (mixerId >= Devices.size()) return BadDeviceId;
  if (Devices[mixerId].FailCaps) return Error;
  caps = Devices[mixerId].Caps;
  return NoError;
}

// The caller selects a line by filling in dwDestination, and dwSource for a source, then gets the
// whole record back in the same structure. The log entry is made before validation, so refused
// requests show up as well.
TMMResult TScriptedMixer::GetLineInfo(THMixer handle, TMixerLineA& line, std::uint32_t flags) {
  const bool bySource = flags == GetLineInfoSource;
  Calls.push_back(bySource
                      ? "GetLineInfo source " + std::to_string(line.dwDestination) + "." + std::to_string(line.dwSource)
                      : "GetLineInfo destination " + std::to_string(line.dwDestination));
  TScriptedDevice* device = DeviceOf(handle);
  if (device == nullptr) return InvalHandle;
  if (line.cbStruct != sizeof(TMixerLineA) || (flags != GetLineInfoDestination && !bySource)) return InvalParam;
  if (line.dwDestination >= device->Destinations.size()) return InvalLine;
  TScriptedDestination& destination = device->Destinations[line.dwDestination];
  TScriptedLine* found = &destination.Line;
  if (bySource) {
    if (line.dwSource >= destination.Sources.size()) return InvalLine;
    found = &destination.Sources[line.dwSource];
  }
  if (found->FailInfo) return Error;
  // The record replaces the whole structure, and the Add methods do not fill in its size field, so
  // the caller's checked size is saved and put back.
  const std::uint32_t cbStruct = line.cbStruct;
  line = found->Rec;
  line.cbStruct = cbStruct;
  return NoError;
}

// Copies control records into the caller's buffer, in one of two ways: the first control of a
// given type, or all controls of the line. Each has its own failure flag, so a test can break one
// and leave the other working.
TMMResult TScriptedMixer::GetLineControls(THMixer handle, TMixerLineControlsA& controls, std::uint32_t flags) {
  const bool oneByType = flags == GetLineControlsOneByType;
  Calls.push_back(std::string(oneByType ? "GetLineControls type " : "GetLineControls all ") +
                  std::to_string(controls.dwLineID));
  TScriptedDevice* device = DeviceOf(handle);
  if (device == nullptr) return InvalHandle;
  if (controls.cbStruct != sizeof(TMixerLineControlsA) || controls.cbmxctrl != sizeof(TMixerControlA) ||
      controls.pamxctrl == nullptr || (flags != GetLineControlsAll && !oneByType))
    return InvalParam;
  TScriptedLine* line = FindLine(*device, controls.dwLineID);
  if (line == nullptr) return InvalLine;
  if (oneByType) {
    // The buffer must be announced as holding exactly one record, since only one is written.
    if (controls.cControls != 1) return InvalParam;
    if (line->FailOneByType) return Error;
    for (const TScriptedControl& control : line->Controls) {
      if (control.Rec.dwControlType == controls.dwControlType) {
        controls.pamxctrl[0] = control.Rec;
        return NoError;
      }
    }
    return InvalControl;
  }
  // The announced count must match exactly: a line with a mute and a volume control needs 2. A
  // line without controls cannot be queried this way, because 0 is refused.
  if (controls.cControls == 0 || controls.cControls != line->Controls.size()) return InvalParam;
  if (line->FailControls) return Error;
  for (std::size_t i = 0; i < line->Controls.size(); ++i) controls.pamxctrl[i] = line->Controls[i].Rec;
  return NoError;
}

// Shared by reading and writing. Checks the request and finds the control by ID among the
// destinations and their sources; control stays null unless the result is NoError.
TMMResult TScriptedMixer::CheckDetails(TScriptedDevice& device, const TMixerControlDetails& details,
                                       TScriptedControl*& control) {
  control = nullptr;
  if (details.cbStruct != sizeof(TMixerControlDetails) || details.cbDetails != sizeof(std::uint32_t) ||
      details.paDetails == nullptr || details.cChannels == 0)
    return InvalParam;
  for (TScriptedDestination& destination : device.Destinations) {
    std::vector<TScriptedLine*> lines{&destination.Line};
    for (TScriptedLine& source : destination.Sources) lines.push_back(&source);
    for (TScriptedLine* line : lines) {
      for (TScriptedControl& c : line->Controls) {
        if (c.Rec.dwControlID != details.dwControlID) continue;
        // What a driver refuses: more channels than the line has, or an item count that is not the control's.
        if (details.cChannels > std::max<std::uint32_t>(line->Rec.cChannels, 1)) return InvalParam;
        const bool multiple = (c.Rec.fdwControl & ControlMultiple) != 0;
        // A list of three items must be asked for with 3, a plain switch with 0.
        if (details.cMultipleItems != (multiple ? c.Rec.cMultipleItems : 0)) return InvalParam;
        control = &c;
        return NoError;
      }
    }
  }
  return InvalControl;
}

TMMResult TScriptedMixer::GetControlDetails(THMixer handle, TMixerControlDetails& details, std::uint32_t) {
  Calls.push_back("GetControlDetails " + std::to_string(details.dwControlID) + " ch" +
                  std::to_string(details.cChannels) + " items" + std::to_string(details.cMultipleItems));
  // Thrown after logging, so the attempted read remains visible in the log.
  if (ThrowOnGetDetails) throw std::bad_alloc();
  TScriptedDevice* device = DeviceOf(handle);
  if (device == nullptr) return InvalHandle;
  TScriptedControl* control = nullptr;
  if (const TMMResult result = CheckDetails(*device, details, control); result != NoError) return result;
  if (control->FailGet) return Error;
  // An item count of 0 still means one value per channel: a switch read for one channel gives 1, a
  // list of two items read for two channels gives 4.
  const std::size_t count = std::size_t{details.cChannels} * std::max<std::uint32_t>(details.cMultipleItems, 1);
  auto* out = static_cast<std::uint32_t*>(details.paDetails);
  // Values the script does not hold are delivered as 0, so the caller's buffer is filled
  // completely.
  for (std::size_t i = 0; i < count; ++i) out[i] = i < control->Values.size() ? control->Values[i] : 0;
  return NoError;
}

// Unlike the other calls, this one is logged at the end, because a successful write also records
// its values. A refused write appears without the equals sign and leaves the stored values alone.
TMMResult TScriptedMixer::SetControlDetails(THMixer handle, TMixerControlDetails& details, std::uint32_t) {
  std::string call = "SetControlDetails " + std::to_string(details.dwControlID) + " ch" +
                     std::to_string(details.cChannels) + " items" + std::to_string(details.cMultipleItems);
  TScriptedDevice* device = DeviceOf(handle);
  TScriptedControl* control = nullptr;
  TMMResult result = device == nullptr ? InvalHandle : CheckDetails(*device, details, control);
  // The control is non-null only after a successful check, so the result has to be tested first.
  if (result == NoError && control->FailSet) result = Error;
  if (result == NoError) {
    const std::size_t count = std::size_t{details.cChannels} * std::max<std::uint32_t>(details.cMultipleItems, 1);
    const auto* in = static_cast<const std::uint32_t*>(details.paDetails);
    // Replaces all stored values, so their number afterwards follows the request, not the script.
    control->Values.assign(in, in + count);
    call += " =";
    for (std::uint32_t v : control->Values) call += " " + std::to_string(v);
  }
  Calls.push_back(call);
  return result;
}

// Clearing the flag makes the handle invalid and lets the device be opened again. OpenHandles
// drops only for a handle that was open, so closing twice does not count twice.
TMMResult TScriptedMixer::Close(THMixer handle) {
  Calls.push_back("Close " + std::to_string(handle - kHandleBase));
  if (DeviceOf(handle) == nullptr) return InvalHandle;
  FOpen[handle - kHandleBase] = false;
  --OpenHandles;
  return NoError;
}

// ---- TScriptedWindows ----

class TScriptedWindow final : public TCallbackWindow {
 public:
  explicit TScriptedWindow(TScriptedWindows& owner) : FOwner(owner) { ++FOwner.Live; }
  // Clears the target along with the window, so a message sent later gets the default answer
  // instead of reaching an object that may be gone.
  ~TScriptedWindow() override {
    --FOwner.Live;
    FOwner.FTarget = nullptr;
  }
  // A copy would lower Live on destruction without having raised it.
  TScriptedWindow(const TScriptedWindow&) = delete;
  TScriptedWindow& operator=(const TScriptedWindow&) = delete;
  TMixerWnd Handle() const override { return TScriptedWindows::Handle; }

 private:
  TScriptedWindows& FOwner;
};

// Only one target is remembered: a second window takes over the messages. The window refers back
// to this object, which must therefore outlive it.
std::unique_ptr<TCallbackWindow> TScriptedWindows::Allocate(TMixerMessageTarget& target) {
  FTarget = &target;
  return std::make_unique<TScriptedWindow>(*this);
}

// The target's result counts only if it reports the message as handled. Otherwise, or with no
// window, the call is counted and DefaultAnswer is returned.
std::intptr_t TScriptedWindows::Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  std::intptr_t result = 0;
  if (FTarget != nullptr && FTarget->MixerMessage(msg, wParam, lParam, result)) return result;
  ++DefaultCalls;
  return DefaultAnswer;
}
