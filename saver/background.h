#pragma once
// The background picture behind the movie: where the picture goes in each of the three layouts, the tiling of
// the virtual screen, and the walk through PictureList that shows one picture per change, drops the entries
// whose file cannot be shown and reshuffles at each wrap.
//
// The layouts follow the "Monitors" setting like the movies do: with a display area per monitor, each area is a
// screen of its own for the picture (centred on that monitor, stretched over it, tiled from its top left corner),
// so that a centred picture does not sit on the seam between two monitors. One area over the whole window (one
// monitor, or one movie over all of them) lays the picture out over the whole virtual screen.
//
// Real products and quotients are taken in extended precision (long double), rounded half to even; integer
// halves truncate toward zero.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/org_unit.h"
#include "app/random.h"
#include "saver/monitor_layout.h"
#include "settings/settings_file.h"

// A rectangle in the saver window's coordinates.
struct TBackgroundRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TBackgroundRect&, const TBackgroundRect&) = default;
};

// The sizes a layout depends on, asked afresh for every change.
struct TBackgroundArea {
  std::int32_t SaverAreaWidth = 0;
  std::int32_t SaverAreaHeight = 0;
  std::int32_t VirtualScreenWidth = 0;
  std::int32_t VirtualScreenHeight = 0;
};

// The tiles of one picture over the virtual screen, from its top left corner: Columns × Rows copies at the
// picture's own size, the last column and the last row cut where they pass the right and bottom edges.
struct TTileGrid {
  std::int32_t Width = 0;  // the virtual screen's size: the tile bitmap's
  std::int32_t Height = 0;
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  std::int32_t TileWidth = 0;   // the picture's size
  std::int32_t TileHeight = 0;
  std::int32_t LastWidth = 0;   // what the last column and the last row show of the picture
  std::int32_t LastHeight = 0;
  friend bool operator==(const TTileGrid&, const TTileGrid&) = default;
};

// Where BackImage shows the picture in one display area, and what it shows there.
struct TBackgroundLayout {
  TBackgroundRect Bounds;  // the bitmap is scaled to them
  TBackgroundRect Clip;    // the display area: nothing of the picture shows outside it
  bool Tiled = false;      // true: a bitmap of the area's screen size (Tiles.Width x Tiles.Height) holding Tiles
  TTileGrid Tiles;
  friend bool operator==(const TBackgroundLayout&, const TBackgroundLayout&) = default;
};

// A picture that cannot be laid out (tiling a picture without width or height, a size beyond 32 bits); it
// drops the entry like a file that cannot be loaded.
class EBackgroundLayout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ipCenter: the picture scaled by PreviewScale (SaverAreaHeight / VirtualScreenHeight), centred in the window;
// a picture larger than the window is cut at its edges. ipArrange: the tiled virtual screen over the whole
// window (pixel for pixel in rmSaver, reduced in a preview). ipMagnify: the picture stretched over the whole
// window, proportions not kept.
TBackgroundLayout LayoutBackground(TImagePos pos, std::int32_t pictureWidth, std::int32_t pictureHeight,
                                   const TBackgroundArea& area);

// One layout per display area, in the areas' order: each area is laid out by the rules above as a window of its
// own, its monitor's size standing for the virtual screen (so a preview's reduced area shows its monitor
// reduced), then moved to the area's place and cut at its edges.
std::vector<TBackgroundLayout> LayoutBackground(TImagePos pos, std::int32_t pictureWidth, std::int32_t pictureHeight,
                                                const std::vector<TDisplayArea>& areas);

// Columns = CeilInt(screenWidth / width), rows = CeilInt(screenHeight / height), from real quotients.
TTileGrid ArrangeTiles(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t screenWidth,
                       std::int32_t screenHeight);

// The part of the tile bitmap that tile (column, row) covers, cut at the bitmap's edges.
TBackgroundRect TileRect(const TTileGrid& grid, std::int32_t column, std::int32_t row);

// Fills a top-down 32-bit bitmap of width × height pixels (stride = width) with copies of the picture at its
// own size, from the top left corner, exactly as ArrangeTiles lays them out. The rows of the first band are
// assembled from the picture; every later band is a copy of the bands above it.
void TileBitmap(const std::uint32_t* picture, std::int32_t pictureWidth, std::int32_t pictureHeight,
                std::uint32_t* target, std::int32_t width, std::int32_t height);

