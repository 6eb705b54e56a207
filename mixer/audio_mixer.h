#pragma once
// The audio mixer component: opens a mixer device, keeps a snapshot of its destination lines, their source
// lines (connections) and every line's controls, relays the driver's change notifications, and reads and sets
// the mute switch of one line.
//
// The tree is taken when a device opens and is not refreshed on change notifications; only writing MixerId
// rebuilds it. Objects handed out by Items stay owned by their list and die with the tree.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mixer/callback_window.h"
#include "mixer/mixer_api.h"
#include "mixer/pointer_list.h"

class TAudioMixer;

// The controls of one line: one block of records filled by the driver, and the list of them in its order.
class TMixerControls {
 public:
  // A line whose controls cannot be read (which includes a line without controls) gets an empty list.
  TMixerControls(TMixerApi& api, THMixer handle, const TMixerLineA& line);
  ~TMixerControls();
  TMixerControls(const TMixerControls&) = delete;
  TMixerControls& operator=(const TMixerControls&) = delete;

  std::int32_t Count() const { return FList.Count(); }
  // Throws EListError for a position outside the list.
  TMixerControlA* Items(std::int32_t index) const { return static_cast<TMixerControlA*>(FList.Items(index)); }

 private:
  std::unique_ptr<TMixerControlA[]> FBlock;
  TPointerList FList;
};

// One source line of a destination.
class TMixerConnection {
 public:
  TMixerConnection(TAudioMixer* mixer, const TMixerLineA& line);
  ~TMixerConnection();
  TMixerConnection(const TMixerConnection&) = delete;
  TMixerConnection& operator=(const TMixerConnection&) = delete;

  TAudioMixer* Mixer() const { return FMixer; }
  const TMixerLineA& LineInfo() const { return FLineInfo; }
  TMixerControls* Controls() const { return FControls.get(); }

 private:
  TAudioMixer* FMixer;
  TMixerLineA FLineInfo;
  std::unique_ptr<TMixerControls> FControls;
};

// The source lines of one destination; a source whose line query fails is left out.
class TMixerConnections {
 public:
  TMixerConnections(TAudioMixer* mixer, const TMixerLineA& destination);
  ~TMixerConnections();
  TMixerConnections(const TMixerConnections&) = delete;
  TMixerConnections& operator=(const TMixerConnections&) = delete;

  std::int32_t Count() const { return FList.Count(); }
  TMixerConnection* Items(std::int32_t index) const { return static_cast<TMixerConnection*>(FList.Items(index)); }

 private:
  TAudioMixer* FMixer;
  TPointerList FList;
};

// One destination line.
class TMixerDestination {
 public:
  TMixerDestination(TAudioMixer* mixer, const TMixerLineA& line);
  ~TMixerDestination();
  TMixerDestination(const TMixerDestination&) = delete;
  TMixerDestination& operator=(const TMixerDestination&) = delete;

  TAudioMixer* Mixer() const { return FMixer; }
  const TMixerLineA& LineInfo() const { return FLineInfo; }
  TMixerControls* Controls() const { return FControls.get(); }
  TMixerConnections* Connections() const { return FConnections.get(); }

 private:
  TAudioMixer* FMixer;
  TMixerLineA FLineInfo;
  std::unique_ptr<TMixerControls> FControls;
  std::unique_ptr<TMixerConnections> FConnections;
};

// The destination lines of the open device; a destination whose line query fails is left out, so a position
// in this list need not equal the line's dwDestination.
class TMixerDestinations {
 public:
  explicit TMixerDestinations(TAudioMixer* mixer);
  ~TMixerDestinations();
  TMixerDestinations(const TMixerDestinations&) = delete;
  TMixerDestinations& operator=(const TMixerDestinations&) = delete;

  std::int32_t Count() const { return FList.Count(); }
  TMixerDestination* Items(std::int32_t index) const { return static_cast<TMixerDestination*>(FList.Items(index)); }

 private:
  TPointerList FList;
};

