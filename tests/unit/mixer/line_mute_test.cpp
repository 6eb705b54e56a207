/*
 * Checks reading and writing of a line's mute state through the mixer component against a scripted
 * sound API. A fixture builds three destinations, a test adjusts values or failure flags through
 * the kept control pointers, then calls GetLineMute or SetLineMute and compares the result, the
 * stored values and the logged API calls. A line with its own mute switch is answered by that
 * switch; a connection without one falls back to the selection lists of its destination, where a
 * selected item reads as true. Connection -1 stands for the destination itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "mixer/audio_mixer.h"
#include "scripted_mixer.h"

namespace {

using namespace mixer_const;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::uint32_t kVolume = 0x50030001;  // MIXERCONTROL_CONTROLTYPE_VOLUME

// Control IDs are handed out by a counter in the scripted API, so expected log entries take the ID
// from the control instead of spelling out a number.
std::string Id(const TScriptedControl& control) { return std::to_string(control.Rec.dwControlID); }

// Destination 0 "Speakers": its own mute switch; sources "Wave" (own mute) and "CD" (none).
// Destination 1 "Recording": no mute switch, a uniform MUX of three items; sources "Mic", "Line", "CD" without
//   controls and "Aux" with its own mute switch (set).
// Destination 2 "Mix": no mute switch, a two-channel MIXER list of two items per channel (four values); five
//   mono sources, so the fifth lies beyond the values of the list.
class LineMuteTest : public testing::Test {
 protected:
  // References and control pointers stay in use while further lines and controls are added, so the
  // scripted containers must keep their elements at the same address as they grow.
  LineMuteTest() {
    TScriptedDevice& device = api.AddDevice("Scripted Audio");
    TScriptedDestination& speakers = api.AddDestination(device, "Speakers");
    speakerMute = &api.AddMute(speakers.Line);
    api.AddControl(speakers.Line, kVolume, {40000, 40000});
    waveMute = &api.AddMute(api.AddSource(device, speakers, "Wave"));
    api.AddSource(device, speakers, "CD");

    TScriptedDestination& recording = api.AddDestination(device, "Recording");
    api.AddControl(recording.Line, kVolume, {30000, 30000});
    // A uniform list has one set of values for all channels, so three items need three values, and
    // item 0 ("Mic") starts selected.
    mux = &api.AddControl(recording.Line, ControlTypeMux, {1, 0, 0}, ControlUniform | ControlMultiple, 3);
    for (const char* name : {"Mic", "Line", "CD"}) api.AddSource(device, recording, name);
    auxMute = &api.AddMute(api.AddSource(device, recording, "Aux"), 1);

    TScriptedDestination& mix = api.AddDestination(device, "Mix");
    // Without the uniform flag each channel has its own items: two channels times two items gives
    // the four values 1 0 1 0.
    mixer = &api.AddControl(mix.Line, ControlTypeMixer, {1, 0, 1, 0}, ControlMultiple, 2);
    for (const char* name : {"A", "B", "C", "D", "E"}) api.AddSource(device, mix, name, 1);
  }

  // Builds the component on first use, which lets a test change values and failure flags before
  // the component makes its first API call. Later calls in the same test return the same
  // component.
  TAudioMixer& Mixer() {
    if (!component) component = std::make_unique<TAudioMixer>(api, windows);
    return *component;
  }
  TScriptedMixer api;
  TScriptedWindows windows;
  // Declared after api and windows, so it is destroyed first, while the objects it was constructed
  // with still exist.
  std::unique_ptr<TAudioMixer> component;
  TScriptedControl* speakerMute = nullptr;
  TScriptedControl* waveMute = nullptr;
  TScriptedControl* auxMute = nullptr;
  TScriptedControl* mux = nullptr;
  TScriptedControl* mixer = nullptr;
};

class MuteValueTest : public LineMuteTest, public testing::WithParamInterface<std::pair<std::uint32_t, bool>> {};

// The variable starts as the opposite of the expected answer, so a call that left it untouched
// would fail. For the value 2 the expected answer is false, so mute starts true and must be
// cleared. The single log entry also shows that one read for one channel is enough.
TEST_P(MuteValueTest, OnlyExactlyOneReadsAsMuted) {
  speakerMute->Values = {GetParam().first};
  bool mute = !GetParam().second;
  EXPECT_TRUE(Mixer().GetLineMute(0, -1, mute));
  EXPECT_EQ(mute, GetParam().second);
  EXPECT_THAT(api.CallsStartingWith("GetControlDetails"),
              ElementsAre("GetControlDetails " + Id(*speakerMute) + " ch1 items0"));
}

INSTANTIATE_TEST_SUITE_P(Values, MuteValueTest,
                         testing::Values(std::pair{0u, false}, std::pair{1u, true}, std::pair{2u, false},
                                         std::pair{0xFFFFFFFFu, false}));

// The value held before the call, the state asked for, and the text the log must show after the
// equals sign.
struct SetCase {
  std::uint32_t before;
  bool mute;
  const char* written;
};

class MuteSetTest : public LineMuteTest, public testing::WithParamInterface<SetCase> {};

TEST_P(MuteSetTest, WritesOneValueForAllChannels) {
  speakerMute->Values = {GetParam().before};
  EXPECT_TRUE(Mixer().SetLineMute(0, -1, GetParam().mute));
  EXPECT_THAT(api.CallsStartingWith("SetControlDetails"),
              ElementsAre("SetControlDetails " + Id(*speakerMute) + " ch1 items0 = " + GetParam().written));
  // The write does not depend on the old value, so no read may come before it.
  EXPECT_THAT(api.CallsStartingWith("GetControlDetails"), IsEmpty());
}

// Setting a line that is already muted writes 1 again.
INSTANTIATE_TEST_SUITE_P(Values, MuteSetTest,
                         testing::Values(SetCase{0, true, "1"}, SetCase{1, true, "1"}, SetCase{1, false, "0"},
                                         SetCase{2, false, "0"}));

// "Wave" is connection 0 of destination 0. Its switch must change from 0 to 1 while the switch of
// the destination stays at 0, which shows that the two are addressed separately.
TEST_F(LineMuteTest, ConnectionWithItsOwnSwitchUsesIt) {
  bool mute = true;
  EXPECT_TRUE(Mixer().GetLineMute(0, 0, mute));
  EXPECT_FALSE(mute);
  EXPECT_TRUE(Mixer().SetLineMute(0, 0, true));
  EXPECT_THAT(waveMute->Values, ElementsAre(1u));
  EXPECT_THAT(speakerMute->Values, ElementsAre(0u));
  EXPECT_TRUE(Mixer().GetLineMute(0, 0, mute));
  EXPECT_TRUE(mute);
}

// The switch holds 1, so the false left in mute can only come from the failure path: the output is
// cleared even when the call itself reports false. The refused write must leave the 1 in place.
TEST_F(LineMuteTest, FailedReadOrWriteOfTheSwitchGivesFalse) {
  speakerMute->Values = {1};
  speakerMute->FailGet = true;
  speakerMute->FailSet = true;
  bool mute = true;
  EXPECT_FALSE(Mixer().GetLineMute(0, -1, mute));
  EXPECT_FALSE(mute);
  EXPECT_FALSE(Mixer().SetLineMute(0, -1, false));
  EXPECT_THAT(speakerMute->Values, ElementsAre(1u));
}

// Selection lists serve connections only. With connection -1 neither the MUX of destination 1 nor
// the MIXER list of destination 2 may be read or written, although both exist.
TEST_F(LineMuteTest, DestinationWithoutSwitchGivesFalseWithoutConsultingAnyList) {
  bool mute = true;
  EXPECT_FALSE(Mixer().GetLineMute(1, -1, mute));
  EXPECT_FALSE(mute);
  EXPECT_FALSE(Mixer().SetLineMute(1, -1, true));
  EXPECT_FALSE(Mixer().SetLineMute(2, -1, false));
  EXPECT_THAT(api.CallsStartingWith("GetControlDetails"), IsEmpty());
  EXPECT_THAT(api.CallsStartingWith("SetControlDetails"), IsEmpty());
  EXPECT_THAT(mux->Values, ElementsAre(1u, 0u, 0u));
}

// Selecting connection 1 turns 1 0 0 into 0 1 0: the chosen item becomes 1 and the others 0, since
// a MUX passes a single source. The list is read once and written once, both times for one channel
// because it is uniform.
TEST_F(LineMuteTest, UniformMuxLeavesExactlyTheChosenConnectionSelected) {
  EXPECT_TRUE(Mixer().SetLineMute(1, 1, true));
  EXPECT_THAT(mux->Values, ElementsAre(0u, 1u, 0u));
  // The log keeps growing, so the calls are compared here, before the loop below adds reads of its
  // own.
  EXPECT_THAT(api.CallsStartingWith("GetControlDetails"), ElementsAre("GetControlDetails " + Id(*mux) + " ch1 items3"));
  EXPECT_THAT(api.CallsStartingWith("SetControlDetails"),
              ElementsAre("SetControlDetails " + Id(*mux) + " ch1 items3 = 0 1 0"));

  const bool expected[] = {false, true, false, true};  // "Aux" answers from its own switch
  // Connections 0 to 2 map to the list items at the same index. Connection 3 has no item in the
  // three-item list, so its true can only come from its own switch.
  for (std::int32_t c = 0; c < 4; ++c) {
    bool mute = !expected[c];
    EXPECT_TRUE(Mixer().GetLineMute(1, c, mute)) << c;
    EXPECT_EQ(mute, expected[c]) << c;
  }
  EXPECT_THAT(auxMute->Values, ElementsAre(1u));
}

// Item 0 was the selected one, and clearing it leaves 0 0 0, so a MUX may end up with nothing
// selected.
TEST_F(LineMuteTest, UnmutingThroughMuxClearsEveryItem) {
  EXPECT_TRUE(Mixer().SetLineMute(1, 0, false));
  EXPECT_THAT(mux->Values, ElementsAre(0u, 0u, 0u));
}

// The connection number indexes the values as read: connection 0 finds the 1 at index 0,
// connection 1 the 0 at index 1.
TEST_F(LineMuteTest, NonUniformListUsesTheDestinationsChannels) {
  bool mute = false;
  EXPECT_TRUE(Mixer().GetLineMute(2, 0, mute));
  EXPECT_TRUE(mute);
  // The sources are mono, the destination has two channels: the list is read for two.
  EXPECT_THAT(api.CallsStartingWith("GetControlDetails"),
              ElementsAre("GetControlDetails " + Id(*mixer) + " ch2 items2"));
  EXPECT_TRUE(Mixer().GetLineMute(2, 1, mute));
  EXPECT_FALSE(mute);
}

// Only the value at the connection's index changes, so 1 0 1 0 becomes 1 1 1 0. A MIXER list can
// have several sources selected, which is why the others are not cleared as they are in a MUX.
TEST_F(LineMuteTest, MixerListSetsTheConnectionAndKeepsTheOthers) {
  EXPECT_TRUE(Mixer().SetLineMute(2, 1, true));
  EXPECT_THAT(mixer->Values, ElementsAre(1u, 1u, 1u, 0u));
  // Unmuting writes the list back as it was read: nothing is cleared in a MIXER list.
  EXPECT_TRUE(Mixer().SetLineMute(2, 0, false));
  EXPECT_THAT(mixer->Values, ElementsAre(1u, 1u, 1u, 0u));
  // Both calls reach the API, including the second one, which changes no value.
  EXPECT_EQ(api.CallsStartingWith("SetControlDetails").size(), 2u);
}

// Two channels of two items give indexes 0 to 3, so connection 4 ("E") exists as a source but has
// no value in the list. The call must give up before writing, whichever state is asked for.
TEST_F(LineMuteTest, ConnectionBeyondTheValuesReadGivesFalse) {
  bool mute = true;
  EXPECT_FALSE(Mixer().GetLineMute(2, 4, mute));
  EXPECT_FALSE(mute);
  EXPECT_FALSE(Mixer().SetLineMute(2, 4, true));
  EXPECT_FALSE(Mixer().SetLineMute(2, 4, false));
  EXPECT_THAT(api.CallsStartingWith("SetControlDetails"), IsEmpty());
  EXPECT_THAT(mixer->Values, ElementsAre(1u, 0u, 1u, 0u));
}

struct PositionCase {
  std::int32_t destination;
  std::int32_t connection;
};

class MutePositionTest : public LineMuteTest, public testing::WithParamInterface<PositionCase> {};

// Valid destinations are 0 to 2. Destination 0 has connections 0 and 1, so 2 is the first one
// outside, as 4 is for destination 1. Of the negative connections only -1 has a meaning, so -2 is
// refused too. The extreme integers would expose a check that overflows or converts to unsigned
// too early. No control may be touched in these cases.
TEST_P(MutePositionTest, PositionOutsideAListGivesFalse) {
  bool mute = true;
  EXPECT_FALSE(Mixer().GetLineMute(GetParam().destination, GetParam().connection, mute));
  EXPECT_FALSE(mute);
  EXPECT_FALSE(Mixer().SetLineMute(GetParam().destination, GetParam().connection, true));
  EXPECT_THAT(api.CallsStartingWith("GetControlDetails"), IsEmpty());
  EXPECT_THAT(api.CallsStartingWith("SetControlDetails"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Positions, MutePositionTest,
                         testing::Values(PositionCase{3, -1}, PositionCase{-1, -1}, PositionCase{INT_MAX, 0},
                                         PositionCase{INT_MIN, -1}, PositionCase{0, 2}, PositionCase{0, -2},
                                         PositionCase{1, 4}, PositionCase{1, INT_MIN}));

// After the mixer ID is set to -1 the same position that works in the other tests gives false, and
// the scripted switch keeps its 0.
TEST_F(LineMuteTest, ClosedComponentGivesFalse) {
  Mixer().SetMixerId(-1);
  bool mute = true;
  EXPECT_FALSE(Mixer().GetLineMute(0, -1, mute));
  EXPECT_FALSE(mute);
  EXPECT_FALSE(Mixer().SetLineMute(0, -1, true));
  EXPECT_THAT(speakerMute->Values, ElementsAre(0u));
}

// With no device scripted, the device count is the only API call in the whole life of the
// component: nothing is opened, and the mute calls return without reaching the API.
TEST(LineMuteNoDevice, EveryCallGivesFalse) {
  TScriptedMixer api;
  TScriptedWindows windows;
  TAudioMixer m(api, windows);
  bool mute = true;
  EXPECT_FALSE(m.GetLineMute(0, -1, mute));
  EXPECT_FALSE(mute);
  EXPECT_FALSE(m.SetLineMute(0, -1, true));
  EXPECT_FALSE(m.SetLineMute(0, 0, false));
  EXPECT_THAT(api.Calls, ElementsAre("GetNumDevs"));
}

// The scripted API throws std::bad_alloc on each read of control details. Destination 0 takes that
// path through its switch, destination 1 through its list. Setting a connection reads the list
// first, so the exception comes before the write and the MUX keeps 1 0 0.
TEST_F(LineMuteTest, FailureInsideACallIsFalseNotAnException) {
  api.ThrowOnGetDetails = true;
  bool mute = true;
  // The calls are noexcept: a failure that escaped them would end the test program.
  EXPECT_FALSE(Mixer().GetLineMute(0, -1, mute));
  EXPECT_FALSE(mute);
  EXPECT_FALSE(Mixer().GetLineMute(1, 0, mute));
  EXPECT_FALSE(Mixer().SetLineMute(1, 0, true));
  EXPECT_THAT(mux->Values, ElementsAre(1u, 0u, 0u));
}

// A destination with three selection lists: the first MUX, a MIXER, a second MUX; each source has no switch.
class SelectionOrderTest : public testing::Test {
 protected:
  // The starting values differ on purpose: for connection 1 the first list says 1 and the second
  // says 0, so the answer reveals which list was used.
  SelectionOrderTest() {
    TScriptedDevice& device = api.AddDevice();
    TScriptedDestination& d = api.AddDestination(device, "Recording", 1);
    api.AddControl(d.Line, kVolume, {1});
    first = &api.AddControl(d.Line, ControlTypeMux, {0, 1}, ControlUniform | ControlMultiple, 2);
    second = &api.AddControl(d.Line, ControlTypeMixer, {1, 0}, ControlUniform | ControlMultiple, 2);
    third = &api.AddControl(d.Line, ControlTypeMux, {0, 0}, ControlUniform | ControlMultiple, 2);
    api.AddSource(device, d, "Mic", 1);
    api.AddSource(device, d, "Line", 1);
    m = std::make_unique<TAudioMixer>(api, windows);
  }

  TScriptedMixer api;
  TScriptedWindows windows;
  TScriptedControl* first = nullptr;
  TScriptedControl* second = nullptr;
  TScriptedControl* third = nullptr;
  std::unique_ptr<TAudioMixer> m;
};

// Lists are tried in the order in which the line holds them, whatever their type, and a list that
// cannot be read is passed over.
TEST_F(SelectionOrderTest, FirstReadableListAnswers) {
  bool mute = false;
  EXPECT_TRUE(m->GetLineMute(0, 1, mute));
  EXPECT_TRUE(mute);  // from the first list
  first->FailGet = true;
  EXPECT_TRUE(m->GetLineMute(0, 1, mute));
  EXPECT_FALSE(mute);  // from the second
  second->FailGet = true;
  third->FailGet = true;
  // The previous answer was already false, so mute is set to true again to prove that the failing
  // call clears it.
  mute = true;
  EXPECT_FALSE(m->GetLineMute(0, 1, mute));
  EXPECT_FALSE(mute);
}

// The first list fails on reading and the second on writing, so the selection lands in the third,
// which goes from 0 0 to 1 0. Lists that failed keep their values.
TEST_F(SelectionOrderTest, FailedReadOrWriteMovesOnToTheNextList) {
  first->FailGet = true;
  second->FailSet = true;
  EXPECT_TRUE(m->SetLineMute(0, 0, true));
  EXPECT_THAT(first->Values, ElementsAre(0u, 1u));
  EXPECT_THAT(second->Values, ElementsAre(1u, 0u));
  EXPECT_THAT(third->Values, ElementsAre(1u, 0u));

  // Now each of the three lists fails at one step, so the call has nowhere left to go and returns
  // false.
  third->FailSet = true;
  EXPECT_FALSE(m->SetLineMute(0, 1, true));
  EXPECT_THAT(third->Values, ElementsAre(1u, 0u));
}

}  // namespace
