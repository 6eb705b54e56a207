/*
 * Checks the background of the saver window: where a picture goes on one window or on several
 * monitors, how tiles are cut and copied, the change interval, and the walk through the picture
 * list. The layout tests are tables of numbers. The walk tests put a scripted view in place of
 * window and loader: DrawBackground asks for a load, Complete answers it through PicturesLoaded,
 * and the background then calls ShowPicture or drops the entry. One load has to be answered before
 * the next is asked for.
 */
#include "saver/background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "placement_scripted_random.h"

namespace {

// Window size first, then the size of the virtual screen it stands for. Their ratio is the scale:
// 1 for kScreen, and 128 / 1024 = 96 / 768 = 0.125 for kPreview.
constexpr TBackgroundArea kScreen{1024, 768, 1024, 768};
constexpr TBackgroundArea kPreview{128, 96, 1024, 768};

// The one area over the whole window that a single monitor gives.
std::vector<TDisplayArea> WholeWindow(const TBackgroundArea& a) {
  // The first rectangle is the place in the window, the second the unreduced area it stands for,
  // and the last number the resolution.
  return {TDisplayArea{
      {0, 0, a.SaverAreaWidth, a.SaverAreaHeight}, {0, 0, a.VirtualScreenWidth, a.VirtualScreenHeight}, 96}};
}

// ---- Layouts

struct TLayoutCase {
  std::string Name;
  TImagePos Pos;
  std::int32_t Width, Height;
  TBackgroundArea Area;
  TBackgroundRect Bounds;
  // In order: total width and height, columns, rows, tile width and height, width of the last
  // column, height of the last row. For 1024 x 768 and 300 x 200 tiles, 1024 = 3 x 300 + 124 and
  // 768 = 3 x 200 + 168 give 4 x 4 tiles.
  TTileGrid Tiles;  // only for ipArrange
};

TEST(LayoutBackground, Table) {
  // Centring takes half the difference between the window and the reduced picture: (1024 - 640) /
  // 2 = 192, and (1024 - 1029) / 2 = -2.5 becomes -2. In the preview 640 x 0.125 = 80 leaves (128
  // - 80) / 2 = 24. A tiled preview keeps full-screen numbers in the grid, while Bounds is the
  // reduced window.
  const std::vector<TLayoutCase> cases = {
      {"centred at its own size", ipCenter, 640, 480, kScreen, {192, 144, 640, 480}, {}},
      {"larger than the window: cut at all four edges", ipCenter, 2000, 1000, kScreen, {-488, -116, 2000, 1000}, {}},
      {"an odd excess truncates toward zero", ipCenter, 1029, 771, kScreen, {-2, -1, 1029, 771}, {}},
      {"preview at scale 0.125", ipCenter, 640, 480, kPreview, {24, 18, 80, 60}, {}},
      // 0.125 x 4 = 0.5 goes to 0 and 0.125 x 12 = 1.5 to 2: halves to the even neighbour.
      {"preview rounds halves to even", ipCenter, 4, 12, kPreview, {64, 47, 0, 2}, {}},
      {"a picture without pixels is centred empty", ipCenter, 0, 0, kScreen, {512, 384, 0, 0}, {}},
      {"300 x 200 tiled: 4 x 4, last column 124 and last row 168 wide", ipArrange, 300, 200, kScreen,
       {0, 0, 1024, 768}, {1024, 768, 4, 4, 300, 200, 124, 168}},
      {"256 x 256 tiled: exactly 4 x 3", ipArrange, 256, 256, kScreen, {0, 0, 1024, 768}, {1024, 768, 4, 3, 256, 256, 256, 256}},
      {"tiled in a preview: the full-screen tiling over the preview", ipArrange, 300, 200, kPreview,
       {0, 0, 128, 96}, {1024, 768, 4, 4, 300, 200, 124, 168}},
      {"tiled over two monitors side by side", ipArrange, 300, 200, {2048, 768, 2048, 768}, {0, 0, 2048, 768},
       {2048, 768, 7, 4, 300, 200, 248, 168}},
      {"tiled with a picture larger than the screen: one cut tile", ipArrange, 2000, 1000, kScreen,
       {0, 0, 1024, 768}, {1024, 768, 1, 1, 2000, 1000, 1024, 768}},
      {"stretched: a square over 4:3, the whole window", ipMagnify, 300, 300, kScreen, {0, 0, 1024, 768}, {}},
      {"stretched in a preview", ipMagnify, 640, 480, kPreview, {0, 0, 128, 96}, {}},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBackgroundLayout layout = LayoutBackground(c.Pos, c.Width, c.Height, c.Area);
    EXPECT_EQ(layout.Bounds, c.Bounds);
    EXPECT_EQ(layout.Tiled, c.Pos == ipArrange);
    // For the other positions the case holds an empty grid, so the layout has to leave its grid
    // empty as well.
    EXPECT_EQ(layout.Tiles, c.Tiles);
  }
}

TEST(LayoutBackground, TilingAPictureWithoutWidthOrHeightFails) {
  // A tile without width or height could not fill the area with any number of columns or rows.
  // Centring has no such problem, so the table above accepts 0 x 0.
  EXPECT_THROW(LayoutBackground(ipArrange, 0, 200, kScreen), EBackgroundLayout);
  EXPECT_THROW(LayoutBackground(ipArrange, 300, 0, kScreen), EBackgroundLayout);
}

// ---- Layouts per display area

struct TPiece {
  // Where the whole picture lies in the window. It may reach past Clip, which limits it to its
  // display area.
  TBackgroundRect Bounds;
  TBackgroundRect Clip;
  TTileGrid Tiles;  // only for ipArrange
};

// The monitors, the virtual screen they make, and the saver window over it (or a preview's host window).
struct TDesk {
  std::vector<TMonitor> Monitors;
  TScreenRect VirtualScreen;
  std::int32_t SaverWidth, SaverHeight;
};

struct TAreasCase {
  std::string Name;
  TMonitorMode Mode;
  // A reference: the desks are locals declared before the table of cases, so they outlive it.
  const TDesk& Desk;
  TImagePos Pos;
  std::int32_t Width, Height;
  // In the order of the areas, the primary monitor's first.
  std::vector<TPiece> Pieces;
};

TEST(LayoutBackgroundPerArea, Table) {
  // 1024 x 768 primary with 800 x 600 to its right: the virtual screen is 1824 x 768.
  const std::vector<TMonitor> two = {{{0, 0, 1024, 768}, true, 96}, {{1024, 0, 800, 600}, false, 96}};
  const TDesk sideBySide{two, {0, 0, 1824, 768}, 1824, 768};
  // The same desk reduced by 152 / 1824 into a 152 x 112 host, centred: the monitors at (0, 24) 85 x 64 and
  // (85, 24) 67 x 50.
  const TDesk preview{two, {0, 0, 1824, 768}, 152, 112};
  const TDesk stacked{
      {{{0, 0, 1024, 768}, true, 96}, {{0, 768, 1280, 1024}, false, 96}}, {0, 0, 1280, 1792}, 1280, 1792};
  // The virtual screen begins at x = -800 but the window's coordinates begin at 0, so the primary
  // lands at x = 800 and the left monitor at 0.
  const TDesk leftOfPrimary{
      {{{-800, 0, 800, 600}, false, 96}, {{0, 0, 1024, 768}, true, 96}}, {-800, 0, 1824, 768}, 1824, 768};
  const TDesk one{{{{0, 0, 1024, 768}, true, 96}}, {0, 0, 1024, 768}, 1024, 768};
  const TBackgroundRect first{0, 0, 1024, 768};
  const TBackgroundRect second{1024, 0, 800, 600};
  const TBackgroundRect whole{0, 0, 1824, 768};
  const TTileGrid firstTiles{1024, 768, 4, 4, 300, 200, 124, 168};
  // 800 = 2 x 300 + 200 leaves a cut column, while 600 = 3 x 200 fits exactly, so the last row
  // keeps its full 200.
  const TTileGrid secondTiles{800, 600, 3, 3, 300, 200, 200, 200};
  // A picture is centred within its area and then moved to the area's place: on the second monitor
  // 1024 + (800 - 200) / 2 = 1324 and (600 - 100) / 2 = 250. An oversized picture starts outside,
  // at 1024 + (800 - 1000) / 2 = 924, and the clip keeps it off the neighbour. In the preview the
  // reduced size is centred: (85 - 53) / 2 = 16 and 24 + (64 - 40) / 2 = 36.
  const std::vector<TAreasCase> cases = {
      TAreasCase("centred on each monitor", mmEachOwn, sideBySide, ipCenter, 200, 100,
                 {{{412, 334, 200, 100}, first, {}}, {{1324, 250, 200, 100}, second, {}}}),
      TAreasCase("the same movie everywhere: centred on each monitor too", mmSameMovie, sideBySide, ipCenter, 200, 100,
                 {{{412, 334, 200, 100}, first, {}}, {{1324, 250, 200, 100}, second, {}}}),
      TAreasCase("one movie over all: centred on the virtual screen as on one screen", mmSpanAll, sideBySide, ipCenter,
                 200, 100, {{{812, 334, 200, 100}, whole, {}}}),
      TAreasCase("larger than the smaller monitor: past its edges, cut at them", mmEachOwn, sideBySide, ipCenter, 1000,
                 700, {{{12, 34, 1000, 700}, first, {}}, {{924, -50, 1000, 700}, second, {}}}),
      TAreasCase("tiled from each monitor's top left corner", mmEachOwn, sideBySide, ipArrange, 300, 200,
                 {{first, first, firstTiles}, {second, second, secondTiles}}),
      TAreasCase("tiled over all: one tiling of the virtual screen", mmSpanAll, sideBySide, ipArrange, 300, 200,
                 {{whole, whole, {1824, 768, 7, 4, 300, 200, 24, 168}}}),
      TAreasCase("stretched over each monitor", mmEachOwn, sideBySide, ipMagnify, 300, 300,
                 {{first, first, {}}, {second, second, {}}}),
      TAreasCase("stacked, the lower one larger", mmEachOwn, stacked, ipArrange, 300, 200,
                 {{first, first, firstTiles},
                  {{0, 768, 1280, 1024}, {0, 768, 1280, 1024}, {1280, 1024, 5, 6, 300, 200, 80, 24}}}),
      TAreasCase("left of the primary: the primary's area first, at its place in the window", mmEachOwn, leftOfPrimary,
                 ipCenter, 200, 100,
                 {{{1212, 334, 200, 100}, {800, 0, 1024, 768}, {}}, {{300, 250, 200, 100}, {0, 0, 800, 600}, {}}}),
      TAreasCase("one monitor: the whole window's layout", mmEachOwn, one, ipCenter, 640, 480,
                 {{{192, 144, 640, 480}, first, {}}}),
      // A 640 x 480 picture is 53 x 40 on either reduced monitor.
      TAreasCase("a preview: centred in each reduced monitor", mmEachOwn, preview, ipCenter, 640, 480,
                 {{{16, 36, 53, 40}, {0, 24, 85, 64}, {}}, {{92, 29, 53, 40}, {85, 24, 67, 50}, {}}}),
      TAreasCase("a preview: each monitor's tiling reduced into its area", mmEachOwn, preview, ipArrange, 300, 200,
                 {{{0, 24, 85, 64}, {0, 24, 85, 64}, firstTiles}, {{85, 24, 67, 50}, {85, 24, 67, 50}, secondTiles}}),
  };
  for (const TAreasCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TDesk& d = c.Desk;
    // DisplayAreas turns the mode and the desk into areas, and the layout function returns one
    // layout per area in the same order.
    const std::vector<TBackgroundLayout> layouts = LayoutBackground(
        c.Pos, c.Width, c.Height, DisplayAreas(c.Mode, d.Monitors, d.VirtualScreen, d.SaverWidth, d.SaverHeight));
    ASSERT_EQ(layouts.size(), c.Pieces.size());
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "area " << i);
      EXPECT_EQ(layouts[i].Bounds, c.Pieces[i].Bounds);
      EXPECT_EQ(layouts[i].Clip, c.Pieces[i].Clip);
      EXPECT_EQ(layouts[i].Tiled, c.Pos == ipArrange);
      EXPECT_EQ(layouts[i].Tiles, c.Pieces[i].Tiles);
    }
  }
}

