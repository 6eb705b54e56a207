#include "saver/playlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "placement_scripted_random.h"
#include "saver/folder_expansion.h"
#include "playlist_scripted_player.h"

namespace {

using TLog = std::vector<std::string>;

class PlaylistTest : public ::testing::Test {
 protected:
  PlaylistTest() {
    Player.OnOpened = [this](bool opened) { Playlist.MovieOpened(opened); };
  }
  void Files(std::initializer_list<std::string> present) {
    for (const auto& f : present) Player.Files[f] = TScriptedMovie{};
  }
  // The movie on screen ran to its end and the device reports `position` (its length by default).
  // Each open completes before the step returns, as the message loop would complete it.
  void End(TNotifyValue value = nvSuccessful, std::int32_t position = -1) {
    Player.Finish(position < 0 ? Player.LengthOfOpen() : position);
    Playlist.MediaNotify(value);
    Player.Settle(&Playlist);
  }
  void OpenMovie() {
    Playlist.OpenMovie();
    Player.Settle(&Playlist);
  }
  TLog TakeLog() {
    TLog log = Player.Log;
    Player.ClearLog();
    return log;
  }

  TStrings List;
  TSaverSettings Settings;
  TScriptedPlayer Player;
  TScriptedRandom Random;
  TMoviePlaylist Playlist{List, Settings, Player, Player, Random};
};

TEST_F(PlaylistTest, SecondOfThreeMissingIsDroppedAtItsTurn) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "c.avi"});
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open a.avi", "seek 1", "place", "play a.avi"}));
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close a.avi", "hide", "open-fail b.avi", "open c.avi", "seek 1", "place", "play c.avi"}));
  EXPECT_EQ(List, (TStrings{"a.avi", "c.avi"}));
  EXPECT_EQ(Playlist.MovieIndex(), 1);
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close c.avi", "hide", "open a.avi", "seek 1", "place", "play a.avi"}));
}

TEST_F(PlaylistTest, LastOfThreeMissingWrapsToTheFirst) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "b.avi"});
  OpenMovie();
  End();
  TakeLog();
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close b.avi", "hide", "open-fail c.avi", "open a.avi", "seek 1", "place", "play a.avi"}));
  EXPECT_EQ(List, (TStrings{"a.avi", "b.avi"}));
  EXPECT_EQ(Playlist.MovieIndex(), 0);
}

TEST_F(PlaylistTest, AllMissingEmptiesTheListAndPlaysNothing) {
  List = {"x.avi", "y.avi", "z.avi"};
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open-fail x.avi", "open-fail y.avi", "open-fail z.avi"}));
  EXPECT_TRUE(List.empty());
  EXPECT_FALSE(Player.IsOpen());
  // A stray notification finds no device and nothing to open.
  Playlist.MediaNotify(nvSuccessful);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PlaylistTest, EmptyListOpensNothing) {
  OpenMovie();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Playlist.MovieIndex(), 0);
}

TEST_F(PlaylistTest, AMovieWhosePlayFailsIsDropped) {
  List = {"a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  Player.FailingPlays = {"a.avi"};
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open a.avi", "seek 1", "place", "play-fail a.avi", "close a.avi", "open b.avi", "seek 1",
                             "place", "play b.avi"}));
  EXPECT_EQ(List, (TStrings{"b.avi"}));
}

TEST_F(PlaylistTest, OneEntryPlaysAgainAfterEachEnd) {
  List = {"a.avi"};
  Files({"a.avi"});
  Settings.RandomMovie = true;
  OpenMovie();
  for (int pass = 0; pass < 3; ++pass) {
    TakeLog();
    End();
    EXPECT_EQ(TakeLog(), (TLog{"close a.avi", "hide", "open a.avi", "seek 1", "place", "play a.avi"}));
  }
  EXPECT_EQ(Random.Asked, (std::vector<std::int32_t>{1, 1, 1}));
}

