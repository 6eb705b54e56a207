/*
 * Runs one movie walk for each display area on top of TMoviePlaylist. The caller adds the areas,
 * calls Start and OpenMovies, then passes in each player's events by area number; an area with a
 * playlist hands them on to it, a follower is handled here. The primary's playlist reaches its
 * window through an adapter, which is how followers hear of it: placing a movie opens them, hiding
 * it closes them. An area keeps its index in FWalks for good, so a removed one is only marked
 * unused.
 */
#include "saver/monitor_walks.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/platform.h"
#include "saver/folder_expansion.h"

// Held by pointer, so the own list, the settings and the adapter, which the playlist refers to,
// stay put while FWalks grows. Playlist is declared after them and is therefore destroyed first.
struct TMonitorWalks::TWalk {
  TWalk(TMoviePlayer& player, TPlaylistView& view) : Player(player), View(view) {}
  TMoviePlayer& Player;
  TPlaylistView& View;
  // The copies an area other than the primary walks with.
  TStrings OwnList;
  TSaverSettings OwnSettings;
  std::unique_ptr<TWalkView> Adapter;
  // Null for a follower.
  std::unique_ptr<TMoviePlaylist> Playlist;
  // Cleared by RemoveArea and not set again; events, opens and Busy then skip the area.
  bool Used = true;
  // A follower's open of the primary's file is under way.
  bool FollowerOpening = false;
};

// What a walk asks of its area, with the parts that belong to the primary alone.
class TMonitorWalks::TWalkView final : public TPlaylistView {
 public:
  TWalkView(TMonitorWalks& owner, std::size_t area) : FOwner(owner), FArea(area) {}
  // StartCurrent calls this between the seek and the play, so followers begin to open before the
  // primary plays and catch up by position in MovieOpened. When the window's own PlaceMovie
  // throws, no follower is opened.
  void PlaceMovie() override {
    View().PlaceMovie();
    if (FArea == 0 && FOwner.FMode == mmSameMovie) FOwner.FollowersOpen();
  }
  void HideDisplay() override {
    View().HideDisplay();
    if (FArea == 0 && FOwner.FMode == mmSameMovie) FOwner.FollowersClose();
  }
  void DrawBackground() override {
    // One picture change per movie change, the primary's: the others' movies end at other times.
    if (FArea == 0) View().DrawBackground();
  }
  void ContinueLater() override { View().ContinueLater(); }
  void WaitForFolder(const std::string& folder) override { View().WaitForFolder(folder); }

 private:
  TPlaylistView& View() { return FOwner.FWalks[FArea]->View; }
  TMonitorWalks& FOwner;
  std::size_t FArea;
};

TMonitorWalks::TMonitorWalks(TMonitorMode mode, TStrings& list, TSaverSettings& settings, TRandomSource& random)
    : FMode(mode), FList(list), FSettings(settings), FRandom(random) {}

TMonitorWalks::~TMonitorWalks() = default;

void TMonitorWalks::AddArea(TMoviePlayer& player, TPlaylistView& view) {
  auto walk = std::make_unique<TWalk>(player, view);
  // The size before the push is the index this walk is about to get.
  walk->Adapter = std::make_unique<TWalkView>(*this, FWalks.size());
  if (FWalks.empty()) {
    walk->Playlist = std::make_unique<TMoviePlaylist>(FList, FSettings, walk->Player, *walk->Adapter, FRandom);
  }
  FWalks.push_back(std::move(walk));
}

void TMonitorWalks::Start(std::int32_t listStart) {
  const auto count = static_cast<std::int32_t>(FList.size());
  for (std::size_t area = 0; area < FWalks.size(); ++area) {
    TWalk& walk = *FWalks[area];
    if (Follows(area)) continue;
    if (area == 0) {
      walk.Playlist->SetMovieIndex(listStart);
    } else {
      walk.OwnList = FList;
      walk.OwnSettings = FSettings;
      // The resumed movie is the primary's; the others start where the order puts them.
      walk.OwnSettings.ContinuePlay = false;
      // Areas that walk on their own get their playlist here, so Start must come before their
      // first MovieOpened or MediaNotify.
      walk.Playlist =
          std::make_unique<TMoviePlaylist>(walk.OwnList, walk.OwnSettings, walk.Player, *walk.Adapter, FRandom);
      walk.Playlist->SetMovieIndex(MonitorStartIndex(listStart, static_cast<std::int32_t>(area), count));
    }
    if (FWalks.size() > 1) {
      walk.Playlist->SetBusy([this, area](const std::string& file) { return Busy(area, file); });
    }
  }
}

// A player can still name a file it has closed, so the name counts only while an open is under way
// or a device is open. With area 1 alone showing a.avi, area 2 asking about A.AVI gets true, and
// area 1 itself gets false.
bool TMonitorWalks::Busy(std::size_t area, const std::string& file) const {
  for (std::size_t other = 0; other < FWalks.size(); ++other) {
    const TWalk& walk = *FWalks[other];
    if (other == area || !walk.Used || !walk.Playlist) continue;
    if ((walk.Playlist->Opening() || walk.Player.IsOpen()) &&
        cinelle::platform::SameTextI(walk.Player.FileName(), file)) {
      return true;
    }
  }
  return false;
}

// Goes in area order: once an earlier area's open is under way, Busy reports its file to the later
// ones, which then pass over it.
void TMonitorWalks::OpenMovies() {
  for (auto& walk : FWalks) {
    if (walk->Used && walk->Playlist) walk->Playlist->OpenMovie();
  }
}