TEST(LayoutBackgroundPerArea, TheWholeWindowAreaIsTheLayoutOfOneScreen) {
  for (const TImagePos pos : {ipCenter, ipArrange, ipMagnify}) {
    for (const TBackgroundArea& area : {kScreen, kPreview}) {
      // The overload for several areas has to agree with the one for a single window, also where
      // that window is a reduced preview.
      EXPECT_EQ(LayoutBackground(pos, 300, 200, WholeWindow(area)),
                std::vector<TBackgroundLayout>{LayoutBackground(pos, 300, 200, area)});
    }
  }
}

TEST(TileRect, LastColumnAndRowAreCut) {
  // Columns and rows count from 0. Column 3 starts at 3 x 300 = 900 and ends at 900 + 124 = 1024,
  // row 3 starts at 600 and ends at 768, so the last tiles end exactly at the edges.
  const TTileGrid grid = ArrangeTiles(300, 200, 1024, 768);
  EXPECT_EQ(TileRect(grid, 0, 0), (TBackgroundRect{0, 0, 300, 200}));
  EXPECT_EQ(TileRect(grid, 3, 0), (TBackgroundRect{900, 0, 124, 200}));
  EXPECT_EQ(TileRect(grid, 0, 3), (TBackgroundRect{0, 600, 300, 168}));
  EXPECT_EQ(TileRect(grid, 3, 3), (TBackgroundRect{900, 600, 124, 168}));
}

