#include <algorithm>
#include <exception>
#include <vector>

#include "mixer/audio_mixer.h"

using namespace mixer_const;

struct TAudioMixer::TChosenLine {
  TMixerDestination* Destination = nullptr;
  const TMixerLineA* Line = nullptr;
};

namespace {

// One 32-bit value for all channels together.
TMixerControlDetails SingleValue(std::uint32_t controlId, std::uint32_t* value) {
  TMixerControlDetails details;
  details.cbStruct = sizeof(TMixerControlDetails);
  details.dwControlID = controlId;
  details.cChannels = 1;
  details.cMultipleItems = 0;
  details.cbDetails = sizeof(std::uint32_t);
  details.paDetails = value;
  return details;
}

// Reads, in list order, each MIXER or MUX list among the destination's controls and hands it to visit, until
// visit returns true. A list whose read fails, or whose values do not reach the connection's position, is
// passed over: its values cannot say anything about that connection.
//
// The buffer is sized from the control (channels times items), so a list longer than any fixed array is read
// whole and a driver never writes past what was passed.
template <class TVisit>
bool ScanSelections(TMixerApi& api, THMixer handle, const TMixerDestination& destination, std::int32_t connection,
                    TVisit visit) {
  const TMixerControls& controls = *destination.Controls();
  for (std::int32_t i = 0; i < controls.Count(); ++i) {
    const TMixerControlA& control = *controls.Items(i);
    if (control.dwControlType != ControlTypeMixer && control.dwControlType != ControlTypeMux) continue;
    // Channels of the destination line, not of the connection: the list belongs to the destination.
    const std::uint32_t channels = (control.fdwControl & ControlUniform) ? 1 : destination.LineInfo().cChannels;
    const std::uint32_t items = (control.fdwControl & ControlMultiple) ? control.cMultipleItems : 0;
    const std::uint64_t count = std::uint64_t{channels} * std::max<std::uint32_t>(items, 1);

    std::vector<std::uint32_t> values(static_cast<std::size_t>(count));
    TMixerControlDetails details;
    details.cbStruct = sizeof(TMixerControlDetails);
    details.dwControlID = control.dwControlID;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(std::uint32_t);
    details.paDetails = values.data();
    if (api.GetControlDetails(handle, details, GetControlDetailsValue) != NoError) continue;
    if (static_cast<std::uint64_t>(connection) >= count) continue;
    if (visit(control, details, values)) return true;
  }
  return false;
}

}  // namespace

bool TAudioMixer::ChooseLine(std::int32_t Destination, std::int32_t Connection, TChosenLine& chosen) const {
  if (!FDestinations || Destination < 0 || Destination >= FDestinations->Count()) return false;
  chosen.Destination = FDestinations->Items(Destination);
  if (Connection == -1) {
    chosen.Line = &chosen.Destination->LineInfo();
    return true;
  }
  const TMixerConnections& connections = *chosen.Destination->Connections();
  if (Connection < 0 || Connection >= connections.Count()) return false;
  chosen.Line = &connections.Items(Connection)->LineInfo();
  return true;
}

bool TAudioMixer::FindMuteSwitch(const TMixerLineA& line, TMixerControlA& control) {
  TMixerLineControlsA query;
  query.cbStruct = sizeof(TMixerLineControlsA);
  query.dwLineID = line.dwLineID;
  query.dwControlType = ControlTypeMute;
  query.cControls = 1;
  query.cbmxctrl = sizeof(TMixerControlA);
  query.pamxctrl = &control;
  return FApi.GetLineControls(FMixerHandle, query, GetLineControlsOneByType) == NoError;
}

bool TAudioMixer::GetLineMute(std::int32_t Destination, std::int32_t Connection, bool& Mute) noexcept {
  Mute = false;
  try {
    if (DoGetLineMute(Destination, Connection, Mute)) return true;
  } catch (const std::exception&) {
    // The only failures left are allocations; the caller asked for a yes or no, not a report.
  }
  Mute = false;
  return false;
}

bool TAudioMixer::SetLineMute(std::int32_t Destination, std::int32_t Connection, bool Mute) noexcept {
  try {
    return DoSetLineMute(Destination, Connection, Mute);
  } catch (const std::exception&) {
    return false;
  }
}

bool TAudioMixer::DoGetLineMute(std::int32_t Destination, std::int32_t Connection, bool& Mute) {
  TChosenLine chosen;
  if (!ChooseLine(Destination, Connection, chosen)) return false;

  TMixerControlA muteSwitch;
  if (FindMuteSwitch(*chosen.Line, muteSwitch)) {
    std::uint32_t value = 0;
    TMixerControlDetails details = SingleValue(muteSwitch.dwControlID, &value);
    if (FApi.GetControlDetails(FMixerHandle, details, GetControlDetailsValue) != NoError) return false;
    Mute = value == 1;
    return true;
  }
  if (Connection == -1) return false;

  return ScanSelections(FApi, FMixerHandle, *chosen.Destination, Connection,
                        [&](const TMixerControlA&, TMixerControlDetails&, std::vector<std::uint32_t>& values) {
                          Mute = values[static_cast<std::size_t>(Connection)] != 0;
                          return true;
                        });
}

bool TAudioMixer::DoSetLineMute(std::int32_t Destination, std::int32_t Connection, bool Mute) {
  TChosenLine chosen;
  if (!ChooseLine(Destination, Connection, chosen)) return false;

  TMixerControlA muteSwitch;
  if (FindMuteSwitch(*chosen.Line, muteSwitch)) {
    std::uint32_t value = Mute ? 1 : 0;
    TMixerControlDetails details = SingleValue(muteSwitch.dwControlID, &value);
    return FApi.SetControlDetails(FMixerHandle, details, SetControlDetailsValue) == NoError;
  }
  if (Connection == -1) return false;

  return ScanSelections(
      FApi, FMixerHandle, *chosen.Destination, Connection,
      [&](const TMixerControlA& control, TMixerControlDetails& details, std::vector<std::uint32_t>& values) {
        if (control.dwControlType == ControlTypeMux) {
          const std::size_t own = std::min<std::size_t>(control.cMultipleItems, values.size());
          std::fill_n(values.begin(), own, 0u);
        }
        if (Mute) values[static_cast<std::size_t>(Connection)] = 1;
        return FApi.SetControlDetails(FMixerHandle, details, SetControlDetailsValue) == NoError;
      });
}
