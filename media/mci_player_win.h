#pragma once
// A media player over MCI: one device at a time, opened from a file whose device type the system chooses,
// drawing into a display window, and raising OnNotify when a play issued with notification completes.
//
// Paths never become command text: every command goes through mciSendCommand and its parameter records.

#include <windows.h>
// After windows.h, which it builds on (WIN32_LEAN_AND_MEAN leaves it out).
#include <mmsystem.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "media/movie_chooser.h"

// An MCI error, with the system's text for its code.
class EMCIDeviceError : public std::runtime_error {
 public:
  EMCIDeviceError(const std::string& message, std::uint32_t code) : std::runtime_error(message), FCode(code) {}
  std::uint32_t Code() const { return FCode; }

 private:
  std::uint32_t FCode;
};

class TMediaPlayer {
 public:
  TMediaPlayer();
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  // The path the next Open opens, in the ANSI code page.
  std::string FileName;
  // The window the video is drawn into; applied at Open.
  HWND Display = nullptr;
  // Applied at Open: "set audio all off" for Windows' devices and "setaudio volume to 0", which Wine's MPEG
  // device takes. Wine 8's AVI device ignores both and plays the sound; a device that refuses is not raised.
  bool Silent = false;
  // Raised with MCI_NOTIFY_SUCCESSFUL, _SUPERSEDED, _ABORTED or _FAILURE when a play command completes.
  std::function<void(TMediaPlayer& sender, UINT notifyValue)> OnNotify;

  // Closes a device that is still open, opens FileName and directs its video into Display. Throws
  // EMCIDeviceError when the file cannot be opened or its video cannot be directed.
  void Open();
  // Frees the device; raises nothing.
  void Close() noexcept;
  // Plays from the current position and returns at once; OnNotify follows.
  void Play();
  // Pauses a playing device and resumes a paused one; a device that refuses is left as it is.
  void Pause() noexcept;

  // Both throw EMCIDeviceError when no device is open or the device refuses.
  std::int32_t Position() const;
  std::int32_t Length() const;
  // Seeks and waits; a refused seek is not raised.
  void SetPosition(std::int32_t position) noexcept;

  // The destination rectangle as x, y, width, height (MCI's form, not left-top-right-bottom). False when no
  // device is open or it has no picture to report.
  bool DisplayRect(RECT& rect) const noexcept;
  // Refusals are not raised.
  void SetDisplayRect(const RECT& rect) noexcept;

  // 0 while no device is open.
  MCIDEVICEID DeviceID() const { return FDeviceID; }
  // The window MM_MCINOTIFY is posted to.
  HWND NotifyWindow() const { return FNotifyWindow; }

 private:
  static void RegisterNotifyClass();
  static LRESULT CALLBACK NotifyWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  void RequireDevice() const;

  MCIDEVICEID FDeviceID = 0;
  HWND FNotifyWindow = nullptr;
};

// What the chooser sees of the MCI player.
class TMciMoviePlayer final : public TMciDevice {
 public:
  explicit TMciMoviePlayer(TMediaPlayer& player) : FPlayer(player) {}
  void Open(const std::string& fileName) override {
    FPlayer.FileName = fileName;
    FPlayer.Open();
  }
  std::int32_t Position() override { return FPlayer.Position(); }
  std::int32_t Length() override { return FPlayer.Length(); }
  void SetPosition(std::int32_t position) override { FPlayer.SetPosition(position); }
  void Play() override { FPlayer.Play(); }
  void Close() override { FPlayer.Close(); }
  void Pause() override { FPlayer.Pause(); }
  bool DisplayRect(TDisplayRect& rect) override;
  void SetDisplayRect(const TDisplayRect& rect) override;
  bool IsOpen() const override { return FPlayer.DeviceID() != 0; }

 private:
  TMediaPlayer& FPlayer;
};

// How a play command issued with notification completed, from MCI's notification value.
TNotifyValue ToNotifyValue(UINT mciNotifyValue);