// ---- The tile bitmap

TEST(TileBitmap, EveryPixelComesFromItsTile) {
  struct TCase {
    std::int32_t PictureWidth, PictureHeight, Width, Height;
  };
  const std::vector<TCase> cases = {
      {3, 2, 8, 5},    // cut in both directions
      {3, 2, 6, 4},    // whole tiles only
      {3, 2, 2, 1},    // smaller than one tile
      {1, 1, 7, 3},    // one pixel repeated
      {5, 3, 37, 29},  // several doublings, each ending in a cut
      {7, 1, 7, 9},    // one column, many rows
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.PictureWidth << "x" << c.PictureHeight << " into " << c.Width << "x"
                                    << c.Height);
    std::vector<std::uint32_t> picture;
    for (std::int32_t y = 0; y < c.PictureHeight; ++y) {
      // Row and column make up the pixel's value, so within a picture no two pixels are alike and
      // one copied from the wrong place shows up. The widths here stay far below 256, where values
      // would begin to repeat.
      for (std::int32_t x = 0; x < c.PictureWidth; ++x) picture.push_back(0xFF000000u | static_cast<std::uint32_t>(y * 256 + x));
    }
    // Exactly the bitmap's size: a write past it is caught by the address sanitizer.
    std::vector<std::uint32_t> target(static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.Height), 0);
    TileBitmap(picture.data(), c.PictureWidth, c.PictureHeight, target.data(), c.Width, c.Height);
    int wrong = 0;
    for (std::int32_t y = 0; y < c.Height; ++y) {
      for (std::int32_t x = 0; x < c.Width; ++x) {
        const std::uint32_t want = picture[static_cast<std::size_t>((y % c.PictureHeight) * c.PictureWidth +
                                                                    x % c.PictureWidth)];
        // The increment runs just on a mismatch, so wrong counts all bad pixels while the first
        // three are reported by position.
        if (target[static_cast<std::size_t>(y * c.Width + x)] != want && wrong++ < 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(BackDrawInterval, SecondsToMillisecondsWithinTheTimersRange) {
  const std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
  // Negative seconds give 0. 2147483 x 1000 = 2,147,483,000 still lies below 0x7FFFFFFF =
  // 2,147,483,647; one second more would exceed that limit and is held at it.
  const std::vector<std::pair<std::int32_t, std::uint32_t>> cases = {
      {0, 0},
      {5, 5000},
      {60, 60000},
      {-1, 0},
      {std::numeric_limits<std::int32_t>::min(), 0},
      {2147483, 2147483000u},  // the last whole second below the longest period
      {2147484, 0x7FFFFFFFu},  // would wrap in 32 bits
      {maxInt, 0x7FFFFFFFu},
  };
  for (const auto& [seconds, ms] : cases) EXPECT_EQ(BackDrawInterval(seconds), ms) << seconds << " s";
}

// ---- The picture walk

struct TScriptedPicture {
  std::int32_t Width = 640;
  std::int32_t Height = 480;
  bool ShowFails = false;  // loads, but no bitmap can be made for it
};

using TLog = std::vector<std::string>;

class TScriptedBackgroundView final : public TBackgroundView {
 public:
  std::vector<TDisplayArea> Areas(TMonitorMode mode) override {
    Mode = mode;
    return ScreenAreas;
  }
  void LoadPictures(std::vector<std::string> paths) override {
    // Request holds a single load, so a second one asked for too early would overwrite it
    // unanswered.
    EXPECT_TRUE(Request.empty()) << "a load asked for while one is under way";
    EXPECT_FALSE(paths.empty());
    Request = std::move(paths);
  }
  // The load under way reports, as the loader's message would; false when none is under way.
  bool Complete(TBackground& background) {
    if (Request.empty()) return false;
    const char probe = 0;
    // The address of a local variable serves as a measure of the stack depth at which the load is
    // answered.
    const auto here = reinterpret_cast<std::uintptr_t>(&probe);
    StackLow = std::min(StackLow, here);
    StackHigh = std::max(StackHigh, here);
    // Taken out and cleared before an answer is given: PicturesLoaded may ask for the next load
    // from inside this call, and LoadPictures expects Request to be empty. A moved-from vector has
    // no promised content, hence the separate clear.
    const std::vector<std::string> paths = std::move(Request);
    Request.clear();
    std::size_t failed = 0;
    // Tries the paths in order and stops at the first that loads. The answer carries the number of
    // failures before it, from which the background knows how many entries to drop; the paths
    // behind it stay untried.
    for (const std::string& path : paths) {
      if (Stuck.count(path) != 0) {
        // It never arrives: the loader's deadline counts it as failed and tries nothing after it.
        Log.push_back("stuck " + path);
        background.PicturesLoaded(failed + 1, false, 0, 0);
        return true;
      }
      const auto found = Files.find(path);
      if (found == Files.end()) {
        Log.push_back("load-fail " + path);
        ++failed;
        continue;
      }
      Log.push_back("load " + path);
      // Set before the answer, because ShowPicture is called while PicturesLoaded runs and looks
      // the file up by this name.
      FLoaded = path;
      background.PicturesLoaded(failed, true, found->second.Width, found->second.Height);
      return true;
    }
    background.PicturesLoaded(failed, false, 0, 0);
    return true;
  }
  void ShowPicture(const std::vector<TBackgroundLayout>& layouts) override {
    if (Files.at(FLoaded).ShowFails) {
      Log.push_back("show-fail " + FLoaded);
      // Thrown before OnScreen and Layouts change, so the view keeps the former picture.
      throw std::bad_alloc();
    }
    Log.push_back("show " + FLoaded);
    OnScreen = FLoaded;
    Layouts = layouts;
  }
  void DisableTimer() override {
    Log.push_back("timer off");
    TimerEnabled = false;
  }
  void WaitForFolder(const std::string& folder) override { Log.push_back("wait " + folder); }
  TLog TakeLog() {
    TLog log;
    log.swap(Log);
    return log;
  }

  std::vector<TDisplayArea> ScreenAreas = WholeWindow(kScreen);
  TMonitorMode Mode = mmSpanAll;  // the mode the areas were last asked for
  std::map<std::string, TScriptedPicture> Files;
  std::set<std::string> Stuck;
  std::vector<std::string> Request;
  TLog Log;
  std::string OnScreen;
  std::vector<TBackgroundLayout> Layouts;
  bool TimerEnabled = true;
  // Lowest and highest stack address seen at a load, to tell a loop from recursion.
  std::uintptr_t StackLow = UINTPTR_MAX, StackHigh = 0;

 private:
  std::string FLoaded;
};

// DrawBackground, then the loads it waits for arrive, as the message loop would bring them. A load asked for
// ahead stays under way until the next change waits for it.
class TDrawingBackground : public TBackground {
 public:
  TDrawingBackground(TStrings& list, TSaverSettings& settings, TScriptedBackgroundView& view, TRandomSource& random)
      : TBackground(list, settings, view, random), FView(view) {}
  void DrawBackground() {
    TBackground::DrawBackground();
    // Waiting is asked first, so that a load made ahead is not completed here. One change can take
    // several loads, since dropped entries may lead to a new request; Complete returning false
    // ends the loop when nothing is under way.
    while (Waiting() && FView.Complete(*this)) {
    }
  }

 private:
  TScriptedBackgroundView& FView;
};

class BackgroundTest : public ::testing::Test {
 protected:
  void Present(std::initializer_list<std::string> files) {
    // Makes files loadable in the view without adding them to the list, so a list entry left out
    // here acts as a missing file.
    for (const auto& f : files) View.Files[f] = TScriptedPicture{};
  }

  TStrings List;
  TSaverSettings Settings;
  TScriptedBackgroundView View;
  TScriptedRandom Random;
  // Declared last because it is given references to the members above: it is built after them and
  // destroyed before them.
  TDrawingBackground Background{List, Settings, View, Random};
};

TEST_F(BackgroundTest, ShowsInOrderAndPrevImageNamesThePictureOnScreen) {
  List = {"a.bmp", "b.jpg"};
  Present({"a.bmp", "b.jpg"});
  Background.DrawBackground();
  // b.jpg has been asked for ahead by now, but the view logs a load when it completes, not when it
  // is requested.
  EXPECT_EQ(View.TakeLog(), (TLog{"load a.bmp", "show a.bmp"}));
  EXPECT_EQ(Settings.PrevImage, "a.bmp");
  EXPECT_EQ(Background.PictureIndex(), 1);  // already the next one
  EXPECT_EQ(View.Layouts, LayoutBackground(ipCenter, 640, 480, WholeWindow(kScreen)));
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load b.jpg", "show b.jpg"}));
  EXPECT_EQ(Settings.PrevImage, "b.jpg");
  EXPECT_EQ(Background.PictureIndex(), 0);
  EXPECT_TRUE(Random.Asked.empty());  // no shuffle without RandomImage
  EXPECT_TRUE(View.TimerEnabled);
}

TEST_F(BackgroundTest, TheLayoutFollowsImagePosTheMonitorsSettingAndTheAreasOfTheMoment) {
  List = {"a.bmp"};
  View.Files["a.bmp"] = TScriptedPicture{300, 200, false};
  Settings.ImagePos = ipArrange;
  Settings.Monitors = mmEachOwn;
  View.ScreenAreas = WholeWindow(kPreview);
  Background.DrawBackground();
  EXPECT_EQ(View.Mode, mmEachOwn);
  EXPECT_EQ(View.Layouts, LayoutBackground(ipArrange, 300, 200, WholeWindow(kPreview)));
  Settings.ImagePos = ipMagnify;
  Settings.Monitors = mmSameMovie;
  // Settings and areas change between two pictures; the next layout has to be computed from the
  // new values, not kept from the first.
  View.ScreenAreas = {TDisplayArea{{0, 0, 1024, 768}, {0, 0, 1024, 768}, 96},
                      TDisplayArea{{1024, 0, 800, 600}, {0, 0, 800, 600}, 96}};
  Background.DrawBackground();
  EXPECT_EQ(View.Mode, mmSameMovie);
  EXPECT_EQ(View.Layouts, LayoutBackground(ipMagnify, 300, 200, View.ScreenAreas));
  ASSERT_EQ(View.Layouts.size(), 2u);
  EXPECT_EQ(View.Layouts[1].Bounds, (TBackgroundRect{1024, 0, 800, 600}));
}

TEST_F(BackgroundTest, SecondOfThreeMissingIsDroppedAtItsTurn) {
  List = {"a.bmp", "b.bmp", "c.bmp"};
  Present({"a.bmp", "c.bmp"});
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load a.bmp", "show a.bmp"}));
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load-fail b.bmp", "load c.bmp", "show c.bmp"}));
  EXPECT_EQ(List, (TStrings{"a.bmp", "c.bmp"}));
  EXPECT_EQ(Settings.PrevImage, "c.bmp");
  // Dropping b.bmp moves c.bmp to index 1; the step after showing it passes the end of the two
  // entries and wraps to 0.
  EXPECT_EQ(Background.PictureIndex(), 0);
  EXPECT_TRUE(View.TimerEnabled);  // two entries left
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load a.bmp", "show a.bmp"}));
}

TEST_F(BackgroundTest, ThirdOfThreeMissingWrapsToTheFirst) {
  List = {"a.bmp", "b.bmp", "c.bmp"};
  Present({"a.bmp", "b.bmp"});
  Background.DrawBackground();
  Background.DrawBackground();
  View.TakeLog();
  Background.DrawBackground();
  // Once c.bmp is dropped, no entry is left at its index, so the walk goes on at the start and
  // shows a.bmp within the same change.
  EXPECT_EQ(View.TakeLog(), (TLog{"load-fail c.bmp", "load a.bmp", "show a.bmp"}));
  EXPECT_EQ(List, (TStrings{"a.bmp", "b.bmp"}));
  EXPECT_EQ(Background.PictureIndex(), 1);
}

TEST_F(BackgroundTest, OneLeftSwitchesTheTimerOffAndIsShownAgainAtEveryChange) {
  List = {"a.bmp", "b.bmp"};
  Present({"a.bmp"});
  Background.DrawBackground();
  Background.DrawBackground();
  // A request runs to the end of the list and does not wrap around, so a.bmp is asked for after
  // the drop of b.bmp has been dealt with. That is why the timer goes off between the two loads.
  EXPECT_EQ(View.TakeLog(), (TLog{"load a.bmp", "show a.bmp", "load-fail b.bmp", "timer off", "load a.bmp",
                                  "show a.bmp"}));
  EXPECT_EQ(List, (TStrings{"a.bmp"}));
  EXPECT_FALSE(View.TimerEnabled);
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load a.bmp", "show a.bmp"}));
  EXPECT_EQ(Background.PictureIndex(), 0);
}

TEST_F(BackgroundTest, ASingleEntryFromTheStartKeepsTheTimer) {
  List = {"a.bmp"};
  Present({"a.bmp"});
  Background.DrawBackground();
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load a.bmp", "show a.bmp", "load a.bmp", "show a.bmp"}));
  // A list that starts with one entry leaves the timer on; it takes a drop down to one entry to
  // switch it off.
  EXPECT_TRUE(View.TimerEnabled);
}

TEST_F(BackgroundTest, AllFailingEmptiesTheListAndKeepsTheLastPicture) {
  List = {"a.bmp", "b.bmp", "c.bmp"};
  Present({"a.bmp"});
  Background.DrawBackground();
  // b.bmp and c.bmp were asked for before this, but the view looks a file up when its load
  // completes, so both fail.
  View.Files.clear();  // every file is gone from now on
  Background.DrawBackground();
  // The first switch-off comes when a.bmp alone is left, the second when that entry is dropped
  // too.
  EXPECT_EQ(View.TakeLog(), (TLog{"load a.bmp", "show a.bmp", "load-fail b.bmp", "load-fail c.bmp", "timer off",
                                  "load-fail a.bmp", "timer off"}));
  EXPECT_TRUE(List.empty());
  EXPECT_EQ(View.OnScreen, "a.bmp");
  EXPECT_EQ(Settings.PrevImage, "a.bmp");
  // Later changes find no entry and do nothing more.
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"timer off"}));
  EXPECT_TRUE(List.empty());
}

