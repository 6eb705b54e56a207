#pragma once
// The movie playlist: opens the entry at FMovieIndex, drops entries whose file fails, and moves on when the
// player reports the end of a movie. Opening is asynchronous: OpenMovie starts it, and the resume seek, the
// placement and the play follow when the player reports the outcome (MovieOpened).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/org_unit.h"
#include "app/random.h"
#include "media/movie_player.h"
#include "settings/settings_file.h"

// What the playlist asks of the saver window.
class TPlaylistView {
 public:
  virtual ~TPlaylistView() = default;
  // Sizes and places the display area for the movie just opened (may throw: the movie is then dropped).
  virtual void PlaceMovie() = 0;
  virtual void HideDisplay() = 0;
  virtual void DrawBackground() = 0;
  // Asks for a call of Continue once the window has answered the input waiting for it.
  virtual void ContinueLater() = 0;
  // The entry at the index is a folder whose files have not been listed yet: the playlist waits, and the
  // window calls OpenMovie again once the folder's files have taken its place (or it has been dropped).
  virtual void WaitForFolder(const std::string& folder) = 0;
};

// How many entries refused at once (files that are not there) OpenMovie looks through before it lets the
// window answer its input.
inline constexpr std::uint32_t kRefusalsPerTurn = 256;

// The position of the first entry equal to text, letter case ignored as the user locale ignores it; -1 when
// there is none.
std::int32_t FindEntryIgnoringCase(const TStrings& list, const std::string& text);

// The starting index of a list: 0, after shuffling the list when asked, or the entry of the last run when
// resuming and that entry is still listed, or else the folder entry that holds it (the file is found when the
// folder's files arrive). The shuffle comes first, so the resumed entry leads and the shuffled order follows it.
std::int32_t StartIndex(TStrings& list, bool shuffle, bool resume, const std::string& previous,
                        TRandomSource& random);

class TMoviePlaylist {
 public:
  // The list, settings, player and view belong to the saver window and outlive the playlist.
  TMoviePlaylist(TStrings& list, TSaverSettings& settings, TMoviePlayer& player, TPlaylistView& view,
                 TRandomSource& random)
      : FList(list), FSettings(settings), FPlayer(player), FView(view), FRandom(random) {}

  std::int32_t MovieIndex() const { return FMovieIndex; }
  void SetMovieIndex(std::int32_t index) {
    FMovieIndex = index;
    FRefused = 0;
    FContinuing = false;
  }

  // Tells whether another display area is opening or showing a file. OpenMovie passes over such an entry (it
  // stays in the list) while the list has one that is not, so that two areas do not show the same movie at once.
  void SetBusy(std::function<bool(const std::string& file)> busy) { FBusy = std::move(busy); }

  // Starts opening the entry at FMovieIndex. An entry that fails is removed and the one that moves into its
  // place (or the first, after the last) is tried at once, until one opening is under way or the list is empty.
  // After kRefusalsPerTurn entries refused at once it asks the view to continue later, and Continue goes on
  // where it stopped. Never throws; the time it takes grows with the list's length, not its square.
  void OpenMovie();
  // The rest of an OpenMovie that let the window have its turn; nothing when none is pending.
  void Continue();

  // The player's outcome of the open OpenMovie started: an opened movie is resumed or set to 1, placed and
  // played, and the entry after it is handed to the player to try ahead; a failed one goes by the failure rule.
  // An outcome nobody waits for (after the window closed the player, say) is ignored.
  void MovieOpened(bool opened);

  // True while an open has been started and its outcome has not arrived.
  bool Opening() const { return FOpening; }
  // True while the entry at the index is a folder not listed yet (OpenMovie has asked the view to wait).
  bool WaitingForFolder() const { return FWaitingFolder; }

  // The player finished a play command. The movie has ended when the play completed successfully or the
  // position reached the length: some MCI devices report a finished movie one frame short of its length, or
  // at 0. An aborted or superseded play short of the length leaves the movie on screen; a failed one drops
  // the entry, as a failed open does, and the next entry is opened. While an open is under way no movie is on
  // screen, and a notification then belongs to the movie closed before it: it is ignored.
  void MediaNotify(TNotifyValue value);

 private:
  // Resumes or rewinds the movie just opened, places and plays it; throws when a step fails.
  void StartCurrent();
  // Removes the entry at FMovieIndex; the one after it takes its place, or the first after the last. False
  // when the list is then empty.
  bool DropCurrent();

  TStrings& FList;
  TSaverSettings& FSettings;
  TMoviePlayer& FPlayer;
  TPlaylistView& FView;
  TRandomSource& FRandom;
  std::int32_t FMovieIndex = 0;
  // The entries from FMovieIndex on that were refused in an earlier turn and are not erased yet.
  std::size_t FRefused = 0;
  bool FOpening = false;
  bool FContinuing = false;
  bool FWaitingFolder = false;
  std::function<bool(const std::string& file)> FBusy;
};
