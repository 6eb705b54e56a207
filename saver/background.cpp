#include "saver/background.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "app/list_entries.h"

namespace {

std::int32_t RoundToInt(long double value) {
  // nearbyint follows the current rounding mode, which is to-nearest-even unless someone changed it.
  const long double r = std::nearbyint(value);
  if (!(r >= static_cast<long double>(std::numeric_limits<std::int32_t>::min()) &&
        r <= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))) {
    throw EBackgroundLayout("picture size out of range");
  }
  return static_cast<std::int32_t>(r);
}

// (outer - inner) div 2, truncating toward zero; the difference may leave 32 bits.
std::int32_t CentreOffset(std::int32_t outer, std::int32_t inner) {
  const std::int64_t offset = (std::int64_t{outer} - inner) / 2;
  if (offset < std::numeric_limits<std::int32_t>::min() || offset > std::numeric_limits<std::int32_t>::max()) {
    throw EBackgroundLayout("picture position out of range");
  }
  return static_cast<std::int32_t>(offset);
}

std::size_t Count(std::int32_t n) { return static_cast<std::size_t>(n); }

std::int32_t Moved(std::int32_t position, std::int32_t by) {
  const std::int64_t moved = std::int64_t{position} + by;
  if (moved < std::numeric_limits<std::int32_t>::min() || moved > std::numeric_limits<std::int32_t>::max()) {
    throw EBackgroundLayout("picture position out of range");
  }
  return static_cast<std::int32_t>(moved);
}

}  // namespace

TTileGrid ArrangeTiles(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t screenWidth,
                       std::int32_t screenHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) throw EBackgroundLayout("a picture without pixels cannot be tiled");
  TTileGrid grid;
  grid.Width = screenWidth;
  grid.Height = screenHeight;
  grid.TileWidth = pictureWidth;
  grid.TileHeight = pictureHeight;
  grid.Columns = std::max(0, CeilInt(static_cast<double>(screenWidth) / pictureWidth));
  grid.Rows = std::max(0, CeilInt(static_cast<double>(screenHeight) / pictureHeight));
  if (grid.Columns > 0) grid.LastWidth = screenWidth - (grid.Columns - 1) * pictureWidth;
  if (grid.Rows > 0) grid.LastHeight = screenHeight - (grid.Rows - 1) * pictureHeight;
  return grid;
}

TBackgroundRect TileRect(const TTileGrid& grid, std::int32_t column, std::int32_t row) {
  return TBackgroundRect{column * grid.TileWidth, row * grid.TileHeight,
                         column == grid.Columns - 1 ? grid.LastWidth : grid.TileWidth,
                         row == grid.Rows - 1 ? grid.LastHeight : grid.TileHeight};
}

TBackgroundLayout LayoutBackground(TImagePos pos, std::int32_t pictureWidth, std::int32_t pictureHeight,
                                   const TBackgroundArea& area) {
  TBackgroundLayout layout;
  const TBackgroundRect window{0, 0, area.SaverAreaWidth, area.SaverAreaHeight};
  layout.Clip = window;
  switch (pos) {
    case ipCenter: {
      const long double scale = area.VirtualScreenHeight == 0
                                    ? 1.0L
                                    : static_cast<long double>(area.SaverAreaHeight) /
                                          static_cast<long double>(area.VirtualScreenHeight);
      const std::int32_t width = RoundToInt(scale * static_cast<long double>(pictureWidth));
      const std::int32_t height = RoundToInt(scale * static_cast<long double>(pictureHeight));
      layout.Bounds = TBackgroundRect{CentreOffset(area.SaverAreaWidth, width),
                                      CentreOffset(area.SaverAreaHeight, height), width, height};
      break;
    }
    case ipArrange:
      layout.Bounds = window;
      layout.Tiled = true;
      layout.Tiles =
          ArrangeTiles(pictureWidth, pictureHeight, area.VirtualScreenWidth, area.VirtualScreenHeight);
      break;
    case ipMagnify:
      layout.Bounds = window;
      break;
  }
  return layout;
}

std::vector<TBackgroundLayout> LayoutBackground(TImagePos pos, std::int32_t pictureWidth, std::int32_t pictureHeight,
                                                const std::vector<TDisplayArea>& areas) {
  std::vector<TBackgroundLayout> layouts;
  layouts.reserve(areas.size());
  for (const TDisplayArea& area : areas) {
    const TScreenRect& at = area.Bounds;
    TBackgroundLayout layout =
        LayoutBackground(pos, pictureWidth, pictureHeight,
                         TBackgroundArea{at.Width, at.Height, area.MonitorSize.Width, area.MonitorSize.Height});
    layout.Bounds.Left = Moved(layout.Bounds.Left, at.Left);
    layout.Bounds.Top = Moved(layout.Bounds.Top, at.Top);
    layout.Clip = TBackgroundRect{at.Left, at.Top, at.Width, at.Height};
    layouts.push_back(layout);
  }
  return layouts;
}