void TMonitorWalks::MovieOpened(std::size_t area, bool opened) {
  if (area >= FWalks.size() || !FWalks[area]->Used) return;
  TWalk& walk = *FWalks[area];
  if (!Follows(area)) {
    walk.Playlist->MovieOpened(opened);
    return;
  }
  // FollowersClose clears the flag, so an outcome that arrives after the primary's movie has ended
  // stops here.
  if (!walk.FollowerOpening) return;
  walk.FollowerOpening = false;
  if (!opened) {
    walk.View.HideDisplay();
    return;
  }
  TMoviePlayer& lead = FWalks[0]->Player;
  try {
    // The primary may have moved on while this open was under way.
    if (!FWalks[0]->Used || !lead.IsOpen() || lead.FileName() != walk.Player.FileName()) {
      throw std::runtime_error("the primary shows another movie");
    }
    // Reached only after the IsOpen check, because Position throws without an open device. A
    // primary at 250 gives 250, one at 0 gives 1.
    walk.Player.SetPosition(std::max(lead.Position(), 1));
    walk.View.PlaceMovie();
    walk.Player.Play();
  } catch (const std::exception&) {
    walk.Player.Close();
    walk.View.HideDisplay();
  }
}

void TMonitorWalks::MediaNotify(std::size_t area, TNotifyValue value) {
  if (area >= FWalks.size() || !FWalks[area]->Used) return;
  TWalk& walk = *FWalks[area];
  if (!Follows(area)) {
    walk.Playlist->MediaNotify(value);
    return;
  }
  // A follower's movie that ends stays on its last picture until the primary's ends; one whose play failed goes.
  if (value == nvFailure && !walk.FollowerOpening) {
    walk.Player.Close();
    walk.View.HideDisplay();
  }
}

void TMonitorWalks::Continue() {
  for (auto& walk : FWalks) {
    if (walk->Used && walk->Playlist) walk->Playlist->Continue();
  }
}

void TMonitorWalks::FollowersOpen() {
  const std::string& file = FWalks[0]->Player.FileName();
  for (std::size_t area = 1; area < FWalks.size(); ++area) {
    TWalk& walk = *FWalks[area];
    if (!walk.Used) continue;
    walk.FollowerOpening = false;
    try {
      walk.Player.SetFileName(file);
      walk.Player.Open();
      // Set only once Open has returned: after a throw it stays false, and MovieOpened waits for
      // nothing.
      walk.FollowerOpening = true;
    } catch (const std::exception&) {
      walk.View.HideDisplay();
    }
  }
}

void TMonitorWalks::FollowersClose() {
  for (std::size_t area = 1; area < FWalks.size(); ++area) {
    TWalk& walk = *FWalks[area];
    if (!walk.Used) continue;
    walk.FollowerOpening = false;
    walk.Player.Close();
    walk.View.HideDisplay();
  }
}

void TMonitorWalks::FolderListed(const std::string& folder, const TStrings& files, bool primaryWaited,
                                 const std::string& resume, TRandomSource& random) {
  for (std::size_t area = 0; area < FWalks.size(); ++area) {
    TWalk& walk = *FWalks[area];
    if (!walk.Playlist) continue;
    TStrings& list = area == 0 ? FList : walk.OwnList;
    TListPlace place{walk.Playlist->MovieIndex(), !walk.Playlist->WaitingForFolder()};
    SpliceFolder(list, folder, files, place, FSettings.RandomMovie, area == 0 && primaryWaited ? resume : std::string(),
                 random);
    // This leaves the playlist's waiting flag alone, so the loop below still finds the walks that
    // waited; OpenMovie clears it.
    walk.Playlist->SetMovieIndex(place.Index);
  }
  // A walk still on a folder not listed asks to wait for it again.
  for (auto& walk : FWalks) {
    if (walk->Used && walk->Playlist && walk->Playlist->WaitingForFolder()) walk->Playlist->OpenMovie();
  }
}

void TMonitorWalks::RemoveArea(std::size_t area) {
  if (area >= FWalks.size() || !FWalks[area]->Used) return;
  TWalk& walk = *FWalks[area];
  // Comes before Close, so that an event raised by the closing finds the area out of use.
  walk.Used = false;
  walk.FollowerOpening = false;
  walk.Player.Close();
  walk.View.HideDisplay();
}

bool TMonitorWalks::InUse(std::size_t area) const { return area < FWalks.size() && FWalks[area]->Used; }

bool TMonitorWalks::Opening(std::size_t area) const {
  if (area >= FWalks.size()) return false;
  const TWalk& walk = *FWalks[area];
  return walk.Playlist ? walk.Playlist->Opening() : walk.FollowerOpening;
}

const TMoviePlaylist& TMonitorWalks::Primary() const { return *FWalks.front()->Playlist; }

// The area must be below Areas(). Until Start, the own list of an area that does not follow is
// empty.
const TStrings& TMonitorWalks::ListOf(std::size_t area) const {
  return area == 0 || Follows(area) ? FList : FWalks[area]->OwnList;
}

std::vector<std::int32_t> AreasStillShown(const std::vector<TDisplayArea>& areas, const std::vector<TMonitor>& monitors,
                                          std::int32_t originLeft, std::int32_t originTop) {
  std::vector<TDisplayArea> now;
  now.reserve(monitors.size());
  for (const TMonitor& m : monitors) {
    TDisplayArea area;
    // Taking off the origin turns desk coordinates into the window's: with originLeft at -1920, a
    // monitor at 0 lands at 1920.
    area.Bounds = TScreenRect{m.Bounds.Left - originLeft, m.Bounds.Top - originTop, m.Bounds.Width, m.Bounds.Height};
    now.push_back(area);
  }
  return MatchAreas(areas, now);
}