TEST_F(BackgroundTest, NoPictureShownKeepsThePrevImageReadAtStart) {
  Settings.PrevImage = "C:\\old.bmp";
  List = {"a.bmp", "b.bmp"};
  Background.DrawBackground();
  EXPECT_TRUE(List.empty());
  // PrevImage changes when a picture is shown, so a walk that shows none leaves the stored value.
  EXPECT_EQ(Settings.PrevImage, "C:\\old.bmp");
  EXPECT_EQ(View.OnScreen, "");
}

TEST_F(BackgroundTest, AFailureAfterLoadingDropsTheEntryAndLeavesPrevImage) {
  List = {"empty.wmf", "huge.bmp", "c.bmp"};
  Settings.ImagePos = ipArrange;
  View.Files["empty.wmf"] = TScriptedPicture{0, 0, false};  // cannot be tiled
  View.Files["huge.bmp"] = TScriptedPicture{640, 480, true};
  Present({"c.bmp"});
  Settings.PrevImage = "before.bmp";
  Background.DrawBackground();
  // empty.wmf fails in the layout, before ShowPicture is reached, and so leaves no show-fail
  // entry; huge.bmp fails inside ShowPicture. Both are dropped like missing files, and the timer
  // goes off once c.bmp alone is left.
  EXPECT_EQ(View.TakeLog(), (TLog{"load empty.wmf", "load huge.bmp", "show-fail huge.bmp", "timer off",
                                  "load c.bmp", "show c.bmp"}));
  EXPECT_EQ(List, (TStrings{"c.bmp"}));
  EXPECT_EQ(Settings.PrevImage, "c.bmp");
}

