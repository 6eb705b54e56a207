/*
 * Opens a mixer device and copies its lines and controls into a tree of owned objects, then passes
 * the driver's change messages to the handlers that were set. Control starts in SetMixerId, which
 * closes the old device, opens the new one, fills in the capabilities and builds the destinations;
 * each destination builds its sources, and each line queries its own controls. The tree's
 * constructors read the handle and capabilities back from the mixer, so both must be in place
 * before the build starts.
 */
#include "mixer/audio_mixer.h"

#include <algorithm>
#include <iterator>

using namespace mixer_const;

// ---- TMixerControls ----

TMixerControls::TMixerControls(TMixerApi& api, THMixer handle, const TMixerLineA& line)
    : FBlock(std::make_unique<TMixerControlA[]>(line.cControls)) {
  TMixerLineControlsA query;
  query.cbStruct = sizeof(TMixerLineControlsA);
  query.dwLineID = line.dwLineID;
  query.cControls = line.cControls;
  query.cbmxctrl = sizeof(TMixerControlA);
  query.pamxctrl = FBlock.get();
  if (api.GetLineControls(handle, query, GetLineControlsAll) != NoError) return;
  for (std::uint32_t i = 0; i < line.cControls; ++i) FList.Add(&FBlock[i]);
}

// The list goes before the block its items point into.
TMixerControls::~TMixerControls() = default;

// ---- TMixerConnection, TMixerConnections ----

TMixerConnection::TMixerConnection(TAudioMixer* mixer, const TMixerLineA& line)
    : FMixer(mixer),
      FLineInfo(line),
      FControls(std::make_unique<TMixerControls>(mixer->Api(), mixer->MixerHandle(), FLineInfo)) {}

TMixerConnection::~TMixerConnection() = default;

TMixerConnections::TMixerConnections(TAudioMixer* mixer, const TMixerLineA& destination)
    : FMixer(mixer), FList([](void* item) { delete static_cast<TMixerConnection*>(item); }) {
  for (std::uint32_t s = 0; s < destination.cConnections; ++s) {
    TMixerLineA line;
    line.cbStruct = sizeof(TMixerLineA);
    line.dwDestination = destination.dwDestination;
    line.dwSource = s;
    // A failed query closes the gap in the list: if source 1 of 3 fails, positions 0 and 1 hold
    // sources 0 and 2, so dwSource has to come from LineInfo.
    if (FMixer->Api().GetLineInfo(FMixer->MixerHandle(), line, GetLineInfoSource) != NoError) continue;
    auto connection = std::make_unique<TMixerConnection>(FMixer, line);
    // The unique_ptr keeps ownership until Add has returned, so an exception from Add does not
    // leak the connection.
    FList.Add(connection.get());
    connection.release();
  }
}

TMixerConnections::~TMixerConnections() = default;

// ---- TMixerDestination, TMixerDestinations ----

TMixerDestination::TMixerDestination(TAudioMixer* mixer, const TMixerLineA& line) : FMixer(mixer), FLineInfo(line) {
  // Sources first, then the destination's own controls: the order the driver is asked in.
  FConnections = std::make_unique<TMixerConnections>(FMixer, FLineInfo);
  FControls = std::make_unique<TMixerControls>(FMixer->Api(), FMixer->MixerHandle(), FLineInfo);
}

TMixerDestination::~TMixerDestination() {
  // Controls are declared before connections, so default member destruction would free the
  // connections first; the explicit resets reverse that.
  FControls.reset();
  FConnections.reset();
}

TMixerDestinations::TMixerDestinations(TAudioMixer* mixer)
    : FList([](void* item) { delete static_cast<TMixerDestination*>(item); }) {
  for (std::uint32_t d = 0; d < mixer->MixerCaps().cDestinations; ++d) {
    TMixerLineA line;
    line.cbStruct = sizeof(TMixerLineA);
    line.dwDestination = d;
    if (mixer->Api().GetLineInfo(mixer->MixerHandle(), line, GetLineInfoDestination) != NoError) continue;
    auto destination = std::make_unique<TMixerDestination>(mixer, line);
    FList.Add(destination.get());
    destination.release();
  }
}

TMixerDestinations::~TMixerDestinations() = default;

// ---- TAudioMixer ----

TAudioMixer::TAudioMixer() : TAudioMixer(SystemMixerApi(), SystemCallbackWindows()) {}

TAudioMixer::TAudioMixer(TMixerApi& api, TCallbackWindowFactory& windows) : FApi(api) {
  // The window comes first because SetMixerId passes its handle to Open.
  FCallbackWindow = windows.Allocate(*this);
  FDeviceCount = FApi.GetNumDevs();
  FMixerId = -1;
  try {
    SetMixerId(0);
  } catch (...) {
    // The destructor will not run for a half-built component: give the device back before passing it on.
    CloseMixer();
    throw;
  }
}

TAudioMixer::~TAudioMixer() {
  // The device is closed while the window it notifies still exists.
  CloseMixer();
  FCallbackWindow.reset();
}

void TAudioMixer::CloseMixer() {
  if (FMixerId >= 0) {
    FApi.Close(FMixerHandle);
    FMixerHandle = 0;
    FMixerId = -1;
  }
  FDestinations.reset();
}

void TAudioMixer::SetMixerId(std::int32_t N) {
  if (FDeviceCount == 0) return;
  // The sign is tested before the cast: -1 as unsigned would exceed the device count and select
  // the last device instead of closing.
  if (N >= 0 && static_cast<std::uint32_t>(N) >= FDeviceCount) N = static_cast<std::int32_t>(FDeviceCount - 1);
  CloseMixer();
  if (N < 0) return;

  THMixer handle = 0;
  // The constant needs its qualifier because the plain name finds the member function here.
  if (FApi.Open(handle, static_cast<std::uint32_t>(N), CallbackWindow(), 0, mixer_const::CallbackWindow) != NoError)
    return;
  // Set before the tree is built, so that CloseMixer can release the device if the build throws.
  FMixerHandle = handle;
  FMixerId = N;
  FApi.GetDevCaps(static_cast<std::uint32_t>(N), FMixerCaps);

  if (FMixerCaps.wMid == MMMicrosoft)
    FManufacturer = "Microsoft";
  else
    FManufacturer = std::to_string(FMixerCaps.wMid) + " = Unknown";
  FDriverVersion = static_cast<std::int32_t>(FMixerCaps.vDriverVersion);
  FProductId = FMixerCaps.wPid;
  const char* name = FMixerCaps.szPname;
  // The search is bounded by the array, so a name that fills it without a terminating zero is
  // still read correctly.
  FProductName.assign(name, std::find(name, name + std::size(FMixerCaps.szPname), '\0'));
  FNumberOfLine = static_cast<std::int32_t>(FMixerCaps.cDestinations);

  FDestinations = std::make_unique<TMixerDestinations>(this);
}

bool TAudioMixer::MixerMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
  const TMixerChange* handler = nullptr;
  if (msg == MMMixmLineChange)
    handler = &FOnLineChange;
  else if (msg == MMMixmControlChange)
    handler = &FOnControlChange;
  else
    return false;
  // A change message counts as answered even when no handler is set.
  if (*handler) (*handler)(this, static_cast<std::int32_t>(wParam), static_cast<std::int32_t>(lParam));
  result = 0;
  return true;
}
