#pragma once
// Which player plays each movie file, and the trial that keeps the opening of a file away from the GUI thread.
//
// Every open of a file is first handed to a helper process, which looks at its AVI headers and opens and closes
// it with MCI; not only the first: a file that played in the first round may sit on a disk or share that has
// stopped answering by the second. (A file met for the first time is tried while the movie before it plays,
// and that answer serves its first open; every later open of it is tried afresh.) A driver that never comes back from an open (Wine's MPEG device on a file it
// cannot parse, or any open of a named pipe) or that brings its process down then costs the helper and the
// entry, not the saver: the saver still ends on a key. A file the helper opened is opened again here with MCI
// at once; one MCI refused goes to the second player, which opens by itself without blocking. The first outcome
// for a file decides its way for the rest of the run, so a stored position always keeps the unit of one player
// per file; later trials only say whether that way still opens it.
//
// Why a process and not a thread of the saver: a thread stuck in MCI_OPEN cannot be abandoned safely (under Wine
// the process then dies at its end), and while it is stuck every other open of the same device type in the
// process fails. A helper that hangs is ended by its job object and costs nothing further.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "media/movie_player.h"

// MCI in this process: an open answers before it returns.
class TMciDevice : public TMediaDevice {
 public:
  // Throws when the file cannot be opened.
  virtual void Open(const std::string& fileName) = 0;
};

// The second player: its open completes later, with exactly one OnOpened on the GUI thread.
class TSecondDevice : public TMediaDevice {
 public:
  virtual void Open(const std::string& fileName) = 0;
  // The movies it opens from now on play without sound of their own; one without such sound ignores it.
  virtual void SetSilent(bool) {}
  std::function<void(bool opened)> OnOpened;
  std::function<void(TNotifyValue value)> OnNotify;
};

// What the helper process found for a file.
enum class TTrialResult : std::uint8_t {
  trOpened,   // MCI opened it
  trFailed,   // MCI refused it (no device for it, or the device's open error)
  trRefused,  // its AVI headers are refused before any device sees them
};
using enum TTrialResult;

enum class TDeadline : std::uint8_t { dlTrial, dlSecond };
using enum TDeadline;

// What the chooser asks of its platform.
class TChooserHost {
 public:
  virtual ~TChooserHost() = default;
  // False for a name that does not exist or names a folder.
  virtual bool FileExists(const std::string& fileName) = 0;
  // The AVI header judgement as it holds where the program runs (for files opened here without a trial).
  virtual bool HeadersRefused(const std::string& fileName) = 0;
  // Hands the file to the helper, starting a helper when none runs; false when none can be started. The answer
  // comes later as TrialAnswered, or as TrialLost when the helper ends without one.
  virtual bool SendTrial(const std::string& fileName) = 0;
  // Ends the helper, which has not answered; the next SendTrial starts a new one.
  virtual void AbandonTrial() = 0;
  // Arms the deadline (DeadlinePassed after ms), replacing the same one when it is armed.
  virtual void SetDeadline(TDeadline which, std::uint32_t ms) = 0;
  virtual void CancelDeadline(TDeadline which) = 0;
  // Asks for a later call of Deliver on the GUI thread.
  virtual void PostDeliver() = 0;
};

// How long a helper may take over one file, and the second player over one open, before the file counts as one
// that does not open.
inline constexpr std::uint32_t kOpenWaitMs = 10000;

class TMovieChooser final : public TMoviePlayer {
 public:
  // second may be null: then a file MCI refuses is dropped.
  TMovieChooser(TMciDevice& mci, TSecondDevice* second, TChooserHost& host);
  // The second player, set once its display window exists; before any open.
  void SetSecond(TSecondDevice* second);

  void SetFileName(const std::string& fileName) override { FFileName = fileName; }
  const std::string& FileName() const override { return FFileName; }
  void Open() override;
  void TryAhead(const std::string& fileName) override;
  std::int32_t Position() override { return Active().Position(); }
  std::int32_t Length() override { return Active().Length(); }
  void SetPosition(std::int32_t position) override { Active().SetPosition(position); }
  void Play() override { Active().Play(); }
  void Close() override;
  void Pause() override;
  bool DisplayRect(TDisplayRect& rect) override;
  void SetDisplayRect(const TDisplayRect& rect) override;
  bool IsOpen() const override;

  // The platform's events.
  void TrialAnswered(TTrialResult result);
  void TrialLost();
  void DeadlinePassed(TDeadline which);
  void Deliver();
  // A play completion of a device; passed on only from the device that plays now.
  void MciNotify(TNotifyValue value);
  void SecondNotify(TNotifyValue value);

 private:
  // What is known of a file.
  enum class TWay : std::uint8_t { wTriedOpened, wTriedFailed, wMci, wSecond, wNone };
  enum class TState : std::uint8_t { stIdle, stQueued, stTrial, stPosted, stSecond, stOpen };
  enum class TActive : std::uint8_t { acNone, acMci, acSecond };

  TMediaDevice& Active();
  void BeginTrial();
  // The trial of FWanted is over, or there was none: opens it by what is known of it.
  void Proceed();
  void OpenWithMci(bool secondWhenRefused);
  void OpenWithSecond();
  void SecondOpened(bool opened);
  void Finish(bool opened);
  // Records what a trial found for a file.
  void Learn(const std::string& file, TTrialResult result);
  // A trial that ended without an answer: the file does not open, and whoever waited for the helper goes on.
  void TrialOver(TWay way);

  TMciDevice& FMci;
  TSecondDevice* FSecond = nullptr;
  TChooserHost& FHost;
  std::string FFileName;
  // The file of the open under way or open now; empty when none.
  std::string FWanted;
  // The file at the helper; empty when the helper is free.
  std::string FTrialFile;
  std::map<std::string, TWay> FWays;
  // The file whose way is settled and whose latest trial (or the want of a helper) allows the open here.
  std::string FFreshTrial;
  bool FFreshOpens = false;
  TState FState = TState::stIdle;
  TActive FActive = TActive::acNone;
};