TEST_F(BackgroundTest, EveryWrapReshufflesWithRandomImage) {
  Settings.RandomImage = true;
  List = {"a.bmp", "b.bmp", "c.bmp"};
  Present({"a.bmp", "b.bmp", "c.bmp"});
  Random = TScriptedRandom({0, 1, 0});  // k=3: swap 2 and 0; k=2: 1 with 1; k=1: 0 with 0
  Background.DrawBackground();
  Background.DrawBackground();
  // Two pictures out of three do not reach the end of the list, so no number has been drawn yet.
  EXPECT_TRUE(Random.Asked.empty());
  Background.DrawBackground();
  // The bounds asked for run down from the list's length to 1. The first answer, 0, swaps a.bmp
  // and c.bmp, and the others swap an entry with itself, which gives c, b, a. The shuffle belongs
  // to the change that shows the last picture, not to the one after it.
  EXPECT_EQ(Random.Asked, (std::vector<std::int32_t>{3, 2, 1}));
  EXPECT_EQ(List, (TStrings{"c.bmp", "b.bmp", "a.bmp"}));
  EXPECT_EQ(Background.PictureIndex(), 0);
  // The picture just shown may come first again.
  EXPECT_EQ(Settings.PrevImage, "c.bmp");
  View.TakeLog();
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load c.bmp", "show c.bmp"}));
}