TEST_F(PlaylistTest, RandomOrderIsShuffledAnewAtEveryWrapAndOnlyThere) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "b.avi", "c.avi"});
  Settings.RandomMovie = true;
  Random = TScriptedRandom({0, 0, 0, 2, 0, 0});
  OpenMovie();
  End();
  End();
  EXPECT_TRUE(Random.Asked.empty());
  End();  // end of the pass: a b c -> c b a -> b c a
  EXPECT_EQ(Random.Asked, (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(List, (TStrings{"b.avi", "c.avi", "a.avi"}));
  EXPECT_EQ(Player.FileName(), "b.avi");
  End();
  End();
  End();  // b c a -> b c a (k=3 draws 2) -> c b a
  EXPECT_EQ(Random.Asked, (std::vector<std::int32_t>{3, 2, 1, 3, 2, 1}));
  EXPECT_EQ(List, (TStrings{"c.avi", "b.avi", "a.avi"}));
  EXPECT_EQ(Player.FileName(), "c.avi");
}

struct TNotifyCase {
  TNotifyValue Value;
  std::int32_t Position;  // of a 30-unit movie
  const char* OnScreen;   // afterwards
  TStrings ListAfter;
};

TEST_F(PlaylistTest, WhichNotificationsEndTheMovie) {
  const TStrings both = {"a.avi", "b.avi"};
  const TNotifyCase cases[] = {
      {nvSuccessful, 30, "b.avi", both}, {nvSuccessful, 29, "b.avi", both},   {nvSuccessful, 0, "b.avi", both},
      {nvAborted, 30, "b.avi", both},    {nvAborted, 29, "a.avi", both},      {nvSuperseded, 12, "a.avi", both},
      {nvFailure, 31, "b.avi", both},    {nvFailure, 12, "b.avi", {"b.avi"}}, {nvFailure, 0, "b.avi", {"b.avi"}},
  };
  for (const TNotifyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << static_cast<int>(c.Value) << " at " << c.Position);
    List = both;
    Files({"a.avi", "b.avi"});
    Playlist.SetMovieIndex(0);
    OpenMovie();
    TakeLog();
    End(c.Value, c.Position);
    EXPECT_EQ(Player.FileName(), c.OnScreen);
    EXPECT_EQ(List, c.ListAfter);
    EXPECT_EQ(TakeLog().empty(), std::string(c.OnScreen) == "a.avi");
    Player.Close();
  }
}

