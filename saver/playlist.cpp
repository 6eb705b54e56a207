#include "saver/playlist.h"

#include "app/list_entries.h"
#include "app/platform.h"
#include "saver/folder_expansion.h"

std::int32_t FindEntryIgnoringCase(const TStrings& list, const std::string& text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (cinelle::platform::SameTextI(list[i], text)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t StartIndex(TStrings& list, bool shuffle, bool resume, const std::string& previous,
                        TRandomSource& random) {
  if (shuffle) ShuffleList(list, random);
  if (resume) {
    const std::int32_t found = FindEntryIgnoringCase(list, previous);
    if (found >= 0) return found;
    const std::int32_t folder = FindFolderHolding(list, previous);
    if (folder >= 0) return folder;
  }
  return 0;
}

void TMoviePlaylist::StartCurrent() {
  if (FSettings.ContinuePlay) {
    // Byte for byte: a case-different entry was found at start, but its stored position is not trusted.
    if (FSettings.PrevMovie == FPlayer.FileName()) FPlayer.SetPosition(FSettings.PrevMoviePos);
    FSettings.ContinuePlay = false;
  } else {
    FPlayer.SetPosition(1);
  }
  FView.PlaceMovie();
  FPlayer.Play();
}

bool TMoviePlaylist::DropCurrent() {
  if (FMovieIndex >= 0 && static_cast<std::size_t>(FMovieIndex) < FList.size()) {
    FList.erase(FList.begin() + FMovieIndex);
  }
  if (FList.empty()) return false;
  if (static_cast<std::size_t>(FMovieIndex) >= FList.size()) FMovieIndex = 0;
  return true;
}

void TMoviePlaylist::OpenMovie() {
  FOpening = false;
  FContinuing = false;
  FWaitingFolder = false;
  if (FList.empty()) return;
  if (FMovieIndex < 0 || static_cast<std::size_t>(FMovieIndex) >= FList.size()) {
    // No entry there: the failure rule, which removes nothing and starts over at the first.
    FMovieIndex = 0;
    FRefused = 0;
  }
  // Entries refused at once are not erased one by one, which moves the rest of the list each time (a list of
  // 200,000 missing files took minutes): [start, at) are refused, and go in one erase when an open starts or
  // the scan reaches the end. A loop, not recursion, so that a long list costs no stack.
  auto start = static_cast<std::size_t>(FMovieIndex);
  std::size_t at = start + FRefused;
  std::uint32_t tried = 0;
  // Entries passed over as busy in this call; once they are as many as the list holds, every entry is busy and
  // the next one plays anyway.
  std::size_t passed = 0;
  for (;;) {
    if (at >= FList.size()) {
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(start), FList.end());
      FMovieIndex = 0;
      FRefused = 0;
      if (FList.empty()) return;
      start = at = 0;
    }
    if (tried == kRefusalsPerTurn) {
      // The window answers input between turns: a key must not wait for a long list to be looked through.
      FMovieIndex = static_cast<std::int32_t>(start);
      FRefused = at - start;
      FContinuing = true;
      FView.ContinueLater();
      return;
    }
    if (IsFolderEntry(FList[at])) {
      // Its files have not taken its place yet: the refused entries before it go, and the window calls
      // OpenMovie again once the folder is listed (or dropped).
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(start), FList.begin() + static_cast<std::ptrdiff_t>(at));
      FMovieIndex = static_cast<std::int32_t>(start);
      FRefused = 0;
      FWaitingFolder = true;
      FView.WaitForFolder(FList[start]);
      return;
    }
    if (FBusy && passed < FList.size() && FBusy(FList[at])) {
      // Shown elsewhere: it stays for the next pass; the refused entries before it go now.
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(start), FList.begin() + static_cast<std::ptrdiff_t>(at));
      at = ++start;
      ++passed;
      continue;
    }
    try {
      FPlayer.SetFileName(FList[at]);
      FPlayer.Open();
      FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(start), FList.begin() + static_cast<std::ptrdiff_t>(at));
      FMovieIndex = static_cast<std::int32_t>(start);
      FRefused = 0;
      FOpening = true;
      return;
    } catch (const std::exception&) {
      ++at;
      ++tried;
    }
  }
}

void TMoviePlaylist::Continue() {
  if (FContinuing) OpenMovie();
}

void TMoviePlaylist::MovieOpened(bool opened) {
  if (!FOpening) return;
  FOpening = false;
  if (opened) {
    try {
      StartCurrent();
      const std::size_t next = static_cast<std::size_t>(FMovieIndex) + 1;
      const std::string& ahead = FList[next < FList.size() ? next : 0];
      // A folder is no file to try; its files are tried when their turn comes.
      if (!IsFolderEntry(ahead)) FPlayer.TryAhead(ahead);
      return;
    } catch (const std::exception&) {
      FPlayer.Close();
    }
  }
  if (DropCurrent()) OpenMovie();
}

void TMoviePlaylist::MediaNotify(TNotifyValue value) {
  if (FOpening) return;
  bool failed = false;
  try {
    const std::int32_t position = FPlayer.Position();
    const std::int32_t length = FPlayer.Length();
    if (value != nvSuccessful && position < length) {
      if (value != nvFailure) return;
      failed = true;
    }
    FPlayer.Close();
    FView.HideDisplay();
  } catch (const std::exception&) {
    // No device is open: try the current entry again.
    OpenMovie();
    return;
  }
  if (failed) {
    // The device gave up on the play (a sound file with no sound device, say): left alone the movie would stay
    // on screen for the rest of the run. It goes the way of a file that does not open.
    if (DropCurrent()) OpenMovie();
    return;
  }
  if (static_cast<std::size_t>(FMovieIndex) + 1 < FList.size()) {
    ++FMovieIndex;
  } else {
    FMovieIndex = 0;
    if (FSettings.RandomMovie) ShuffleList(FList, FRandom);
  }
  if (FSettings.UseImage && FSettings.ImageTiming == itMovieChange) FView.DrawBackground();
  OpenMovie();
}