TEST_F(BackgroundTest, APictureReachedAfterADropAtTheEndWrapsLikeAnyOther) {
  Settings.RandomImage = true;
  List = {"a.bmp", "b.bmp"};
  Present({"a.bmp"});
  Background.SetPictureIndex(1);
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load-fail b.bmp", "timer off", "load a.bmp", "show a.bmp"}));
  // One shuffle with one entry: it follows a.bmp, which is now the end of the list. Going back to
  // the start after the drop of b.bmp draws no number.
  EXPECT_EQ(Random.Asked, (std::vector<std::int32_t>{1}));
}

TEST_F(BackgroundTest, ALongListOfMissingFilesIsDroppedInALoop) {
  for (int i = 0; i < 3000; ++i) List.push_back("missing" + std::to_string(i) + ".bmp");
  List.push_back("last.bmp");
  Present({"last.bmp"});
  // A single change has to get through all 3000 failures and still show the last entry.
  Background.DrawBackground();
  EXPECT_EQ(List, (TStrings{"last.bmp"}));
  EXPECT_EQ(View.OnScreen, "last.bmp");
  // Every attempt ran at the same stack depth: recursion would have moved it by thousands of frames.
  EXPECT_LT(View.StackHigh - View.StackLow, 4096u);
}

// A change never waits for a file: the window keeps its colour until the first picture arrives, the next picture
// is asked for while the current one shows, and one that never arrives costs its entry like a missing file.
TEST_F(BackgroundTest, PicturesArriveLaterAndOneThatNeverArrivesIsSkipped) {
  List = {"a.bmp", "share.bmp", "c.bmp"};
  Present({"a.bmp", "c.bmp"});
  View.Stuck = {"share.bmp"};
  // Calls the base version, which leaves the load unanswered, to look at the state between the
  // request and its answer.
  Background.TBackground::DrawBackground();
  EXPECT_EQ(View.OnScreen, "") << "a picture shown before it was read";
  EXPECT_TRUE(Background.Waiting());
  ASSERT_TRUE(View.Complete(Background));
  EXPECT_EQ(View.OnScreen, "a.bmp");
  EXPECT_FALSE(Background.Waiting());
  EXPECT_EQ(View.Request, (std::vector<std::string>{"share.bmp", "c.bmp"})) << "the next picture is not read ahead";
  View.TakeLog();

  Background.DrawBackground();
  // The load made ahead is still under way and becomes the one this change waits for. Its stuck
  // path counts as a failure, share.bmp is dropped, and a new request brings c.bmp.
  EXPECT_EQ(View.TakeLog(), (TLog{"stuck share.bmp", "load c.bmp", "show c.bmp"}));
  EXPECT_EQ(List, (TStrings{"a.bmp", "c.bmp"}));
  EXPECT_EQ(Settings.PrevImage, "c.bmp");
  EXPECT_TRUE(View.TimerEnabled);
  // Timer ticks while a picture is on its way ask for the same change, not for one more.
  Background.TBackground::DrawBackground();
  Background.TBackground::DrawBackground();
  // One answer serves both ticks, and a.bmp is shown once. A second request made by a tick would
  // have failed the check in LoadPictures.
  ASSERT_TRUE(View.Complete(Background));
  EXPECT_EQ(View.OnScreen, "a.bmp");
  EXPECT_EQ(View.Request, (std::vector<std::string>{"c.bmp"})) << "one load for the two ticks, then the next read ahead";
}

