#pragma once
// The movie walks of a saver window with several display areas, one player each (primary first).
//
// mmEachOwn (and mmSpanAll, whose single area is today's saver): every area walks the movie list with a
// playlist of its own. The primary walks the saver's list and settings; every other area walks a copy of the
// list taken at the start, so that a drop, a folder's files put in or a reshuffle at the end of one area's pass
// never moves the entry another area stands on. The k-th area starts k entries after the primary, and an area
// passes over an entry another area is opening or showing (the same file, letter case ignored) while its list
// has another to show. A file that fails is dropped by each area that meets it.
//
// mmSameMovie: the primary walks the list; each other area follows it, opening the file the primary shows once
// it is placed, at the primary's position, and closing it when the primary's movie ends. A follower that fails
// only hides its area: the primary's walk decides what is shown.
//
// Only the primary resumes a run ("PrevMovie", "PrevMoviePos") and only its movie changes the background.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/org_unit.h"
#include "app/random.h"
#include "media/movie_player.h"
#include "saver/monitor_layout.h"
#include "saver/playlist.h"
#include "settings/settings_file.h"

class TMonitorWalks {
 public:
  // The list and settings are the saver window's: the primary's walk uses them, and they outlive the walks.
  TMonitorWalks(TMonitorMode mode, TStrings& list, TSaverSettings& settings, TRandomSource& random);
  ~TMonitorWalks();
  TMonitorWalks(const TMonitorWalks&) = delete;
  TMonitorWalks& operator=(const TMonitorWalks&) = delete;

  // The areas in DisplayAreas' order, the primary first; all before Start. The player and view outlive the walks.
  // The primary's walk exists from its AddArea on: a folder listed before Start goes into the saver's list.
  void AddArea(TMoviePlayer& player, TPlaylistView& view);
  std::size_t Areas() const { return FWalks.size(); }

  // Sets where each area starts: the primary at listStart (StartIndex's answer), the others after it in copies
  // of the list as it stands now (shuffled already when asked).
  void Start(std::int32_t listStart);
  // Starts opening the movie of every area in use.
  void OpenMovies();
  // The events of one area's player and of the window.
  void MovieOpened(std::size_t area, bool opened);
  void MediaNotify(std::size_t area, TNotifyValue value);
  // Continues every walk that let the window have its turn.
  void Continue();

  // A folder's files take its entries' place in every walk's list; the primary's stands on resume when it was
  // waiting for that folder. Every walk that waited for a folder then opens again.
  void FolderListed(const std::string& folder, const TStrings& files, bool primaryWaited, const std::string& resume,
                    TRandomSource& random);

  // The area's monitor is gone: its movie closes, its area hides, and it takes no part any more.
  void RemoveArea(std::size_t area);
  bool InUse(std::size_t area) const;

  // The primary's walk, whose movie is heard and resumed.
  const TMoviePlaylist& Primary() const;
  // True while the area's open has been started and its outcome has not arrived.
  bool Opening(std::size_t area) const;
  // The list an area walks (the saver's for the primary and for followers).
  const TStrings& ListOf(std::size_t area) const;

 private:
  struct TWalk;
  class TWalkView;
  bool Follows(std::size_t area) const { return FMode == mmSameMovie && area > 0; }
  bool Busy(std::size_t area, const std::string& file) const;
  void FollowersOpen();
  void FollowersClose();

  TMonitorMode FMode;
  TStrings& FList;
  TSaverSettings& FSettings;
  TRandomSource& FRandom;
  std::vector<std::unique_ptr<TWalk>> FWalks;
};

// Which display areas of a saver window still have their monitor after a change of monitors: for each area, the
// index of the monitor whose rectangle it covers, or -1 when none is left there. The areas are in the saver
// window's coordinates, whose top left corner was origin's on the desk when they were laid out.
std::vector<std::int32_t> AreasStillShown(const std::vector<TDisplayArea>& areas, const std::vector<TMonitor>& monitors,
                                          std::int32_t originLeft, std::int32_t originTop);
