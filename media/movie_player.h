#pragma once
// What the saver's playlist and placement use of a media player. The Windows build answers through the media
// module's chooser (media/movie_player_win.h), which tries each file away from the GUI thread and plays it
// through MCI or the second player; tests answer with a scripted player.

#include <cstdint>
#include <functional>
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

// One way of playing an open movie.
class TMediaDevice {
 public:
  virtual ~TMediaDevice() = default;
  // Both throw when no movie is open.
  virtual std::int32_t Position() = 0;
  virtual std::int32_t Length() = 0;
  // Seeks and waits; a seek the device refuses is not raised.
  virtual void SetPosition(std::int32_t position) = 0;
  // Returns at once; the completion arrives later as one notification.
  virtual void Play() = 0;
  virtual void Close() = 0;
  // Pauses a playing movie, resumes a paused one.
  virtual void Pause() = 0;
  // The destination rectangle; false when the movie has no picture to report.
  virtual bool DisplayRect(TDisplayRect& rect) = 0;
  virtual void SetDisplayRect(const TDisplayRect& rect) = 0;
  // True from a successful open until Close.
  virtual bool IsOpen() const = 0;
};

class TMoviePlayer : public TMediaDevice {
 public:
  virtual void SetFileName(const std::string& fileName) = 0;
  virtual const std::string& FileName() const = 0;
  // Closes a movie that is still open and starts opening FileName, then returns. The outcome arrives later as
  // exactly one call of OnOpened, never from inside Open. A file refused at once (one that does not exist)
  // throws instead, and no OnOpened follows. Close cancels an open that has not completed.
  virtual void Open() = 0;
  // The file the playlist expects to open next; a player may try it ahead while the current movie plays.
  virtual void TryAhead(const std::string& fileName) = 0;

  std::function<void(bool opened)> OnOpened;
  // The completion of a play.
  std::function<void(TNotifyValue value)> OnNotify;
};