// BackDrawTimer's interval for "Timer" seconds. Below 0 gives 0 (the timer never fires, as for 0); more than
// the system timer's longest period (0x7FFFFFFF ms, about 24.8 days) gives that period, so a large setting
// means "very rarely" instead of wrapping around to some short interval.
std::uint32_t BackDrawInterval(std::int32_t seconds);

// What the picture walk asks of the saver window.
class TBackgroundView {
 public:
  virtual ~TBackgroundView() = default;
  // The saver window's display areas for the mode now: one over the whole window for a single monitor or
  // mmSpanAll, else one per monitor.
  virtual std::vector<TDisplayArea> Areas(TMonitorMode mode) = 0;
  // Starts loading the files in order, away from the GUI thread, until one of them loads; returns at once. The
  // outcome comes later as one call of TBackground::PicturesLoaded. A file that takes too long counts as one
  // that failed, and the files after it are not tried.
  virtual void LoadPictures(std::vector<std::string> paths) = 0;
  // Builds the bitmaps of the picture last reported loaded for the layouts (one per area) and gives them to
  // BackImage. Throws when a bitmap cannot be made; BackImage then keeps what it showed.
  virtual void ShowPicture(const std::vector<TBackgroundLayout>& layouts) = 0;
  virtual void DisableTimer() = 0;
  // The entry at the index is a folder not listed yet: nothing is drawn, and the window calls DrawBackground
  // again once the folder's files have taken its place (or it has been dropped).
  virtual void WaitForFolder(const std::string& folder) = 0;
};

// How many entries one LoadPictures is given at most: missing files are dropped a batch at a time, so a long list
// of them costs time in proportion to its length.
inline constexpr std::size_t kPictureBatch = 1024;

class TBackground {
 public:
  // The list, settings and view belong to the saver window and outlive this.
  TBackground(TStrings& list, TSaverSettings& settings, TBackgroundView& view, TRandomSource& random)
      : FList(list), FSettings(settings), FView(view), FRandom(random) {}

  // The position of the next picture to show.
  std::int32_t PictureIndex() const { return FPictureIndex; }
  void SetPictureIndex(std::int32_t index) {
    FPictureIndex = index;
    FFailedRun = 0;
  }

  // Shows the picture at FPictureIndex, sets PrevImage to its path and advances (to 0 after the last entry,
  // reshuffling when RandomImage is on). An entry that fails is removed and the one that moves into its place
  // (or the first, after the last) is tried next, until a picture is shown or the list is empty; when at most
  // one entry is left the timer is switched off. Nothing is reported and nothing escapes.
  //
  // The file is read and decoded away from the GUI thread: the picture shows when it has arrived, which for
  // the next picture is usually long before its turn, since it is loaded while the current one shows. Until a
  // first picture arrives the window shows its colour. A change asked for while one waits for its picture is
  // that same change.
  void DrawBackground();
  // True while the entry at the index is a folder not listed yet.
  bool WaitingForFolder() const { return FWaitingFolder; }

  // The outcome of the last LoadPictures: the first `failed` files of it did not load; when `loaded`, the one
  // after them did, at width x height.
  void PicturesLoaded(std::size_t failed, bool loaded, std::int32_t width, std::int32_t height);

  // A change waits for its picture.
  bool Waiting() const { return FWanted; }

 private:
  // Asks for the entries from FPictureIndex on, unless they are asked for or one of them has arrived.
  void Request();
  // Drops `count` entries at FPictureIndex, switching the timer off when at most one is left; false when the
  // list is then empty.
  bool Drop(std::size_t count);
  void ShowArrived();

  TStrings& FList;
  TSaverSettings& FSettings;
  TBackgroundView& FView;
  TRandomSource& FRandom;
  std::int32_t FPictureIndex = 0;
  bool FWanted = false;
  bool FLoading = false;
  // The picture loaded for the entry at FPictureIndex, held by the view.
  bool FArrived = false;
  // Entries from FPictureIndex on that failed in earlier batches of this run and are not erased yet.
  std::size_t FFailedRun = 0;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  bool FWaitingFolder = false;
};
