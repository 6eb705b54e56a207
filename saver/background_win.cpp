#include "saver/background_win.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "saver/display_areas_win.h"
#include "saver/main_form_win.h"

namespace {

// A 32-bit top-down DIB section; its pixels are 0xAARRGGBB rows without padding, as the picture's are.
TBitmapGuard NewBitmap(std::int32_t width, std::int32_t height, std::uint32_t*& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TBitmapGuard bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) {
    throw EPictureError(TPictureFault::System,
                        "Cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  pixels = static_cast<std::uint32_t*>(bits);
  return bitmap;
}

std::size_t PixelCount(std::int32_t width, std::int32_t height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

// One load: the files in order until one loads. The thread writes Picture and Loaded before it sets Finished;
// the GUI thread reads them only after it saw Finished.
struct TBackgroundPainter::TJob {
  std::vector<std::string> Paths;
  std::atomic<std::size_t> Failed{0};
  std::atomic<bool> Finished{false};
  TPicture Picture;
  bool Loaded = false;
};

TBackgroundPainter::TBackgroundPainter(TBackImage& image, TTimer& timer, TWinControl& form)
    : FImage(image), FTimer(timer), FForm(form) {
  FPoll.SetEnabled(false);
  // Often enough that a picture waits for no one; the window's timers come after its input.
  FPoll.SetInterval(15);
  FPoll.SetOnTimer([this](TObject*) { Poll(); });
}

// A load still under way is left to its thread, which holds its own share of it.
TBackgroundPainter::~TBackgroundPainter() { FPoll.SetEnabled(false); }

std::vector<TDisplayArea> TBackgroundPainter::Areas(TMonitorMode mode) { return SaverDisplayAreas(mode); }

void TBackgroundPainter::LoadPictures(std::vector<std::string> paths) {
  auto job = std::make_shared<TJob>();
  job->Paths = std::move(paths);
  try {
    std::thread([job] {
      for (const std::string& path : job->Paths) {
        try {
          job->Picture.LoadFromFile(path);
          job->Loaded = true;
          break;
        } catch (const std::exception&) {
          // Missing, unreadable or not a picture: the walk drops it.
          job->Failed.fetch_add(1);
        }
      }
      job->Finished.store(true, std::memory_order_release);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to read with: the first file counts as failed, and the walk asks for the next.
    job->Failed = 1;
    job->Finished = true;
  }
  FJob = std::move(job);
  FProgress = 0;
  FProgressAt = GetTickCount64();
  FPoll.SetEnabled(true);
}

void TBackgroundPainter::Poll() {
  if (!FJob) {
    FPoll.SetEnabled(false);
    return;
  }
  std::size_t failed = 0;
  bool loaded = false;
  if (FJob->Finished.load(std::memory_order_acquire)) {
    failed = FJob->Failed.load();
    loaded = FJob->Loaded;
    if (loaded) FPicture = std::move(FJob->Picture);
  } else {
    const std::size_t progress = FJob->Failed.load();
    const ULONGLONG now = GetTickCount64();
    if (progress != FProgress) {
      FProgress = progress;
      FProgressAt = now;
      return;
    }
    if (now - FProgressAt < kPictureWaitMs) return;
    // The file being read has not arrived in time: it fails, and its thread is let go.
    failed = progress + 1;
  }
  FJob.reset();
  FPoll.SetEnabled(false);
  if (FWalk != nullptr) {
    FWalk->PicturesLoaded(failed, loaded, loaded ? FPicture.Width() : 0, loaded ? FPicture.Height() : 0);
  }
}

void TBackgroundPainter::ShowPicture(const std::vector<TBackgroundLayout>& layouts) {
  // The picture is freed when this change ends, shown or not; BackImage keeps its own bitmaps.
  const TPicture picture = std::move(FPicture);
  const std::int32_t w = picture.Width();
  const std::int32_t h = picture.Height();
  std::vector<TBitmapGuard> bitmaps;
  std::vector<TBackImage::TPiece> pieces;
  // The areas share bitmaps: one copy of the picture, one tiling per monitor size.
  std::optional<std::size_t> copy;
  std::vector<std::pair<TTileGrid, std::size_t>> tilings;
  for (const TBackgroundLayout& layout : layouts) {
    std::size_t index = 0;
    if (layout.Tiled) {
      const auto same = std::find_if(tilings.begin(), tilings.end(),
                                     [&](const auto& tiling) { return tiling.first == layout.Tiles; });
      if (same != tilings.end()) {
        index = same->second;
      } else {
        std::uint32_t* pixels = nullptr;
        TBitmapGuard bitmap = NewBitmap(layout.Tiles.Width, layout.Tiles.Height, pixels);
        TileBitmap(picture.Pixels(), w, h, pixels, layout.Tiles.Width, layout.Tiles.Height);
        index = bitmaps.size();
        bitmaps.push_back(std::move(bitmap));
        tilings.emplace_back(layout.Tiles, index);
      }
    } else if (picture.Pixels() == nullptr) {
      continue;  // a picture of no pixels shows nothing
    } else if (copy) {
      index = *copy;
    } else {
      std::uint32_t* pixels = nullptr;
      TBitmapGuard bitmap = NewBitmap(w, h, pixels);
      std::memcpy(pixels, picture.Pixels(), PixelCount(w, h) * sizeof(std::uint32_t));
      index = bitmaps.size();
      copy = index;
      bitmaps.push_back(std::move(bitmap));
    }
    const TBackgroundRect& r = layout.Bounds;
    const TBackgroundRect& c = layout.Clip;
    pieces.push_back(TBackImage::TPiece{RECT{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height},
                                        RECT{c.Left, c.Top, c.Left + c.Width, c.Top + c.Height}, index});
  }
  // From here nothing fails: BackImage changes only for a picture that is shown in full.
  FImage.SetPicture(std::move(bitmaps), std::move(pieces));
  if (FForm.HandleAllocated()) InvalidateRect(FForm.WindowHandle(), nullptr, TRUE);
}

void TBackgroundPainter::DisableTimer() { FTimer.SetEnabled(false); }

void RegisterBackgroundFormats() {
  TPicture::RegisterFileFormat("rle", TPictureFormat::Bitmap);
  TPicture::RegisterFileFormat("dib", TPictureFormat::Bitmap);
}
