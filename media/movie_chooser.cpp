#include "media/movie_chooser.h"

#include <stdexcept>

namespace {
class ENoMovie : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
}  // namespace

TMovieChooser::TMovieChooser(TMciDevice& mci, TSecondDevice* second, TChooserHost& host) : FMci(mci), FHost(host) {
  SetSecond(second);
}

void TMovieChooser::SetSecond(TSecondDevice* second) {
  FSecond = second;
  if (FSecond == nullptr) return;
  FSecond->OnOpened = [this](bool opened) { SecondOpened(opened); };
  FSecond->OnNotify = [this](TNotifyValue value) { SecondNotify(value); };
}

TMediaDevice& TMovieChooser::Active() {
  switch (FActive) {
    case TActive::acMci:
      return FMci;
    case TActive::acSecond:
      return *FSecond;
    case TActive::acNone:
      break;
  }
  throw ENoMovie("no movie is open");
}

void TMovieChooser::Open() {
  Close();
  // Nothing is started for a name that is not there: a list of missing files costs no helper.
  if (!FHost.FileExists(FFileName)) throw ENoMovie("no file " + FFileName);
  FWanted = FFileName;
  const auto known = FWays.find(FWanted);
  if (known != FWays.end() && known->second != TWay::wMci && known->second != TWay::wSecond) {
    // Known not to open, or tried ahead for this very open (while the movie before it played) and not opened
    // since. The outcome must still come later than this call.
    FState = TState::stPosted;
    FHost.PostDeliver();
  } else if (FTrialFile == FWanted) {
    // Tried ahead, and the helper is still at it: its answer serves this open.
    FState = TState::stTrial;
  } else if (!FTrialFile.empty()) {
    // The helper is busy with a file tried ahead that did not come next; this one follows its answer.
    FState = TState::stQueued;
  } else {
    BeginTrial();
  }
}

TTrialKind TMovieChooser::KindFor(const std::string& file) const {
  const auto known = FWays.find(file);
  if (known != FWays.end() && known->second == TWay::wMci) return tkMci;
  if (known != FWays.end() && known->second == TWay::wSecond) return tkSecond;
  return FSecond != nullptr ? tkMciThenSecond : tkMci;
}

void TMovieChooser::BeginTrial() {
  if (FHost.SendTrial(FWanted, KindFor(FWanted))) {
    FTrialFile = FWanted;
    FState = TState::stTrial;
    FHost.SetDeadline(dlTrial, kOpenWaitMs);
    return;
  }
  // No helper can be started: the file is opened here, as it would be without one, once the window had its turn.
  FFreshTrial = FWanted;
  FFreshOpens = true;
  FState = TState::stPosted;
  FHost.PostDeliver();
}

void TMovieChooser::TryAhead(const std::string& fileName) {
  if (!FTrialFile.empty() || FWays.count(fileName) != 0 || !FHost.FileExists(fileName)) return;
  if (FHost.SendTrial(fileName, KindFor(fileName))) {
    FTrialFile = fileName;
    FHost.SetDeadline(dlTrial, kOpenWaitMs);
  }
}

void TMovieChooser::TrialAnswered(TTrialResult result) {
  if (FTrialFile.empty()) return;
  FHost.CancelDeadline(dlTrial);
  const std::string file = FTrialFile;
  FTrialFile.clear();
  const bool awaited = FState == TState::stTrial && file == FWanted;
  Learn(file, result);
  if (awaited) {
    Proceed();
  } else if (FState == TState::stQueued) {
    BeginTrial();
  }
}

void TMovieChooser::Learn(const std::string& file, TTrialResult result) {
  const auto known = FWays.find(file);
  if (known == FWays.end() || known->second == TWay::wTriedMci || known->second == TWay::wTriedSecond) {
    // Only what opened in the helper is opened here: a file MCI refused and the second player was not asked
    // about has no player left (there is none, or it came too late for this trial).
    FWays[file] = result == trOpened ? TWay::wTriedMci : result == trSecondOpened ? TWay::wTriedSecond : TWay::wNone;
    return;
  }
  // The way was settled by an earlier open and keeps the unit of its stored position; this trial only says
  // whether that way still opens the file now.
  FFreshTrial = file;
  FFreshOpens = result == (known->second == TWay::wMci ? trOpened : trSecondOpened);
}

void TMovieChooser::TrialLost() {
  if (FTrialFile.empty()) return;
  FHost.CancelDeadline(dlTrial);
  TrialOver(TWay::wNone);
}

void TMovieChooser::TrialOver(TWay way) {
  // The helper is of no more use: the next file goes to a new one.
  FHost.AbandonTrial();
  const std::string file = FTrialFile;
  FTrialFile.clear();
  FWays[file] = way;
  if (FState == TState::stTrial && file == FWanted) {
    Finish(false);
  } else if (FState == TState::stQueued) {
    BeginTrial();
  }
}