// Ten times the missing pictures may take ten times as long to drop, not a hundred. Two sizes timed in the same
// run, the faster of three runs each, with a wide margin.
TEST_F(BackgroundTest, DroppingMissingFilesTakesTimeInProportionToTheirNumber) {
  const auto timeDrop = [this](std::size_t count) {
    TStrings names;
    for (std::size_t i = 0; i < count; ++i) names.push_back("C:\\some folder\\gone" + std::to_string(i) + ".bmp");
    auto best = std::chrono::steady_clock::duration::max();
    for (int run = 0; run < 3; ++run) {
      // The walk empties the list, so a run needs a fresh copy. Copying it and clearing the log
      // stay outside the timed part. The view has no files in this test, so all names fail to
      // load.
      TStrings list = names;
      TDrawingBackground background{list, Settings, View, Random};
      View.TakeLog();
      const auto start = std::chrono::steady_clock::now();
      background.DrawBackground();
      best = std::min(best, std::chrono::steady_clock::now() - start);
      EXPECT_TRUE(list.empty());
    }
    return std::chrono::duration<double>(best).count();
  };
  const double small = timeDrop(4000);
  const double large = timeDrop(40000);
  // Ten times the entries take about 10 times as long if the cost is proportional and about 100
  // times if it is quadratic; the limit of 30 lies between the two.
  EXPECT_LT(large, 30 * small) << "4,000 missing pictures took " << small << " s, 40,000 took " << large << " s";
}

}  // namespace

// A folder not listed yet is neither loaded nor dropped: the walk waits on it, and a failing picture before it
// does not carry the failure rule into it.
TEST_F(BackgroundTest, AFolderEntryIsWaitedForNotLoadedOrDropped) {
  // The entry that ends in a backslash is the folder. gone.bmp stands in front of it, so the walk
  // reaches the folder directly after a drop.
  List = {"gone.bmp", "C:\\pics\\", "a.bmp"};
  Present({"a.bmp"});
  Background.DrawBackground();
  EXPECT_EQ(View.TakeLog(), (TLog{"load-fail gone.bmp", "wait C:\\pics\\"}));
  EXPECT_TRUE(Background.WaitingForFolder());
  EXPECT_EQ(List, (TStrings{"C:\\pics\\", "a.bmp"}));
  // Dropping gone.bmp moved the folder to index 0, and the walk stays on it.
  EXPECT_EQ(Background.PictureIndex(), 0);
  Background.DrawBackground();  // a timer tick while waiting changes nothing
  EXPECT_EQ(View.TakeLog(), (TLog{"wait C:\\pics\\"}));
}
