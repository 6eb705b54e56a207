#include "saver/monitor_walks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/platform.h"

#include "placement_scripted_random.h"
#include "playlist_scripted_player.h"

namespace {

using TLog = std::vector<std::string>;

// Two display areas, the primary first, each with a scripted player that is also its area's view.
class MonitorWalksTest : public ::testing::Test {
 protected:
  void Make(TMonitorMode mode, std::int32_t start = 0) {
    Walks = std::make_unique<TMonitorWalks>(mode, List, Settings, Random);
    for (std::size_t area = 0; area < 2; ++area) {
      Players[area].OnOpened = [this, area](bool opened) { Walks->MovieOpened(area, opened); };
      Walks->AddArea(Players[area], Players[area]);
    }
    Walks->Start(start);
  }
  void Files(std::initializer_list<std::string> present) {
    for (auto& player : Players) {
      for (const auto& f : present) player.Files[f] = TScriptedMovie{};
    }
  }
  // Completes the opens under way, in both areas, as the message loop would.
  void Settle() {
    for (bool again = true; again;) {
      again = false;
      for (auto& player : Players) again = player.Complete() || again;
    }
  }
  void OpenMovies() {
    Walks->OpenMovies();
    Settle();
  }
  // The area's movie ran to its end.
  void End(std::size_t area, TNotifyValue value = nvSuccessful) {
    Players[area].Finish(Players[area].LengthOfOpen());
    Walks->MediaNotify(area, value);
    Settle();
  }
  TLog TakeLog(std::size_t area) {
    TLog log = Players[area].Log;
    Players[area].ClearLog();
    return log;
  }
  std::string Showing(std::size_t area) const {
    return Players[area].IsOpen() ? Players[area].FileName() : std::string("-");
  }

  TStrings List;
  TSaverSettings Settings;
  TScriptedRandom Random;
  TScriptedPlayer Players[2];
  std::unique_ptr<TMonitorWalks> Walks;
};

// Each area starts one entry further on and, when its next entry is on the other monitor, passes over it.
TEST_F(MonitorWalksTest, EachMonitorShowsAMovieTheOtherDoesNot) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "b.avi", "c.avi"});
  Make(mmEachOwn);
  OpenMovies();
  EXPECT_EQ(Showing(0), "a.avi");
  EXPECT_EQ(Showing(1), "b.avi");
  End(0);  // b is on the other monitor
  EXPECT_EQ(Showing(0), "c.avi");
  End(1);  // c is on the primary
  EXPECT_EQ(Showing(1), "a.avi");
  End(0);  // wrapped: a is on the other monitor
  EXPECT_EQ(Showing(0), "b.avi");
  // Passed over, not dropped.
  EXPECT_EQ(List, (TStrings{"a.avi", "b.avi", "c.avi"}));
  EXPECT_EQ(Walks->ListOf(1), (TStrings{"a.avi", "b.avi", "c.avi"}));
}

// Whether the second area shows the same file as the primary: only when the list has nothing else to show.
TEST_F(MonitorWalksTest, TheSameFileOnBothOnlyWhenTheListHasNoOther) {
  struct TCase {
    TStrings List;
    std::set<std::string> Missing;
    bool Same;
  } cases[] = {
      {{"a.avi"}, {}, true},
      {{"a.avi", "b.avi"}, {}, false},
      {{"a.avi", "A.AVI"}, {}, true},  // letter case ignored, as for the file system
      {{"a.avi", "gone.avi", "b.avi"}, {"gone.avi"}, false},
  };
  for (const TCase& c : cases) {
    List = c.List;
    for (auto& player : Players) {
      player = TScriptedPlayer{};
      for (const auto& f : c.List) {
        if (c.Missing.count(f) == 0) player.Files[f] = TScriptedMovie{};
      }
      player.Missing = c.Missing;
    }
    Make(mmEachOwn);
    OpenMovies();
    ASSERT_TRUE(Players[0].IsOpen() && Players[1].IsOpen()) << c.List.size();
    EXPECT_EQ(cinelle::platform::SameTextI(Showing(0), Showing(1)), c.Same) << Showing(0) << " " << Showing(1);
  }
}

