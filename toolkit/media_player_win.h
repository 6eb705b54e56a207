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

// An MCI error, with the system's text for its code.
class EMCIDeviceError : public std::runtime_error {
 public:
  EMCIDeviceError(const std::string& message, std::uint32_t code) : std::runtime_error(message), FCode(code) {}
  std::uint32_t Code() const { return FCode; }

 private:
  std::uint32_t FCode;
};

// What became of opening a file in a process of its own (TrialOpen).
enum TTrialOutcome { toOpened, toFailed, toNoAnswer };
struct TTrialOpen {
  TTrialOutcome Outcome = toNoAnswer;
  // The device's error when the open failed; 0 otherwise.
  std::uint32_t Error = 0;
};

// Opens the file as TMediaPlayer::Open would, but in a process of its own, and closes it again. Waits for at
// most waitMs and ends a process that has not answered by then: a driver that never returns from an open (Wine's
// MPEG device does so now and then on a file it cannot parse, and leaves the process unable to end cleanly) or
// that brings its process down costs only that process. The process is program, a build of this program, run
// with kTrialOpenSwitch and the file; when no process can be started, the file counts as opened.
TTrialOpen TrialOpen(const std::string& fileName, DWORD waitMs, const std::wstring& program);

// The command line of a trial: program, switch, file.
inline constexpr wchar_t kTrialOpenSwitch[] = L"/trial-open";
// What a process started by TrialOpen does: opens the file, closes it, and returns its exit code (0 when the file
// opened, the device's error otherwise).
DWORD RunTrialOpen(const wchar_t* fileName);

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
