/*
 * Drives TAudioMixer against a scripted mixer API and a scripted window, so that no sound hardware
 * is needed. A test first describes devices, lines and controls in the script, then constructs the
 * mixer, which counts the devices, opens device 0 and reads its whole tree of destinations,
 * sources and controls at once. Changes made to the script afterwards show what the mixer keeps as
 * a snapshot and what makes it read again. The script's call log proves the order of requests, and
 * its counters of open handles and live windows prove that resources are released.
 */
#include "mixer/audio_mixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "scripted_mixer.h"

namespace {

using namespace mixer_const;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::uint32_t kVolume = 0x50030001;  // MIXERCONTROL_CONTROLTYPE_VOLUME

// The returned string is a copy, so names gathered from a tree stay valid after the mixer rebuilds
// or drops it.
std::string NameOf(const TMixerLineA& line) { return line.szName; }

// Needs an open mixer: Destinations() is null while it is closed, and that is not checked here.
std::vector<std::string> DestinationNames(const TAudioMixer& m) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < m.Destinations()->Count(); ++i)
    names.push_back(NameOf(m.Destinations()->Items(i)->LineInfo()));
  return names;
}

std::vector<std::string> ConnectionNames(const TMixerDestination& d) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < d.Connections()->Count(); ++i)
    names.push_back(NameOf(d.Connections()->Items(i)->LineInfo()));
  return names;
}

// The ids come back in list order, so comparing them with ElementsAre checks the order of the
// controls as well as their presence.
std::vector<std::uint32_t> ControlIds(const TMixerControls& controls) {
  std::vector<std::uint32_t> ids;
  for (std::int32_t i = 0; i < controls.Count(); ++i) ids.push_back(controls.Items(i)->dwControlID);
  return ids;
}

// The mixer is built on references to the fixture's api and windows. Tests hold it in a local
// variable, so it is destroyed before them and can still close its device and window through them.
class AudioMixerTest : public testing::Test {
 protected:
  // Call this after the devices are scripted: the constructor already counts them, opens the first
  // and reads its lines.
  std::unique_ptr<TAudioMixer> Make() { return std::make_unique<TAudioMixer>(api, windows); }

  // Device 0: "Speakers" with two sources, "Recording" with none.
  TScriptedDevice& TypicalDevice() {
    TScriptedDevice& device = api.AddDevice("Scripted Audio", 1);
    TScriptedDestination& speakers = api.AddDestination(device, "Speakers");
    api.AddMute(speakers.Line);
    api.AddControl(speakers.Line, kVolume);
    api.AddMute(api.AddSource(device, speakers, "Wave"));
    api.AddSource(device, speakers, "CD");
    api.AddControl(api.AddDestination(device, "Recording").Line, ControlTypeMux, {1}, ControlUniform | ControlMultiple,
                   1);
    return device;
  }

  TScriptedMixer api;
  TScriptedWindows windows;
};

// With a count of zero the constructor stops after GetNumDevs, yet it still creates its callback
// window. The texts and numbers read as empty or zero, and the destination list is null rather
// than empty.
TEST_F(AudioMixerTest, WithoutDeviceStaysClosed) {
  auto m = Make();
  EXPECT_EQ(m->MixerId(), -1);
  EXPECT_EQ(m->Destinations(), nullptr);
  EXPECT_EQ(m->DeviceCount(), 0u);
  EXPECT_EQ(m->Manufacturer(), "");
  EXPECT_EQ(m->ProductName(), "");
  EXPECT_EQ(m->DriverVersion(), 0);
  EXPECT_EQ(m->ProductId(), 0);
  EXPECT_EQ(m->NumberOfLine(), 0);
  EXPECT_EQ(m->CallbackWindow(), TScriptedWindows::Handle);
  // Asking for device 0 makes no further API call, as the log below still holds only the count.
  m->SetMixerId(0);
  EXPECT_EQ(m->MixerId(), -1);
  EXPECT_THAT(api.Calls, ElementsAre("GetNumDevs"));
  m.reset();
  EXPECT_EQ(windows.Live, 0);
}