// A file that fails is dropped from the list of the area that met it; the other area's entry and index stay.
TEST_F(MonitorWalksTest, AFailureIsDroppedPerMonitorWithoutMovingTheOther) {
  List = {"x.avi", "a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  Make(mmEachOwn);
  OpenMovies();
  // The primary's x failed; a was being opened on the other monitor, so the primary went on to b.
  EXPECT_EQ(Showing(0), "b.avi");
  EXPECT_EQ(Showing(1), "a.avi");
  EXPECT_EQ(List, (TStrings{"a.avi", "b.avi"}));
  EXPECT_EQ(Walks->ListOf(1), (TStrings{"x.avi", "a.avi", "b.avi"}));
  EXPECT_EQ(Walks->Primary().MovieIndex(), 1);
  End(1);  // b is on the primary: past it, x fails here too and goes, and a plays again
  EXPECT_EQ(Showing(1), "a.avi");
  EXPECT_EQ(Walks->ListOf(1), (TStrings{"a.avi", "b.avi"}));
  EXPECT_EQ(Showing(0), "b.avi");
}

// Shuffling happens at the end of each area's own pass and reorders only that area's list.
TEST_F(MonitorWalksTest, EachMonitorShufflesItsOwnListAtTheEndOfItsPass) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "b.avi", "c.avi"});
  Settings.RandomMovie = true;
  Make(mmEachOwn, 0);
  OpenMovies();
  ASSERT_EQ(Showing(1), "b.avi");
  End(1);  // c
  ASSERT_EQ(Showing(1), "c.avi");
  ASSERT_TRUE(Random.Asked.empty());
  End(1);  // the end of the second area's pass: its list is shuffled, the primary's is not
  EXPECT_EQ(Random.Asked, (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(List, (TStrings{"a.avi", "b.avi", "c.avi"}));
  EXPECT_NE(Walks->ListOf(1), List);
  EXPECT_EQ(Showing(0), "a.avi");
}

// Continue resumes the primary's movie at its position; the other area starts after it, at the beginning.
TEST_F(MonitorWalksTest, OnlyThePrimaryResumes) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "b.avi", "c.avi"});
  Settings.ContinuePlay = true;
  Settings.PrevMovie = "b.avi";
  Settings.PrevMoviePos = 12;
  Make(mmEachOwn, 1);
  OpenMovies();
  EXPECT_EQ(TakeLog(0), (TLog{"open b.avi", "seek 12", "place", "play b.avi"}));
  EXPECT_EQ(TakeLog(1), (TLog{"open c.avi", "seek 1", "place", "play c.avi"}));
}

// The background changes with the primary's movie only: the others end at other times.
TEST_F(MonitorWalksTest, OnlyThePrimarysMovieChangesTheBackground) {
  List = {"a.avi", "b.avi", "c.avi", "d.avi"};
  Files({"a.avi", "b.avi", "c.avi", "d.avi"});
  Settings.UseImage = true;
  Settings.ImageTiming = itMovieChange;
  Make(mmEachOwn);
  OpenMovies();
  TakeLog(0);
  TakeLog(1);
  End(1);
  End(0);
  const TLog secondary = TakeLog(1);
  const TLog primary = TakeLog(0);
  EXPECT_EQ(std::count(secondary.begin(), secondary.end(), "draw"), 0);
  EXPECT_EQ(std::count(primary.begin(), primary.end(), "draw"), 1);
}

