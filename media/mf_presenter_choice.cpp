/*
 * Pure decisions, without state or system calls: which presenter starts, whether a status blames
 * the renderer's device, and what follows a failure. Both failure decisions go through the same
 * device test, and neither leads from the grabber back to the renderer.
 */
#include "media/mf_presenter_choice.h"

namespace {

// Masks off the severity bit: 0x88760868 shifts to 0x8876 and leaves 0x876.
constexpr std::uint32_t Facility(std::uint32_t hr) { return (hr >> 16) & 0x1FFF; }
constexpr bool Failed(std::uint32_t hr) { return (hr & 0x80000000u) != 0; }

// Direct3D 9, 10, 11 and DXGI: every failure of theirs is the device's or its driver's.
constexpr std::uint32_t kFacilityD3D = 0x876;
constexpr std::uint32_t kFacilityD3D10 = 0x879;
constexpr std::uint32_t kFacilityDxgi = 0x87A;
constexpr std::uint32_t kFacilityD3D11 = 0x87C;

// Media Foundation's own words for a device that failed the renderer or a hardware decoder.
constexpr std::uint32_t kVideoRendererFirst = 0xC00D4E20;   // MF_E_VIDEO_REN_NO_PROCAMP_HW
constexpr std::uint32_t kVideoRendererLast = 0xC00D4E25;    // MF_E_NEW_VIDEO_DEVICE
constexpr std::uint32_t kDxgiDeviceFirst = 0x80041000;      // MF_E_DXGI_DEVICE_NOT_INITIALIZED
constexpr std::uint32_t kDxgiDeviceLast = 0x80041002;       // MF_E_DXGI_VIDEO_DEVICE_LOCKED
constexpr std::uint32_t kHardwareStartFailed = 0xC00D3704;  // MF_E_HW_MFT_FAILED_START_STREAMING

}  // namespace

TMfPresenterKind FirstPresenter(bool onWine, TMfPresenterForce force) noexcept {
  switch (force) {
    case pfRenderer:
      return pkRenderer;
    case pfGrabber:
      return pkGrabber;
    case pfSystem:
      break;
  }
  return onWine ? pkGrabber : pkRenderer;
}

bool RendererDeviceError(std::uint32_t hr) noexcept {
  // Success codes can carry these facilities too, so they must drop out before the switch.
  if (!Failed(hr)) return false;
  switch (Facility(hr)) {
    case kFacilityD3D:
    case kFacilityD3D10:
    case kFacilityDxgi:
    case kFacilityD3D11:
      return true;
    default:
      break;
  }
  // These codes share their facilities with unrelated errors, so only exact ranges count.
  return (hr >= kVideoRendererFirst && hr <= kVideoRendererLast) || (hr >= kDxgiDeviceFirst && hr <= kDxgiDeviceLast) ||
         hr == kHardwareStartFailed;
}

TMfRetry NextAttempt(TMfPresenterKind presenter, bool soundLeft, std::uint32_t hr) noexcept {
  // Tested before the sound, so a device failure does not cost the movie its sound. Other renderer
  // errors drop the sound first, then the renderer.
  if (presenter == pkRenderer && RendererDeviceError(hr)) return rtWithGrabber;
  if (soundLeft) return rtWithoutSound;
  return presenter == pkRenderer ? rtWithGrabber : rtGiveUp;
}

bool FallBackWhilePlaying(TMfPresenterKind presenter, std::uint32_t hr) noexcept {
  return presenter == pkRenderer && RendererDeviceError(hr);
}

TMfEdges RendererDestination(const TMfArea& placed, bool inDisplay) noexcept {
  // A picture window of its own starts at its own origin: 300 by 200 placed at 10, 20 gives 0, 0,
  // 300, 200 here, but 10, 20, 310, 220 in the display.
  if (!inDisplay) return {0, 0, placed.Width, placed.Height};
  return {placed.X, placed.Y, placed.X + placed.Width, placed.Y + placed.Height};
}
