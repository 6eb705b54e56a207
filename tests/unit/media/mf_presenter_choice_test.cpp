#include "media/mf_presenter_choice.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MfPresenterChoice, FirstPresenterByPlatformUnlessForced) {
  struct TCase {
    bool OnWine;
    TMfPresenterForce Force;
    TMfPresenterKind Expected;
  };
  const TCase cases[] = {
      {false, pfSystem, pkRenderer}, {true, pfSystem, pkGrabber},     {true, pfRenderer, pkRenderer},
      {false, pfGrabber, pkGrabber}, {false, pfRenderer, pkRenderer}, {true, pfGrabber, pkGrabber},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FirstPresenter(c.OnWine, c.Force), c.Expected)
        << "on Wine " << c.OnWine << ", force " << static_cast<int>(c.Force);
  }
}

TEST(MfPresenterChoice, DeviceErrorsAreTheGraphicsDevicesOnly) {
  struct TCase {
    std::uint32_t Hr;
    bool Device;
  };
  const TCase cases[] = {
      {0x8876086C, true},   // D3DERR_INVALIDCALL, what Wine's renderer answers with the "gdi" Direct3D
      {0x88760868, true},   // D3DERR_DEVICELOST
      {0x8876017C, true},   // D3DERR_OUTOFVIDEOMEMORY
      {0x887A0005, true},   // DXGI_ERROR_DEVICE_REMOVED
      {0x887A0006, true},   // DXGI_ERROR_DEVICE_HUNG
      {0x887C0002, true},   // a Direct3D 11 failure
      {0x88790001, true},   // a Direct3D 10 failure
      {0xC00D4E20, true},   // MF_E_VIDEO_REN_NO_PROCAMP_HW
      {0xC00D4E25, true},   // MF_E_NEW_VIDEO_DEVICE
      {0xC00D4E26, false},  // MF_E_NO_VIDEO_SAMPLE_AVAILABLE: no device's fault
      {0xC00D4E1F, false}, {0x80041000, true},  // MF_E_DXGI_DEVICE_NOT_INITIALIZED
      {0x80041002, true},                       // MF_E_DXGI_VIDEO_DEVICE_LOCKED
      {0x80041003, false}, {0xC00D3704, true},  // MF_E_HW_MFT_FAILED_START_STREAMING
      {0x0876086C, false},                      // a success code of Direct3D's facility
      {0x00000000, false},                      // S_OK
      {0x80004005, false},                      // E_FAIL
      {0x8007000E, false},                      // E_OUTOFMEMORY
      {0xC00D5212, false},                      // MF_E_TOPO_CODEC_NOT_FOUND: the file's, the grabber cannot help
      {0xC00D36B4, false},                      // MF_E_UNSUPPORTED_BYTESTREAM_TYPE
      {0x80070490, false},                      // E_NOTFOUND: no sound device
  };
  for (const TCase& c : cases) EXPECT_EQ(RendererDeviceError(c.Hr), c.Device) << std::hex << c.Hr;
}

TEST(MfPresenterChoice, NextAttemptAfterAFailedTopology) {
  constexpr std::uint32_t kDevice = 0x8876086C;
  constexpr std::uint32_t kOther = 0x80004005;
  struct TCase {
    TMfPresenterKind Presenter;
    bool SoundLeft;
    std::uint32_t Hr;
    TMfRetry Expected;
  };
  const TCase cases[] = {
      // The renderer's device failed: the grabber at once, sound and all.
      {pkRenderer, true, kDevice, rtWithGrabber},
      {pkRenderer, false, kDevice, rtWithGrabber},
      // Anything else may be the sound's: the renderer is kept while the sound is dropped first.
      {pkRenderer, true, kOther, rtWithoutSound},
      {pkRenderer, false, kOther, rtWithGrabber},
      // The grabber is the last way to present: then only the sound is left to drop.
      {pkGrabber, true, kOther, rtWithoutSound},
      {pkGrabber, true, kDevice, rtWithoutSound},
      {pkGrabber, false, kOther, rtGiveUp},
      {pkGrabber, false, kDevice, rtGiveUp},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(NextAttempt(c.Presenter, c.SoundLeft, c.Hr), c.Expected)
        << "presenter " << static_cast<int>(c.Presenter) << ", sound " << c.SoundLeft << ", hr " << std::hex << c.Hr;
  }
}

TEST(MfPresenterChoice, OnlyTheRenderersDeviceErrorRebuildsAPlay) {
  EXPECT_TRUE(FallBackWhilePlaying(pkRenderer, 0x887A0005));
  EXPECT_FALSE(FallBackWhilePlaying(pkRenderer, 0xC00D36B4));
  EXPECT_FALSE(FallBackWhilePlaying(pkGrabber, 0x887A0005));
}

// In its own window the renderer fills it from the corner; drawing into the display window, it keeps the place.
TEST(MfPresenterChoice, RendererDestinationInEitherWindow) {
  struct TCase {
    TMfArea Placed;
    bool InDisplay;
    TMfEdges Expected;
  };
  const TCase cases[] = {
      {{40, 30, 160, 120}, false, {0, 0, 160, 120}},        {{40, 30, 160, 120}, true, {40, 30, 200, 150}},
      {{0, 0, 1024, 768}, false, {0, 0, 1024, 768}},        {{0, 0, 1024, 768}, true, {0, 0, 1024, 768}},
      {{-100, 50, 1224, 668}, true, {-100, 50, 1124, 718}},
  };
  for (const TCase& c : cases) {
    const TMfEdges got = RendererDestination(c.Placed, c.InDisplay);
    EXPECT_EQ(got, c.Expected) << c.Placed.X << "," << c.Placed.Y << " " << c.Placed.Width << "x" << c.Placed.Height
                               << (c.InDisplay ? " in the display" : " in its own window") << ": " << got.Left << ","
                               << got.Top << "-" << got.Right << "," << got.Bottom;
  }
}

}  // namespace