TEST_F(PlaylistTest, AnEntryWhosePlayFailsAfterStartingIsDroppedForGood) {
  // A sound file where there is no sound device: it opens, then the device reports its play failed. The
  // saver used to keep waiting for its end.
  List = {"a.avi", "sound.wav", "c.avi"};
  Files({"a.avi", "sound.wav", "c.avi"});
  Settings.UseImage = true;
  Settings.ImageTiming = itMovieChange;
  OpenMovie();
  End();
  TakeLog();
  End(nvFailure, 0);
  // Like a file that does not open: no new picture for it.
  EXPECT_EQ(TakeLog(), (TLog{"close sound.wav", "hide", "open c.avi", "seek 1", "place", "play c.avi"}));
  EXPECT_EQ(List, (TStrings{"a.avi", "c.avi"}));
  EXPECT_EQ(Playlist.MovieIndex(), 1);
  End();
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close c.avi", "hide", "draw", "open a.avi", "seek 1", "place", "play a.avi",
                             "close a.avi", "hide", "draw", "open c.avi", "seek 1", "place", "play c.avi"}));

  // The last entry failing: the first plays next.
  End(nvFailure, 3);
  EXPECT_EQ(TakeLog(), (TLog{"close c.avi", "hide", "open a.avi", "seek 1", "place", "play a.avi"}));
  EXPECT_EQ(List, (TStrings{"a.avi"}));
  EXPECT_EQ(Playlist.MovieIndex(), 0);

  // The only entry failing: nothing is left to play, and a later notification opens nothing.
  End(nvFailure, 0);
  EXPECT_EQ(TakeLog(), (TLog{"close a.avi", "hide"}));
  EXPECT_TRUE(List.empty());
  EXPECT_FALSE(Player.IsOpen());
  Playlist.MediaNotify(nvFailure);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PlaylistTest, NotificationWithoutADeviceReopensTheCurrentEntry) {
  List = {"a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  OpenMovie();
  Player.Close();
  TakeLog();
  Playlist.MediaNotify(nvSuccessful);
  Player.Settle();
  EXPECT_EQ(TakeLog(), (TLog{"open a.avi", "seek 1", "place", "play a.avi"}));
}

TEST_F(PlaylistTest, ResumedMovieStartsAtItsPositionAndLaterOnesAtOne) {
  List = {"C:\\m\\a.avi", "C:\\m\\b.avi", "C:\\m\\c.avi"};
  Files({"C:\\m\\a.avi", "C:\\m\\b.avi", "C:\\m\\c.avi"});
  Settings.ContinuePlay = true;
  Settings.PrevMovie = "C:\\m\\b.avi";
  Settings.PrevMoviePos = 17;
  Playlist.SetMovieIndex(StartIndex(List, false, true, Settings.PrevMovie, Random));
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open C:\\m\\b.avi", "seek 17", "place", "play C:\\m\\b.avi"}));
  EXPECT_FALSE(Settings.ContinuePlay);
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close C:\\m\\b.avi", "hide", "open C:\\m\\c.avi", "seek 1", "place", "play C:\\m\\c.avi"}));
}

TEST_F(PlaylistTest, CaseDifferentResumeFindsTheEntryButKeepsWhereOpeningLeavesIt) {
  List = {"C:\\m\\a.avi", "C:\\m\\b.avi"};
  Files({"C:\\m\\a.avi", "C:\\m\\b.avi"});
  Settings.ContinuePlay = true;
  Settings.PrevMovie = "C:\\M\\B.AVI";
  Settings.PrevMoviePos = 17;
  Playlist.SetMovieIndex(StartIndex(List, false, true, Settings.PrevMovie, Random));
  EXPECT_EQ(Playlist.MovieIndex(), 1);
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open C:\\m\\b.avi", "place", "play C:\\m\\b.avi"}));
  EXPECT_FALSE(Settings.ContinuePlay);
}

TEST_F(PlaylistTest, FailedResumedMovieHandsTheFlagToTheNextWithoutSeeking) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "c.avi"});
  Settings.ContinuePlay = true;
  Settings.PrevMovie = "b.avi";
  Settings.PrevMoviePos = 17;
  Playlist.SetMovieIndex(StartIndex(List, false, true, Settings.PrevMovie, Random));
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open-fail b.avi", "open c.avi", "place", "play c.avi"}));
  EXPECT_FALSE(Settings.ContinuePlay);
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close c.avi", "hide", "open a.avi", "seek 1", "place", "play a.avi"}));
}

TEST_F(PlaylistTest, PicturesChangeWithEachFinishedMovieOnly) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "c.avi"});
  Settings.UseImage = true;
  Settings.ImageTiming = itMovieChange;
  OpenMovie();
  TakeLog();
  End();  // a ends; b is skipped; c plays
  End();  // c ends; a plays
  End();  // a ends; c plays
  const TLog log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "draw"), 3);
  // The picture changes between closing the finished movie and opening the next.
  EXPECT_EQ((TLog{log[0], log[1], log[2], log[3]}), (TLog{"close a.avi", "hide", "draw", "open-fail b.avi"}));

  Settings.ImageTiming = itTimer;
  End();
  Settings.UseImage = false;
  Settings.ImageTiming = itMovieChange;
  End();
  const TLog later = TakeLog();
  EXPECT_EQ(std::count(later.begin(), later.end(), "draw"), 0);
}

