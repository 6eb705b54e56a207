// Outside Windows there is no mixer device and no window to receive notifications.

#include "mixer/callback_window.h"
#include "mixer/mixer_api.h"

namespace {

// Reports no devices and fails each other call, with BadDeviceId where a device index is passed
// and InvalHandle where an open handle is needed, since Open never gives one out.
class TNoMixerApi final : public TMixerApi {
 public:
  std::uint32_t GetNumDevs() override { return 0; }
  TMMResult Open(THMixer& handle, std::uint32_t, TMixerWnd, std::uintptr_t, std::uint32_t) override {
    // Cleared so that a caller that ignores the result still holds the value for no device.
    handle = 0;
    return mixer_const::BadDeviceId;
  }
  TMMResult GetDevCaps(std::uint32_t, TMixerCapsA&) override { return mixer_const::BadDeviceId; }
  TMMResult GetLineInfo(THMixer, TMixerLineA&, std::uint32_t) override { return mixer_const::InvalHandle; }
  TMMResult GetLineControls(THMixer, TMixerLineControlsA&, std::uint32_t) override { return mixer_const::InvalHandle; }
  TMMResult GetControlDetails(THMixer, TMixerControlDetails&, std::uint32_t) override {
    return mixer_const::InvalHandle;
  }
  TMMResult SetControlDetails(THMixer, TMixerControlDetails&, std::uint32_t) override {
    return mixer_const::InvalHandle;
  }
  TMMResult Close(THMixer) override { return mixer_const::InvalHandle; }
};

// Stands in where a window object is required; its handle is 0, the value for no window.
class TNoWindow final : public TCallbackWindow {
 public:
  TMixerWnd Handle() const override { return 0; }
};

class TNoWindows final : public TCallbackWindowFactory {
 public:
  std::unique_ptr<TCallbackWindow> Allocate(TMixerMessageTarget&) override { return std::make_unique<TNoWindow>(); }
};

}  // namespace

TMixerApi& SystemMixerApi() {
  // Built on first use and shared by all callers; it holds no state.
  static TNoMixerApi api;
  return api;
}

TCallbackWindowFactory& SystemCallbackWindows() {
  static TNoWindows windows;
  return windows;
}
