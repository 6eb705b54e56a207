// The audio mixer component over the real winmm mixer. The WinmmMixer cases need an audio server (the
// audio_server fixture starts PulseAudio with a null sink); the NoAudioServer cases run in a process of their
// own after it has stopped, because winmm keeps the devices it found for the life of a process.

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "mixer/audio_mixer.h"

namespace {

// CallbackWindow() gives the handle in another type, so the cast is what lets the tests pass it to
// IsWindow and SendMessageW.
HWND WindowOf(const TAudioMixer& m) { return reinterpret_cast<HWND>(m.CallbackWindow()); }

// The mute switch of destination 0, read past the component: the device's own answer.
bool RawDestinationMute(UINT device, bool& mute) {
  // Three queries feed one another: the destination's line info gives the line ID, the line ID and
  // the mute type give the control ID, and the control ID gives the value. The && chain skips the
  // remaining queries after a failure, yet mixerClose still runs once the open has succeeded.
  HMIXER handle = nullptr;
  if (mixerOpen(&handle, device, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return false;
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwDestination = 0;
  MIXERCONTROLA control{};
  MIXERLINECONTROLSA controls{};
  controls.cbStruct = sizeof controls;
  controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  // winmm writes the control it finds through this pointer, so control has to stay in scope until
  // its dwControlID has been read.
  controls.pamxctrl = &control;
  MIXERCONTROLDETAILS_BOOLEAN value{};
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  // One channel treats the control as uniform, so a single boolean is enough however many channels
  // the line has.
  details.cChannels = 1;
  details.cbDetails = sizeof value;
  details.paDetails = &value;
  HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(handle);
  bool ok = mixerGetLineInfoA(object, &line, MIXER_GETLINEINFOF_DESTINATION | MIXER_OBJECTF_HMIXER) == 0;
  controls.dwLineID = line.dwLineID;
  ok = ok && mixerGetLineControlsA(object, &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE | MIXER_OBJECTF_HMIXER) == 0;
  details.dwControlID = control.dwControlID;
  ok = ok && mixerGetControlDetailsA(object, &details, MIXER_GETCONTROLDETAILSF_VALUE | MIXER_OBJECTF_HMIXER) == 0;
  mixerClose(handle);
  // When an earlier query fails, value is still zeroed and mute becomes false; a failed mixerOpen
  // returns sooner and leaves mute as the caller set it. Only the returned ok tells a real "not
  // muted" from a failure.
  mute = value.fValue == 1;
  return ok;
}

TEST(WinmmMixer, OpensDeviceZeroAndTakesItsTree) {
  const UINT devices = mixerGetNumDevs();
  ASSERT_GT(devices, 0u) << "no mixer device: the audio server is not running";
  TAudioMixer m;
  EXPECT_EQ(m.DeviceCount(), devices);
  EXPECT_EQ(m.MixerId(), 0);
  EXPECT_NE(m.MixerHandle(), 0u);
  EXPECT_TRUE(IsWindow(WindowOf(m)));

  MIXERCAPSA caps{};
  ASSERT_EQ(mixerGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(m.ProductName(), caps.szPname);
  EXPECT_EQ(m.NumberOfLine(), static_cast<std::int32_t>(caps.cDestinations));
  EXPECT_EQ(m.ProductId(), caps.wPid);

  ASSERT_NE(m.Destinations(), nullptr);
  ASSERT_GT(m.Destinations()->Count(), 0);
  // This reference reaches into the tree of the device now open, so it is used only before
  // SetMixerId changes the device.
  const TMixerDestination& first = *m.Destinations()->Items(0);
  bool hasMute = false;
  for (std::int32_t i = 0; i < first.Controls()->Count(); ++i)
    hasMute = hasMute || first.Controls()->Items(i)->dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE;
  EXPECT_TRUE(hasMute) << "destination 0 \"" << first.LineInfo().szName << "\" has no mute switch";
  std::printf("device 0 \"%s\" (%s), %d destinations; destination 0 \"%s\" with %d controls, %d sources\n",
              m.ProductName().c_str(), m.Manufacturer().c_str(), m.Destinations()->Count(), first.LineInfo().szName,
              first.Controls()->Count(), first.Connections()->Count());

  // Every device can be opened in turn, and the last one is where a larger index ends.
  m.SetMixerId(static_cast<std::int32_t>(devices) + 5);
  // With 2 devices the index asked for is 7 and the mixer ends at 1; with a single device it is 6
  // and ends at 0.
  EXPECT_EQ(m.MixerId(), static_cast<std::int32_t>(devices) - 1);
  EXPECT_NE(m.Destinations(), nullptr);
  // Unlike an index that is too large, -1 is kept as it is: it means no device, and the tree goes
  // with it.
  m.SetMixerId(-1);
  EXPECT_EQ(m.MixerId(), -1);
  EXPECT_EQ(m.Destinations(), nullptr);
}

TEST(WinmmMixer, MuteOfDestinationZeroRoundTrips) {
  ASSERT_GT(mixerGetNumDevs(), 0u) << "no mixer device: the audio server is not running";
  TAudioMixer m;
  bool before = true;
  ASSERT_TRUE(m.GetLineMute(0, -1, before));
  // Seeded with the opposite value, so that a read which reports success without writing its
  // result fails the comparison.
  bool raw = !before;
  ASSERT_TRUE(RawDestinationMute(0, raw));
  EXPECT_EQ(raw, before);

  // Both ways, so that a write that changes nothing cannot pass.
  std::vector<bool> seen;
  // From an unmuted start the writes are true, false, true; from a muted one false, true, true.
  // Either way both values get written and the last is true, which is what seen.back() prints
  // below.
  for (const bool wanted : {!before, before, true}) {
    ASSERT_TRUE(m.SetLineMute(0, -1, wanted)) << wanted;
    bool now = !wanted;
    ASSERT_TRUE(m.GetLineMute(0, -1, now));
    EXPECT_EQ(now, wanted);
    ASSERT_TRUE(RawDestinationMute(0, raw));
    EXPECT_EQ(raw, wanted);
    seen.push_back(now);
  }
  // The loop ends with the destination muted, so the state found at the start is put back on the
  // device.
  ASSERT_TRUE(m.SetLineMute(0, -1, before));
  bool restored = !before;
  ASSERT_TRUE(m.GetLineMute(0, -1, restored));
  EXPECT_EQ(restored, before);
  std::printf("destination 0 mute: before %d, after SetLineMute(0, -1, true) %d, after restoring %d\n", before,
              static_cast<int>(seen.back()), restored);
}

TEST(WinmmMixer, CallbackWindowAnswersNotificationsAndPassesOtherMessagesOn) {
  TAudioMixer m;
  ASSERT_TRUE(IsWindow(WindowOf(m)));
  std::vector<std::pair<std::int32_t, std::int32_t>> lines, controls;
  m.SetOnLineChange([&](TAudioMixer* sender, std::int32_t h, std::int32_t id) {
    EXPECT_EQ(sender, &m);
    lines.emplace_back(h, id);
  });
  m.SetOnControlChange([&](TAudioMixer*, std::int32_t h, std::int32_t id) { controls.emplace_back(h, id); });

  // SendMessageW returns only after the window procedure has run, so the vectors can be checked at
  // once without a message loop. wParam arrives as the handle and lParam as the ID.
  EXPECT_EQ(SendMessageW(WindowOf(m), MM_MIXM_LINE_CHANGE, 0x1234, 7), 0);
  EXPECT_EQ(SendMessageW(WindowOf(m), MM_MIXM_CONTROL_CHANGE, 0x1234, 9), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::make_pair(0x1234, 7));
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0], std::make_pair(0x1234, 9));
  // The default procedure answers TRUE here; a window that swallowed every message would answer 0.
  EXPECT_EQ(SendMessageW(WindowOf(m), WM_QUERYOPEN, 0, 0), TRUE);

  m.SetOnLineChange(nullptr);
  m.SetOnControlChange(nullptr);
  // Without a handler the message is still answered with 0, and the count staying at 1 shows that
  // the old handler is no longer called.
  EXPECT_EQ(SendMessageW(WindowOf(m), MM_MIXM_LINE_CHANGE, 1, 2), 0);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(WinmmMixer, DestructionDestroysTheCallbackWindow) {
  // Kept outside the inner scope, so that the handle can still be tested once the mixer is gone.
  HWND window = nullptr;
  {
    TAudioMixer m;
    window = WindowOf(m);
    ASSERT_TRUE(IsWindow(window));
  }
  EXPECT_FALSE(IsWindow(window));
}

TEST(NoAudioServer, EveryCallGivesFalseAndNothingThrows) {
  ASSERT_EQ(mixerGetNumDevs(), 0u) << "an audio server is running";
  // mute starts as true, so the check after the first failed read shows that GetLineMute writes
  // false on failure. SetMixerId(0) has no device to open here and leaves the ID at -1.
  EXPECT_NO_THROW({
    TAudioMixer m;
    EXPECT_EQ(m.MixerId(), -1);
    EXPECT_EQ(m.Destinations(), nullptr);
    EXPECT_EQ(m.ProductName(), "");
    bool mute = true;
    EXPECT_FALSE(m.GetLineMute(0, -1, mute));
    EXPECT_FALSE(mute);
    EXPECT_FALSE(m.SetLineMute(0, -1, true));
    EXPECT_FALSE(m.SetLineMute(0, -1, false));
    EXPECT_FALSE(m.GetLineMute(0, 0, mute));
    m.SetMixerId(0);
    EXPECT_EQ(m.MixerId(), -1);
  });
}

}  // namespace