TEST_F(PlaylistTest, ALongListOfFailingFilesIsDroppedWithoutGrowingTheStack) {
  // Refused at once (files that do not exist) or failing when their opens complete: either way every attempt
  // runs at the same stack depth; recursion would have moved it by thousands of frames.
  for (const bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce ? "refused at once" : "failing later");
    List.clear();
    Player.Missing.clear();
    for (int i = 0; i < 3000; ++i) {
      List.push_back("missing" + std::to_string(i) + ".avi");
      if (atOnce) Player.Missing.insert(List.back());
    }
    List.push_back("a.avi");
    Files({"a.avi"});
    Player.StackLow = UINTPTR_MAX;
    Player.StackHigh = 0;
    Playlist.SetMovieIndex(0);
    OpenMovie();
    EXPECT_EQ(List, (TStrings{"a.avi"}));
    EXPECT_EQ(Player.FileName(), "a.avi");
    EXPECT_TRUE(Player.IsOpen());
    EXPECT_LT(Player.StackHigh - Player.StackLow, 4096u);
    Player.Close();
  }
}

TEST_F(PlaylistTest, NothingIsSeekedPlacedOrPlayedBeforeTheOpenCompletes) {
  List = {"a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  Playlist.OpenMovie();
  EXPECT_TRUE(Playlist.Opening());
  EXPECT_EQ(Player.Pending(), "a.avi");
  EXPECT_TRUE(TakeLog().empty());
  // A notification of the movie closed before this open changes nothing.
  Playlist.MediaNotify(nvSuccessful);
  Playlist.MediaNotify(nvFailure);
  EXPECT_EQ(Player.Pending(), "a.avi");
  EXPECT_EQ(List, (TStrings{"a.avi", "b.avi"}));
  ASSERT_TRUE(Player.Complete());
  EXPECT_FALSE(Playlist.Opening());
  EXPECT_EQ(TakeLog(), (TLog{"open a.avi", "seek 1", "place", "play a.avi"}));
}

TEST_F(PlaylistTest, FilesRefusedAtOnceAreDroppedBeforeAnyOpenStarts) {
  // Twenty files that do not exist before a good one: one call passes them all, and only the good one waits
  // for its open.
  for (int i = 0; i < 20; ++i) {
    List.push_back("gone" + std::to_string(i) + ".avi");
    Player.Missing.insert(List.back());
  }
  List.push_back("a.avi");
  Files({"a.avi"});
  Playlist.OpenMovie();
  EXPECT_EQ(List, (TStrings{"a.avi"}));
  EXPECT_EQ(Player.Pending(), "a.avi");
  EXPECT_EQ(TakeLog().size(), 20u);
  Player.Settle();
  EXPECT_EQ(TakeLog(), (TLog{"open a.avi", "seek 1", "place", "play a.avi"}));
}

// A long run of files that are not there is looked through in turns, and the window answers its input between
// them; what is found missing in any turn is dropped all the same, also across the end of the list.
TEST_F(PlaylistTest, ALongRunOfMissingFilesIsLookedThroughInTurns) {
  const std::size_t missing = 2 * kRefusalsPerTurn + 5;
  struct TCase {
    const char* Name;
    bool GoodFirst;  // the good file leads the list and the run starts after it, so the scan wraps
    int Turns;
  } cases[] = {{"good file last", false, 3}, {"scan wraps to the good file", true, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    List.clear();
    Player.Missing.clear();
    if (c.GoodFirst) List.push_back("a.avi");
    for (std::size_t i = 0; i < missing; ++i) {
      List.push_back("gone" + std::to_string(i) + ".avi");
      Player.Missing.insert(List.back());
    }
    if (!c.GoodFirst) List.push_back("a.avi");
    Files({"a.avi"});
    Playlist.SetMovieIndex(c.GoodFirst ? 1 : 0);
    Player.ContinueAsked = 0;
    Playlist.OpenMovie();
    int turns = 1;
    while (Player.ContinueAsked > 0) {
      EXPECT_EQ(Player.Pending(), "") << "an open started before the missing files were looked through";
      --Player.ContinueAsked;
      Playlist.Continue();
      ++turns;
    }
    EXPECT_EQ(turns, c.Turns);
    EXPECT_EQ(Player.Pending(), "a.avi");
    EXPECT_EQ(List, (TStrings{"a.avi"}));
    EXPECT_EQ(Playlist.MovieIndex(), 0);
    // Nothing is pending any more: a late call changes nothing.
    Playlist.Continue();
    EXPECT_EQ(Player.Pending(), "a.avi");
    Player.Close();
  }
}

// Dropping missing files costs time in proportion to their number: one list of 40,000 takes about as long as ten
// of 4,000, not ten times as long (erasing them one by one from the front took 51 s for 200,000, and here made
// the one list ten times slower than the ten: 146 s against 14). The same number of files on both sides, timed
// in turns in the same run so that a busy machine slows both alike, the faster of three turns each, with a wide
// margin.
TEST_F(PlaylistTest, DroppingMissingFilesTakesTimeInProportionToTheirNumber) {
  TStrings large;
  for (std::size_t i = 0; i < 40000; ++i) {
    large.push_back("C:\\some folder\\gone" + std::to_string(i) + ".avi");
    Player.Missing.insert(large.back());
  }
  const TStrings small(large.begin(), large.begin() + 4000);
  Player.Log.reserve(large.size());
  const auto timeDrop = [this](const TStrings& files) {
    TStrings list = files;
    TMoviePlaylist playlist{list, Settings, Player, Player, Random};
    Player.ContinueAsked = 0;
    Player.ClearLog();
    const auto start = std::chrono::steady_clock::now();
    playlist.OpenMovie();
    while (Player.ContinueAsked > 0) {
      --Player.ContinueAsked;
      playlist.Continue();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(list.empty());
    return took;
  };
  auto tenSmall = std::chrono::steady_clock::duration::max();
  auto oneLarge = tenSmall;
  for (int turn = 0; turn < 3; ++turn) {
    std::chrono::steady_clock::duration ten{};
    for (int i = 0; i < 10; ++i) ten += timeDrop(small);
    tenSmall = std::min(tenSmall, ten);
    oneLarge = std::min(oneLarge, timeDrop(large));
  }
  const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
  EXPECT_LT(oneLarge, 5 * tenSmall) << "ten lists of 4,000 missing files took " << seconds(tenSmall)
                                    << " s, one of 40,000 took " << seconds(oneLarge) << " s";
}

TEST_F(PlaylistTest, AnOutcomeNobodyWaitsForIsIgnored) {
  List = {"a.avi", "b.avi"};
  Files({"a.avi", "b.avi"});
  OpenMovie();
  TakeLog();
  for (const bool opened : {true, false}) {
    Playlist.MovieOpened(opened);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(List, (TStrings{"a.avi", "b.avi"}));
  }
  // The window closing the player while an open is under way: nothing follows, also not a late outcome.
  End();
  EXPECT_EQ(Player.FileName(), "b.avi");
  Playlist.OpenMovie();
  Player.Close();
  EXPECT_FALSE(Player.Complete());
  EXPECT_EQ(TakeLog(),
            (TLog{"close a.avi", "hide", "open b.avi", "seek 1", "place", "play b.avi", "close b.avi"}));
  EXPECT_EQ(List, (TStrings{"a.avi", "b.avi"}));
}

TEST_F(PlaylistTest, TheEntryAfterThePlayingOneIsTriedAhead) {
  List = {"a.avi", "b.avi", "c.avi"};
  Files({"a.avi", "c.avi"});
  OpenMovie();
  EXPECT_EQ(Player.Ahead, (std::vector<std::string>{"b.avi"}));
  End();  // b fails, c plays; after the last, the first
  EXPECT_EQ(Player.Ahead, (std::vector<std::string>{"b.avi", "a.avi"}));
  // Nothing is tried ahead for a movie that did not start.
  Player.FailingPlays = {"a.avi"};
  End();
  EXPECT_EQ(Player.Ahead, (std::vector<std::string>{"b.avi", "a.avi", "c.avi"}));
  EXPECT_EQ(List, (TStrings{"c.avi"}));
}

TEST(StartIndex, ShufflesFirstThenFindsThePreviousEntry) {
  TStrings list = {"a", "b", "c"};
  TScriptedRandom random({0, 0, 0});  // a b c -> c b a -> b c a
  EXPECT_EQ(StartIndex(list, true, true, "A", random), 2);
  EXPECT_EQ(list, (TStrings{"b", "c", "a"}));
}

TEST(StartIndex, Table) {
  struct TCase {
    std::string Previous;
    bool Resume;
    std::int32_t Expected;
  } cases[] = {
      {"b", true, 1},  {"B", true, 1}, {"b", false, 0}, {"gone", true, 0}, {"", true, 0}, {"a b", true, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Previous);
    TStrings list = {"a", "b", "b", "a b"};
    TScriptedRandom random;
    EXPECT_EQ(StartIndex(list, false, c.Resume, c.Previous, random), c.Expected);
    EXPECT_TRUE(random.Asked.empty());
  }
}

}  // namespace

// A folder entry holds the walk until its files take its place; it is never opened or tried ahead as a file.
TEST_F(PlaylistTest, AFolderEntryWaitsForItsFilesAndThenPlaysThemInItsPlace) {
  List = {"a.avi", "C:\\f\\", "b.avi"};
  Files({"a.avi", "b.avi", "C:\\f\\x.avi", "C:\\f\\y.avi"});
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open a.avi", "seek 1", "place", "play a.avi"}));
  EXPECT_TRUE(Player.Ahead.empty()) << "the folder was handed to the player as a file";
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close a.avi", "hide", "wait C:\\f\\"}));
  EXPECT_TRUE(Playlist.WaitingForFolder());
  EXPECT_FALSE(Playlist.Opening());

  TListPlace place{Playlist.MovieIndex(), !Playlist.WaitingForFolder()};
  SpliceFolder(List, "C:\\f\\", {"C:\\f\\x.avi", "C:\\f\\y.avi"}, place, false, "", Random);
  Playlist.SetMovieIndex(place.Index);
  OpenMovie();
  EXPECT_FALSE(Playlist.WaitingForFolder());
  EXPECT_EQ(TakeLog(), (TLog{"open C:\\f\\x.avi", "seek 1", "place", "play C:\\f\\x.avi"}));
  EXPECT_EQ(List, (TStrings{"a.avi", "C:\\f\\x.avi", "C:\\f\\y.avi", "b.avi"}));
  End();
  EXPECT_EQ(TakeLog(), (TLog{"close C:\\f\\x.avi", "hide", "open C:\\f\\y.avi", "seek 1", "place", "play C:\\f\\y.avi"}));
}

// Continue with a file of a folder: the folder entry is where the run starts, and the file inside it leads once
// the folder's files are in; its stored position applies because the name is the same byte for byte.
TEST_F(PlaylistTest, ContinueFindsTheFileInsideItsFolder) {
  List = {"a.avi", "C:\\f\\"};
  Files({"a.avi", "C:\\f\\x.avi", "C:\\f\\y.avi"});
  Settings.ContinuePlay = true;
  Settings.PrevMovie = "C:\\f\\y.avi";
  Settings.PrevMoviePos = 12;
  Playlist.SetMovieIndex(StartIndex(List, false, true, Settings.PrevMovie, Random));
  EXPECT_EQ(Playlist.MovieIndex(), 1);
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"wait C:\\f\\"}));
  TListPlace place{Playlist.MovieIndex(), false};
  SpliceFolder(List, "C:\\f\\", {"C:\\f\\x.avi", "C:\\f\\y.avi"}, place, false, Settings.PrevMovie, Random);
  Playlist.SetMovieIndex(place.Index);
  OpenMovie();
  EXPECT_EQ(TakeLog(), (TLog{"open C:\\f\\y.avi", "seek 12", "place", "play C:\\f\\y.avi"}));
}