void TMovieChooser::DeadlinePassed(TDeadline which) {
  if (which == dlTrial) {
    if (!FTrialFile.empty()) TrialOver(TWay::wNone);
    return;
  }
  if (FState != TState::stSecond) return;
  // An outcome the close may bring is no longer awaited.
  FState = TState::stIdle;
  FSecond->Close();
  FWays[FWanted] = TWay::wNone;
  Finish(false);
}

void TMovieChooser::Deliver() {
  if (FState == TState::stPosted) Proceed();
}

void TMovieChooser::Proceed() {
  const auto found = FWays.find(FWanted);
  if (found == FWays.end()) {
    // Never tried: no helper could be started.
    if (FHost.HeadersRefused(FWanted)) {
      FWays[FWanted] = TWay::wNone;
      Finish(false);
      return;
    }
    OpenWithMci(true);
    return;
  }
  const bool fresh = FFreshTrial == FWanted && FFreshOpens;
  FFreshTrial.clear();
  switch (found->second) {
    case TWay::wTriedMci:
      OpenWithMci(false);
      return;
    case TWay::wTriedSecond:
      OpenWithSecond();
      return;
    case TWay::wMci:
      if (fresh) {
        OpenWithMci(false);
      } else {
        Finish(false);
      }
      return;
    case TWay::wSecond:
      if (fresh) {
        OpenWithSecond();
      } else {
        Finish(false);
      }
      return;
    case TWay::wNone:
      Finish(false);
      return;
  }
}

void TMovieChooser::OpenWithMci(bool secondWhenRefused) {
  try {
    FMci.Open(FWanted);
  } catch (const std::exception&) {
    if (secondWhenRefused) {
      FWays[FWanted] = TWay::wTriedSecond;
      OpenWithSecond();
      return;
    }
    // A file that opened before and fails now stays with MCI, so that its unit does not change.
    if (FWays[FWanted] == TWay::wTriedMci) FWays[FWanted] = TWay::wNone;
    Finish(false);
    return;
  }
  FWays[FWanted] = TWay::wMci;
  FActive = TActive::acMci;
  Finish(true);
}

void TMovieChooser::OpenWithSecond() {
  if (FSecond == nullptr) {
    FWays[FWanted] = TWay::wNone;
    Finish(false);
    return;
  }
  FState = TState::stSecond;
  FHost.SetDeadline(dlSecond, kOpenWaitMs);
  FSecond->Open(FWanted);
}

void TMovieChooser::SecondOpened(bool opened) {
  // An outcome for an open that was closed or timed out before it came.
  if (FState != TState::stSecond) return;
  FHost.CancelDeadline(dlSecond);
  if (!opened) {
    if (FWays[FWanted] == TWay::wTriedSecond) FWays[FWanted] = TWay::wNone;
    Finish(false);
    return;
  }
  FWays[FWanted] = TWay::wSecond;
  FActive = TActive::acSecond;
  Finish(true);
}

void TMovieChooser::Finish(bool opened) {
  FState = opened ? TState::stOpen : TState::stIdle;
  if (!opened) FWanted.clear();
  if (OnOpened) OnOpened(opened);
}

void TMovieChooser::Close() {
  const bool second = FActive == TActive::acSecond || FState == TState::stSecond;
  const bool mci = FActive == TActive::acMci;
  // First forget the open: an outcome the close may bring is no longer awaited.
  FActive = TActive::acNone;
  FState = TState::stIdle;
  FWanted.clear();
  if (mci) FMci.Close();
  if (second) {
    FHost.CancelDeadline(dlSecond);
    FSecond->Close();
  }
}

void TMovieChooser::Pause() {
  if (FActive != TActive::acNone) Active().Pause();
}

bool TMovieChooser::DisplayRect(TDisplayRect& rect) { return FActive != TActive::acNone && Active().DisplayRect(rect); }

void TMovieChooser::SetDisplayRect(const TDisplayRect& rect) {
  if (FActive != TActive::acNone) Active().SetDisplayRect(rect);
}

bool TMovieChooser::IsOpen() const {
  switch (FActive) {
    case TActive::acMci:
      return FMci.IsOpen();
    case TActive::acSecond:
      return FSecond->IsOpen();
    case TActive::acNone:
      break;
  }
  return false;
}

void TMovieChooser::MciNotify(TNotifyValue value) {
  if (FActive == TActive::acMci && OnNotify) OnNotify(value);
}

void TMovieChooser::SecondNotify(TNotifyValue value) {
  if (FActive == TActive::acSecond && OnNotify) OnNotify(value);
}