// A change notification: the mixer handle it carries, and the line or control identifier.
using TMixerChange = std::function<void(TAudioMixer* Sender, std::int32_t MixerH, std::int32_t ID)>;

class TAudioMixer final : private TMixerMessageTarget {
 public:
  // Opens device 0 through winmm, with notifications sent to a hidden window of this thread.
  TAudioMixer();
  // The same over any implementation of the mixer calls and of the callback window; both must outlive it.
  TAudioMixer(TMixerApi& api, TCallbackWindowFactory& windows);
  ~TAudioMixer();
  TAudioMixer(const TAudioMixer&) = delete;
  TAudioMixer& operator=(const TAudioMixer&) = delete;

  TMixerWnd CallbackWindow() const { return FCallbackWindow ? FCallbackWindow->Handle() : 0; }
  // None while no device is open.
  TMixerDestinations* Destinations() const { return FDestinations.get(); }
  // Counted once, at construction.
  std::uint32_t DeviceCount() const { return FDeviceCount; }
  THMixer MixerHandle() const { return FMixerHandle; }
  // The capabilities of the device opened last: a close or a failed open keeps them.
  const TMixerCapsA& MixerCaps() const { return FMixerCaps; }
  std::int32_t DriverVersion() const { return FDriverVersion; }
  std::uint16_t ProductId() const { return FProductId; }
  std::int32_t NumberOfLine() const { return FNumberOfLine; }
  const std::string& Manufacturer() const { return FManufacturer; }
  const std::string& ProductName() const { return FProductName; }

  // -1 while no device is open.
  std::int32_t MixerId() const { return FMixerId; }
  // Closes the open device, then opens device N (the last one when N is beyond it); a negative N leaves the
  // component closed. Writing the open device's index reopens it and rebuilds the tree. Does nothing at all
  // when there is no device.
  void SetMixerId(std::int32_t N);

  const TMixerChange& OnLineChange() const { return FOnLineChange; }
  void SetOnLineChange(TMixerChange handler) { FOnLineChange = std::move(handler); }
  const TMixerChange& OnControlChange() const { return FOnControlChange; }
  void SetOnControlChange(TMixerChange handler) { FOnControlChange = std::move(handler); }

  // The mute switch of destination line Destination (Connection -1) or of its source line at position
  // Connection. A source without a mute switch of its own is taken as muted when it is not selected in the
  // destination's first readable MIXER or MUX list. Every failure is a false result, never an exception;
  // GetLineMute leaves Mute false whenever it returns false.
  bool GetLineMute(std::int32_t Destination, std::int32_t Connection, bool& Mute) noexcept;
  bool SetLineMute(std::int32_t Destination, std::int32_t Connection, bool Mute) noexcept;

  // What the tree's objects read their records through.
  TMixerApi& Api() const { return FApi; }

 private:
  bool MixerMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;
  void CloseMixer();

  struct TChosenLine;
  bool ChooseLine(std::int32_t Destination, std::int32_t Connection, TChosenLine& chosen) const;
  bool FindMuteSwitch(const TMixerLineA& line, TMixerControlA& control);
  bool DoGetLineMute(std::int32_t Destination, std::int32_t Connection, bool& Mute);
  bool DoSetLineMute(std::int32_t Destination, std::int32_t Connection, bool Mute);

  TMixerApi& FApi;
  std::unique_ptr<TCallbackWindow> FCallbackWindow;
  std::unique_ptr<TMixerDestinations> FDestinations;
  std::uint32_t FDeviceCount = 0;
  THMixer FMixerHandle = 0;
  std::int32_t FMixerId = -1;
  TMixerCapsA FMixerCaps;
  std::int32_t FDriverVersion = 0;
  std::string FManufacturer;
  std::uint16_t FProductId = 0;
  std::int32_t FNumberOfLine = 0;
  std::string FProductName;
  TMixerChange FOnLineChange;
  TMixerChange FOnControlChange;
};