TEST_F(AudioMixerTest, OpensDeviceZeroAndTakesItsTree) {
  // This reference is read again after a second device is added, so the script has to keep earlier
  // devices valid when it grows.
  TScriptedDevice& device = TypicalDevice();
  api.AddDevice("Second");
  auto m = Make();

  EXPECT_EQ(m->MixerId(), 0);
  EXPECT_EQ(m->DeviceCount(), 2u);
  EXPECT_NE(m->MixerHandle(), 0u);
  EXPECT_EQ(api.LastCallback, TScriptedWindows::Handle);
  EXPECT_EQ(api.LastOpenFlags, 0x10000u);
  EXPECT_EQ(m->ProductName(), "Scripted Audio");
  EXPECT_EQ(m->NumberOfLine(), 2);

  ASSERT_NE(m->Destinations(), nullptr);
  EXPECT_THAT(DestinationNames(*m), ElementsAre("Speakers", "Recording"));
  const TMixerDestination& speakers = *m->Destinations()->Items(0);
  EXPECT_EQ(speakers.Mixer(), m.get());
  EXPECT_EQ(speakers.LineInfo().dwLineID, device.Destinations[0].Line.Rec.dwLineID);
  EXPECT_EQ(speakers.LineInfo().cChannels, 2u);
  // Ids are compared with the script's own records, which shows that the controls keep the order
  // in which the device lists them.
  EXPECT_THAT(ControlIds(*speakers.Controls()), ElementsAre(device.Destinations[0].Line.Controls[0].Rec.dwControlID,
                                                            device.Destinations[0].Line.Controls[1].Rec.dwControlID));
  EXPECT_EQ(speakers.Controls()->Items(1)->dwControlType, kVolume);
  EXPECT_THAT(ConnectionNames(speakers), ElementsAre("Wave", "CD"));
  const TMixerConnection& wave = *speakers.Connections()->Items(0);
  EXPECT_EQ(wave.Mixer(), m.get());
  EXPECT_EQ(wave.LineInfo().dwSource, 0u);
  EXPECT_THAT(ControlIds(*wave.Controls()), ElementsAre(device.Destinations[0].Sources[0].Controls[0].Rec.dwControlID));

  const TMixerDestination& recording = *m->Destinations()->Items(1);
  EXPECT_EQ(recording.Connections()->Count(), 0);
  EXPECT_EQ(recording.Controls()->Items(0)->dwControlType, ControlTypeMux);

  // An index equal to the count and a negative index both throw. Two destinations allow 0 and 1,
  // so 2 is the first one refused.
  EXPECT_THROW(m->Destinations()->Items(2), EListError);
  EXPECT_THROW(speakers.Connections()->Items(-1), EListError);
  EXPECT_THROW(speakers.Controls()->Items(2), EListError);
}

// Within a destination the reading goes source by source, each line's information followed by its
// controls, and the destination's own controls come last.
TEST_F(AudioMixerTest, SourcesAreAskedForBeforeTheDestinationsOwnControls) {
  TypicalDevice();
  auto m = Make();
  const std::uint32_t speakers = m->Destinations()->Items(0)->LineInfo().dwLineID;
  const std::uint32_t wave = m->Destinations()->Items(0)->Connections()->Items(0)->LineInfo().dwLineID;
  const std::uint32_t cd = m->Destinations()->Items(0)->Connections()->Items(1)->LineInfo().dwLineID;
  // The first nine calls cover the count, the open, the capabilities, the destination, two calls
  // for each of the two sources and the destination's controls: 3 + 1 + 4 + 1. Calls for the
  // second destination follow and are not compared.
  EXPECT_THAT(
      std::vector<std::string>(api.Calls.begin(), api.Calls.begin() + 9),
      ElementsAre("GetNumDevs", "Open 0", "GetDevCaps 0", "GetLineInfo destination 0", "GetLineInfo source 0.0",
                  "GetLineControls all " + std::to_string(wave), "GetLineInfo source 0.1",
                  "GetLineControls all " + std::to_string(cd), "GetLineControls all " + std::to_string(speakers)));
}

