#pragma once
// What the saver's playlist and placement use of a media player. The Windows build answers through MCI
// (toolkit/media_player_win.h); tests answer with a scripted player.

#include <cstdint>
#include <string>

// How a play command issued with notification completed.
enum class TNotifyValue : std::uint8_t { nvSuccessful, nvSuperseded, nvAborted, nvFailure };
using enum TNotifyValue;

// x, y, width, height: the form MCI reports destination rectangles in.
struct TDisplayRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TDisplayRect&, const TDisplayRect&) = default;
};

class TMoviePlayer {
 public:
  virtual ~TMoviePlayer() = default;

  virtual void SetFileName(const std::string& fileName) = 0;
  virtual const std::string& FileName() const = 0;
  // Closes a device that is still open, then opens FileName; throws when the file cannot be opened.
  virtual void Open() = 0;
  // Both throw when no device is open.
  virtual std::int32_t Position() = 0;
  virtual std::int32_t Length() = 0;
  // Seeks and waits; a seek the device refuses is not raised.
  virtual void SetPosition(std::int32_t position) = 0;
  // Returns at once; the completion arrives later as one notification.
  virtual void Play() = 0;
  virtual void Close() = 0;
  // Pauses a playing movie, resumes a paused one.
  virtual void Pause() = 0;
  // The destination rectangle; false when the device has no picture to report.
  virtual bool DisplayRect(TDisplayRect& rect) = 0;
  virtual void SetDisplayRect(const TDisplayRect& rect) = 0;
  // 0 while no device is open.
  virtual std::uint32_t DeviceID() const = 0;
};