// The same movie on every monitor: the other area opens the primary's file once it is placed, at its position,
// and closes when the primary's movie ends; both then go on to the next.
TEST_F(MonitorWalksTest, TheSameMovieFollowsThePrimary) {
  List = {"a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  Make(mmSameMovie);
  Walks->OpenMovies();
  Players[0].Complete();
  EXPECT_EQ(TakeLog(0), (TLog{"open a.avi", "seek 1", "place", "play a.avi"}));
  Players[0].Finish(7);  // the primary has played on while the other opened
  Settle();
  EXPECT_EQ(TakeLog(1), (TLog{"open a.avi", "seek 7", "place", "play a.avi"}));
  End(0);
  EXPECT_EQ(TakeLog(1), (TLog{"close a.avi", "hide", "open b.avi", "seek 1", "place", "play b.avi"}));
  EXPECT_EQ(Showing(0), "b.avi");
  // The follower's own end leaves its picture until the primary's ends.
  End(1);
  EXPECT_TRUE(TakeLog(1).empty());
  EXPECT_EQ(Showing(1), "b.avi");
}

// A follower that cannot open the file (or whose play fails) only hides; the primary's walk is untouched.
TEST_F(MonitorWalksTest, AFollowerThatFailsOnlyHides) {
  List = {"a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  Players[1].Files.erase("a.avi");
  Make(mmSameMovie);
  OpenMovies();
  EXPECT_EQ(TakeLog(1), (TLog{"open-fail a.avi", "hide"}));
  EXPECT_EQ(Showing(0), "a.avi");
  EXPECT_EQ(List, (TStrings{"a.avi", "b.avi"}));
  End(0);
  EXPECT_EQ(Showing(1), "b.avi");
  Walks->MediaNotify(1, nvFailure);
  EXPECT_EQ(Showing(1), "-");
  EXPECT_EQ(Showing(0), "b.avi");
}

// A follower whose open completes after the primary has moved on does not show the old movie.
TEST_F(MonitorWalksTest, ALateFollowerOfAnEndedMovieShowsNothing) {
  List = {"a.avi"};
  Files({"a.avi"});
  Make(mmSameMovie);
  Walks->OpenMovies();
  Players[0].Complete();
  ASSERT_EQ(Players[1].Pending(), "a.avi");
  Players[0].Close();  // the primary's movie went (its window closing, say)
  Players[1].Complete();
  EXPECT_EQ(Showing(1), "-");
}

// A monitor removed while the saver runs: its movie closes, its notifications are ignored, and its file no longer
// keeps the other monitor from showing it.
TEST_F(MonitorWalksTest, ARemovedMonitorIsNoLongerUsed) {
  List = {"a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  Make(mmEachOwn);
  OpenMovies();
  TakeLog(1);
  Walks->RemoveArea(1);
  EXPECT_EQ(TakeLog(1), (TLog{"close b.avi", "hide"}));
  EXPECT_FALSE(Walks->InUse(1));
  Walks->MediaNotify(1, nvSuccessful);
  EXPECT_TRUE(TakeLog(1).empty());
  End(0);
  EXPECT_EQ(Showing(0), "b.avi");
  EXPECT_EQ(Showing(1), "-");
}

// A folder's files go into every area's list; each area that waited for a folder opens again.
TEST_F(MonitorWalksTest, AFolderListedGoesIntoEveryList) {
  List = {"C:\\f\\", "C:\\g\\"};
  Files({"C:\\f\\x.avi", "C:\\f\\y.avi", "C:\\g\\z.avi"});
  Make(mmEachOwn);
  OpenMovies();
  EXPECT_EQ(TakeLog(0), (TLog{"wait C:\\f\\"}));
  EXPECT_EQ(TakeLog(1), (TLog{"wait C:\\g\\"}));
  Walks->FolderListed("C:\\f\\", {"C:\\f\\x.avi", "C:\\f\\y.avi"}, true, "", Random);
  Settle();
  EXPECT_EQ(Showing(0), "C:\\f\\x.avi");
  // Still waiting for its own folder, which it asks for again.
  EXPECT_EQ(TakeLog(1), (TLog{"wait C:\\g\\"}));
  EXPECT_EQ(Walks->ListOf(1), (TStrings{"C:\\f\\x.avi", "C:\\f\\y.avi", "C:\\g\\"}));
  Walks->FolderListed("C:\\g\\", {"C:\\g\\z.avi"}, true, "", Random);
  Settle();
  EXPECT_EQ(Showing(1), "C:\\g\\z.avi");
  EXPECT_EQ(Showing(0), "C:\\f\\x.avi");
  EXPECT_EQ(List, (TStrings{"C:\\f\\x.avi", "C:\\f\\y.avi", "C:\\g\\z.avi"}));
}

TEST(AreasStillShown, Table) {
  const TDisplayArea left{{0, 0, 1024, 768}, {0, 0, 1024, 768}, 96};
  const TDisplayArea right{{1024, 0, 800, 600}, {0, 0, 800, 600}, 96};
  const TMonitor primary{{0, 0, 1024, 768}, true, 96};
  const TMonitor second{{1024, 0, 800, 600}, false, 96};
  struct TCase {
    const char* Name;
    std::vector<TMonitor> Monitors;
    std::int32_t OriginLeft;
    std::vector<std::int32_t> Want;
  } cases[] = {
      {"both still there", {primary, second}, 0, {0, 1}},
      {"order of the system's answer", {second, primary}, 0, {1, 0}},
      {"the right one removed", {primary}, 0, {0, -1}},
      {"the right one changed its size", {primary, {{1024, 0, 1024, 768}, false, 96}}, 0, {0, -1}},
      {"none left", {}, 0, {-1, -1}},
      // The saver window's corner was at -800 on the desk: a monitor left of the primary.
      {"origin left of the primary", {{{-800, 0, 1024, 768}, true, 96}}, -800, {0, -1}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(AreasStillShown({left, right}, c.Monitors, c.OriginLeft, 0), c.Want) << c.Name;
  }
}

}  // namespace