// The failing index points into the sources of destination 0 when failSource is set, and into the
// destinations otherwise.
struct SkipCase {
  const char* what;
  bool failSource;  // else a destination fails
  std::size_t failing;
  std::vector<std::string> names;
  std::vector<std::uint32_t> lineIndexes;  // dwDestination or dwSource of the lines kept
};

class AudioMixerSkipTest : public AudioMixerTest, public testing::WithParamInterface<SkipCase> {};

// A line whose information cannot be read does not end the enumeration, and leaves no gap in the
// list. Position and device index therefore drift apart: when D1 fails, Items(1) is D2, whose
// dwDestination is still 2. Code that needs the device's index must take it from LineInfo and not
// from the position.
TEST_P(AudioMixerSkipTest, FailingLineIsLeftOutAndTheNextTakesItsPlace) {
  const SkipCase& c = GetParam();
  TScriptedDevice& device = api.AddDevice();
  for (const char* name : {"D0", "D1", "D2"}) {
    TScriptedDestination& d = api.AddDestination(device, name);
    for (const char* source : {"S0", "S1", "S2"}) api.AddSource(device, d, std::string(name) + source);
  }
  // The failure has to be scripted before Make, because the tree is read during construction.
  if (c.failSource)
    device.Destinations[0].Sources[c.failing].FailInfo = true;
  else
    device.Destinations[c.failing].Line.FailInfo = true;
  auto m = Make();

  std::vector<std::string> names;
  std::vector<std::uint32_t> indexes;
  if (c.failSource) {
    const TMixerConnections& connections = *m->Destinations()->Items(0)->Connections();
    for (std::int32_t i = 0; i < connections.Count(); ++i) {
      names.push_back(NameOf(connections.Items(i)->LineInfo()));
      indexes.push_back(connections.Items(i)->LineInfo().dwSource);
    }
  } else {
    for (std::int32_t i = 0; i < m->Destinations()->Count(); ++i) {
      names.push_back(NameOf(m->Destinations()->Items(i)->LineInfo()));
      indexes.push_back(m->Destinations()->Items(i)->LineInfo().dwDestination);
    }
  }
  EXPECT_EQ(names, c.names) << c.what;
  EXPECT_EQ(indexes, c.lineIndexes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Lines, AudioMixerSkipTest,
                         testing::Values(SkipCase{"first destination", false, 0, {"D1", "D2"}, {1, 2}},
                                         SkipCase{"middle destination", false, 1, {"D0", "D2"}, {0, 2}},
                                         SkipCase{"last destination", false, 2, {"D0", "D1"}, {0, 1}},
                                         SkipCase{"first source", true, 0, {"D0S1", "D0S2"}, {1, 2}},
                                         SkipCase{"middle source", true, 1, {"D0S0", "D0S2"}, {0, 2}}));

// A line with nothing below it gets lists that exist and are empty, so callers may ask for Count
// without a null check while the mixer is open.
TEST_F(AudioMixerTest, LinesWithoutControlsOrSourcesHaveEmptyLists) {
  TScriptedDevice& device = api.AddDevice();
  TScriptedDestination& bare = api.AddDestination(device, "Bare");  // no controls, no sources
  api.AddSource(device, bare, "Quiet");                             // a source without controls
  TScriptedDestination& refused = api.AddDestination(device, "Refused");
  api.AddMute(refused.Line);
  // Refused controls cost the line only its controls. The line itself stays in the tree, unlike
  // one whose information fails.
  refused.Line.FailControls = true;
  auto m = Make();

  const TMixerDestination& d0 = *m->Destinations()->Items(0);
  EXPECT_EQ(d0.Controls()->Count(), 0);
  EXPECT_EQ(d0.Connections()->Items(0)->Controls()->Count(), 0);
  EXPECT_THROW(d0.Controls()->Items(0), EListError);
  const TMixerDestination& d1 = *m->Destinations()->Items(1);
  EXPECT_EQ(d1.Controls()->Count(), 0);
  EXPECT_EQ(d1.Connections()->Count(), 0);
}

// An expected value of -1 stands for a closed mixer.
struct MixerIdCase {
  std::int32_t written;
  std::int32_t expected;
};

class AudioMixerIdTest : public AudioMixerTest, public testing::WithParamInterface<MixerIdCase> {};

// Numbers past the last device are clamped to it, and negative ones close the mixer. Construction
// has already opened device 0, so each case starts from an open device.
TEST_P(AudioMixerIdTest, WritingMixerIdOpensClampedDeviceOrCloses) {
  // Each device has a single destination named after it, so the tree as well as the capabilities
  // shows which device was opened.
  for (const char* name : {"Zero", "One", "Two"}) api.AddDestination(api.AddDevice(name), std::string(name) + " out");
  auto m = Make();
  m->SetMixerId(GetParam().written);
  EXPECT_EQ(m->MixerId(), GetParam().expected);
  // A count of exactly one proves that the device opened by the constructor was closed when
  // another took its place.
  EXPECT_EQ(api.OpenHandles, GetParam().expected >= 0 ? 1 : 0);
  if (GetParam().expected >= 0) {
    const char* names[] = {"Zero", "One", "Two"};
    EXPECT_EQ(m->ProductName(), names[GetParam().expected]);
    ASSERT_NE(m->Destinations(), nullptr);
    EXPECT_THAT(DestinationNames(*m), ElementsAre(std::string(names[GetParam().expected]) + " out"));
  } else {
    EXPECT_EQ(m->Destinations(), nullptr);
    EXPECT_EQ(m->MixerHandle(), 0u);
    EXPECT_EQ(m->ProductName(), "Zero");  // still the device opened last
  }
}

// With three devices the highest index is 2, so 3 and INT_MAX both end there, while -1 and INT_MIN
// both close.
INSTANTIATE_TEST_SUITE_P(Values, AudioMixerIdTest,
                         testing::Values(MixerIdCase{0, 0}, MixerIdCase{1, 1}, MixerIdCase{2, 2}, MixerIdCase{3, 2},
                                         MixerIdCase{INT_MAX, 2}, MixerIdCase{-1, -1}, MixerIdCase{INT_MIN, -1}));

// Writing the number that is already set is not a no-op: it is how a caller gets a fresh tree.
// Here it picks up both a renamed destination and a source added later.
TEST_F(AudioMixerTest, RewritingTheOpenDeviceClosesReopensAndRebuilds) {
  TScriptedDevice& device = TypicalDevice();
  auto m = Make();
  std::strcpy(device.Destinations[1].Line.Rec.szName, "Renamed");
  api.AddSource(device, device.Destinations[1], "Late");
  // Dropping the calls made during construction lets the comparison below start with the first
  // call of SetMixerId.
  api.Calls.clear();

  m->SetMixerId(0);
  ASSERT_GE(api.Calls.size(), 3u);
  // The old handle is closed before the new one is opened, even for the same device.
  EXPECT_THAT(std::vector<std::string>(api.Calls.begin(), api.Calls.begin() + 3),
              ElementsAre("Close 0", "Open 0", "GetDevCaps 0"));
  EXPECT_EQ(m->MixerId(), 0);
  EXPECT_EQ(api.OpenHandles, 1);
  EXPECT_THAT(DestinationNames(*m), ElementsAre("Speakers", "Renamed"));
  EXPECT_THAT(ConnectionNames(*m->Destinations()->Items(1)), ElementsAre("Late"));
}

// The notification names the renamed line, and the tree still shows the old name. A caller that
// wants the new state has to write the mixer id again.
TEST_F(AudioMixerTest, TreeIsNotRefreshedByChangeNotifications) {
  TScriptedDevice& device = TypicalDevice();
  auto m = Make();
  std::strcpy(device.Destinations[0].Line.Rec.szName, "Renamed");
  windows.Send(MMMixmLineChange, m->MixerHandle(),
               static_cast<std::intptr_t>(device.Destinations[0].Line.Rec.dwLineID));
  EXPECT_THAT(DestinationNames(*m), ElementsAre("Speakers", "Recording"));
}

// The capabilities change only with a successful open. They outlast both a failed open and an
// explicit close, so a product name does not show that a device is open.
TEST_F(AudioMixerTest, CapabilitiesDescribeTheDeviceOpenedLast) {
  TScriptedDevice& alpha = api.AddDevice("Alpha", 1);
  alpha.Caps.vDriverVersion = 0x0A0B;
  alpha.Caps.wPid = 77;
  api.AddDestination(alpha, "Out");
  api.AddDevice("Beta", 2).FailOpen = true;
  auto m = Make();
  const auto expectAlpha = [&] {
    EXPECT_EQ(m->ProductName(), "Alpha");
    EXPECT_EQ(m->Manufacturer(), "Microsoft");
    EXPECT_EQ(m->DriverVersion(), 0x0A0B);
    EXPECT_EQ(m->ProductId(), 77);
    EXPECT_EQ(m->NumberOfLine(), 1);
    EXPECT_EQ(m->MixerCaps().wMid, 1);
  };
  expectAlpha();

  // Device 0 is closed before the attempt and is not reopened when it fails: the mixer ends up
  // closed with no handle left, and nothing of Beta reaches the capabilities.
  m->SetMixerId(1);  // open fails
  EXPECT_EQ(m->MixerId(), -1);
  EXPECT_EQ(m->Destinations(), nullptr);
  EXPECT_EQ(api.OpenHandles, 0);
  expectAlpha();

  // Reopening first makes the following close act on an open device, rather than on the mixer
  // already closed by the failed open.
  m->SetMixerId(0);
  m->SetMixerId(-1);  // close
  EXPECT_EQ(m->MixerId(), -1);
  expectAlpha();
}

// The first three fields are what the device reports, the other three what the mixer should make
// of them.
struct CapsCase {
  std::uint16_t wMid;
  std::string pname;  // up to 32 bytes, may hold a NUL
  std::uint32_t version;
  std::string manufacturer;
  std::string productName;
  std::int32_t driverVersion;
};

class AudioMixerCapsTest : public AudioMixerTest, public testing::WithParamInterface<CapsCase> {};

TEST_P(AudioMixerCapsTest, CapabilityTexts) {
  const CapsCase& c = GetParam();
  TScriptedDevice& device = api.AddDevice("", c.wMid);
  // Copying by length carries an embedded NUL, and also a name that fills the field without a
  // terminator; a string copy would stop early in one case and write past the field in the other.
  // The name must not exceed the field's 32 bytes.
  std::memcpy(device.Caps.szPname, c.pname.data(), c.pname.size());
  device.Caps.vDriverVersion = c.version;
  auto m = Make();
  EXPECT_EQ(m->Manufacturer(), c.manufacturer);
  EXPECT_EQ(m->ProductName(), c.productName);
  EXPECT_EQ(m->DriverVersion(), c.driverVersion);
}

// Only manufacturer 1 has a name in these cases; the others are shown as their number followed by
// "= Unknown". The version keeps its bits but is read as signed, so 0x80000000 becomes INT_MIN.
// "Name\0Junk" is given its length of 9 explicitly, since without it the string would already end
// at the NUL.
INSTANTIATE_TEST_SUITE_P(Devices, AudioMixerCapsTest,
                         testing::Values(CapsCase{1, "Speakers", 1, "Microsoft", "Speakers", 1},
                                         CapsCase{2, "Speakers", 1, "2 = Unknown", "Speakers", 1},
                                         CapsCase{0, "", 0, "0 = Unknown", "", 0},
                                         CapsCase{65535, "A", 0x80000000u, "65535 = Unknown", "A", INT_MIN},
                                         CapsCase{1, std::string("Name\0Junk", 9), 0, "Microsoft", "Name", 0},
                                         // A name filling all 32 bytes has no NUL: it ends with the field.
                                         CapsCase{1, std::string(32, 'x'), 0, "Microsoft", std::string(32, 'x'), 0}));

// Clamping uses the stored count: with one device counted, the highest index is 0, so asking for 1
// reopens Zero although a second device now exists.
TEST_F(AudioMixerTest, DeviceCountIsTakenOnceAtConstruction) {
  api.AddDevice("Zero");
  auto m = Make();
  api.AddDevice("Late");
  m->SetMixerId(1);
  EXPECT_EQ(m->DeviceCount(), 1u);
  EXPECT_EQ(m->MixerId(), 0);
  EXPECT_EQ(m->ProductName(), "Zero");
}

// The close is the last API call, so nothing is asked of the device once its handle is gone.
TEST_F(AudioMixerTest, DestructionClosesTheDeviceAndReleasesTheWindow) {
  TypicalDevice();
  auto m = Make();
  EXPECT_EQ(api.OpenHandles, 1);
  EXPECT_EQ(windows.Live, 1);
  m.reset();
  EXPECT_EQ(api.OpenHandles, 0);
  EXPECT_EQ(windows.Live, 0);
  EXPECT_EQ(api.Calls.back(), "Close 0");
}

// With handlers false no callbacks are set, and a notification must still be answered.
struct EventCase {
  std::uint32_t msg;
  bool handlers;
};

class AudioMixerEventTest : public AudioMixerTest, public testing::WithParamInterface<EventCase> {};

// A notification reaches only the handler of its own kind, once, and is answered with zero whether
// or not a handler is set. Other messages go to the default procedure, whose answer is returned
// unchanged.
TEST_P(AudioMixerEventTest, NotificationsAreAnsweredZeroOtherMessagesGoToTheDefaultProcedure) {
  TypicalDevice();
  auto m = Make();
  struct Seen {
    TAudioMixer* sender;
    std::int32_t mixerH, id;
  };
  std::vector<Seen> lines, controls;
  if (GetParam().handlers) {
    m->SetOnLineChange([&](TAudioMixer* s, std::int32_t h, std::int32_t id) { lines.push_back({s, h, id}); });
    m->SetOnControlChange([&](TAudioMixer* s, std::int32_t h, std::int32_t id) { controls.push_back({s, h, id}); });
  }
  const std::uint32_t msg = GetParam().msg;
  // The handle and id are handed on as they arrive, and the negative id shows that its sign
  // survives the conversion to 32 bits.
  const std::intptr_t answer = windows.Send(msg, 0xA000, -7);

  const bool notification = msg == MMMixmLineChange || msg == MMMixmControlChange;
  EXPECT_EQ(answer, notification ? 0 : TScriptedWindows::DefaultAnswer);
  EXPECT_EQ(windows.DefaultCalls, notification ? 0 : 1);
  const std::size_t expectLines = GetParam().handlers && msg == MMMixmLineChange ? 1 : 0;
  const std::size_t expectControls = GetParam().handlers && msg == MMMixmControlChange ? 1 : 0;
  ASSERT_EQ(lines.size(), expectLines);
  ASSERT_EQ(controls.size(), expectControls);
  // At most one of the two lists has an entry, as the size checks above ensure. If no handler was
  // due, the loop runs over the empty controls list and checks nothing.
  for (const Seen& s : expectLines ? lines : controls) {
    EXPECT_EQ(s.sender, m.get());
    EXPECT_EQ(s.mixerH, 0xA000);
    EXPECT_EQ(s.id, -7);
  }
}

// 0x03CF and 0x03D2 lie directly below and above the two notification messages, so a handler that
// took in too wide a range would fail here.
INSTANTIATE_TEST_SUITE_P(Messages, AudioMixerEventTest,
                         testing::Values(EventCase{MMMixmLineChange, true}, EventCase{MMMixmLineChange, false},
                                         EventCase{MMMixmControlChange, true}, EventCase{MMMixmControlChange, false},
                                         EventCase{0x0010, true}, EventCase{0x03CF, true}, EventCase{0x03D2, false}));

}  // namespace