void TileBitmap(const std::uint32_t* picture, std::int32_t pictureWidth, std::int32_t pictureHeight,
                std::uint32_t* target, std::int32_t width, std::int32_t height) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return;
  const std::size_t w = Count(width);
  const std::size_t pw = Count(pictureWidth);
  const std::size_t band = Count(std::min(pictureHeight, height));
  // Each row of the first band: one picture row, then what is filled doubles. Every filled length is a whole
  // number of tiles until the cut, so each copy starts on a tile boundary.
  for (std::size_t y = 0; y < band; ++y) {
    std::uint32_t* row = target + y * w;
    std::size_t filled = std::min(pw, w);
    std::memcpy(row, picture + y * pw, filled * sizeof(std::uint32_t));
    while (filled < w) {
      const std::size_t n = std::min(filled, w - filled);
      std::memcpy(row + filled, row, n * sizeof(std::uint32_t));
      filled += n;
    }
  }
  // Then whole bands the same way: rows are contiguous, so a run of bands is one block.
  std::size_t rows = band;
  const std::size_t h = Count(height);
  while (rows < h) {
    const std::size_t n = std::min(rows, h - rows);
    std::memcpy(target + rows * w, target, n * w * sizeof(std::uint32_t));
    rows += n;
  }
}

std::uint32_t BackDrawInterval(std::int32_t seconds) {
  constexpr std::int64_t kLongest = 0x7FFFFFFF;  // USER_TIMER_MAXIMUM
  if (seconds <= 0) return 0;
  return static_cast<std::uint32_t>(std::min(std::int64_t{seconds} * 1000, kLongest));
}

bool TBackground::Drop(std::size_t count) {
  const auto at = static_cast<std::size_t>(FPictureIndex);
  const std::size_t n = std::min(count, FList.size() - std::min(at, FList.size()));
  // One erase for the whole run of failures: erasing them one at a time moves the rest of the list each time.
  FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(at), FList.begin() + static_cast<std::ptrdiff_t>(at + n));
  if (FList.size() <= 1) FView.DisableTimer();
  if (FList.empty()) return false;
  if (static_cast<std::size_t>(FPictureIndex) >= FList.size()) FPictureIndex = 0;
  return true;
}

void TBackground::Request() {
  if (FLoading || FArrived || FList.empty()) return;
  if (FPictureIndex < 0 || static_cast<std::size_t>(FPictureIndex) >= FList.size()) FPictureIndex = 0;
  auto from = FList.begin() + FPictureIndex + static_cast<std::ptrdiff_t>(FFailedRun);
  if (from != FList.end() && IsFolderEntry(*from)) {
    // A folder not listed yet: the failures before it go, and a change that asks for a picture waits for its
    // files. The picture read ahead between changes is left to the folder's listing.
    if (FFailedRun > 0) {
      const std::size_t run = FFailedRun;
      FFailedRun = 0;
      if (!Drop(run)) {
        FWanted = false;
        return;
      }
    }
    if (!FWanted) return;
    FWaitingFolder = true;
    FView.WaitForFolder(FList[static_cast<std::size_t>(FPictureIndex)]);
    return;
  }
  // A batch ends before a folder entry, whose files are not in the list yet.
  const auto limit = from + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(kPictureBatch), FList.end() - from);
  const auto to = std::find_if(from, limit, [](const std::string& entry) { return IsFolderEntry(entry); });
  FLoading = true;
  FView.LoadPictures(std::vector<std::string>(from, to));
}

void TBackground::DrawBackground() {
  FWaitingFolder = false;
  if (FList.empty()) {
    FView.DisableTimer();
    return;
  }
  FWanted = true;
  if (FArrived) {
    ShowArrived();
  } else {
    Request();
  }
}

void TBackground::PicturesLoaded(std::size_t failed, bool loaded, std::int32_t width, std::int32_t height) {
  if (!FLoading) return;
  FLoading = false;
  // A batch reports at least one failure or a picture; anything else would ask for the same files again.
  if (!loaded && failed == 0) failed = 1;
  // The failures of consecutive batches are erased together, when a picture arrives or the run reaches the end
  // of the list: an erase per batch would move the rest of the list once per batch.
  FFailedRun += failed;
  const bool atEnd = static_cast<std::size_t>(FPictureIndex) + FFailedRun >= FList.size();
  if (loaded || atEnd) {
    const std::size_t run = FFailedRun;
    FFailedRun = 0;
    if (run > 0 && !Drop(run)) {
      FWanted = false;
      return;
    }
  }
  if (loaded) {
    FArrived = true;
    FWidth = width;
    FHeight = height;
    if (FWanted) ShowArrived();
    return;
  }
  // Nothing of the batch loaded: the entries after it, or the first ones, come next.
  Request();
}

void TBackground::ShowArrived() {
  FArrived = false;
  const std::string path = FList[static_cast<std::size_t>(FPictureIndex)];
  try {
    FView.ShowPicture(LayoutBackground(FSettings.ImagePos, FWidth, FHeight, FView.Areas(FSettings.Monitors)));
  } catch (const std::exception&) {
    if (Drop(1)) {
      Request();
    } else {
      FWanted = false;
    }
    return;
  }
  FWanted = false;
  // Only a picture that reached the screen is remembered: a failure leaves the last one shown.
  FSettings.PrevImage = path;
  if (static_cast<std::size_t>(FPictureIndex) + 1 < FList.size()) {
    ++FPictureIndex;
  } else {
    FPictureIndex = 0;
    if (FSettings.RandomImage) ShuffleList(FList, FRandom);
  }
  // The next picture is read while this one shows.
  Request();
}
