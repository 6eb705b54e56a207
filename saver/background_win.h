#pragma once
// The background picture of the saver window. Files are read and decoded by a thread of their own, never by
// the GUI thread: a picture on a share or disk that stopped answering would otherwise hold the window, and a
// key could no longer end the saver. A poll on the window's timer takes the outcome over; a file that has not
// arrived within kPictureWaitMs counts as one that failed, and its thread is left to itself (it ends with the
// file's read or with the process). Each change then asks for the saver window's display areas under the
// "Monitors" setting (one per monitor, or one over the whole window) and builds the bitmaps their layouts need
// for BackImage: one copy of the picture at its own size for every area or, when tiling, one bitmap of each
// monitor's size (of the virtual screen's, with one area) filled straight from the picture's pixels. At most two
// pictures are in memory: the one shown and the next.
//
// Under Wine the areas of several monitors are shown on an Xorg display with two RandR outputs
// (tests/e2e/background_monitors.sh); Xvfb has one monitor, where the one area is the whole window.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/org_unit.h"
#include "saver/background.h"
#include "picture/picture_win.h"
#include "settings/settings_file.h"
#include "toolkit/forms_win.h"

class TBackImage;

// How long the reading of one picture file may take before it counts as failed.
inline constexpr std::uint32_t kPictureWaitMs = 10000;

// What the picture walk does to the window.
class TBackgroundPainter final : public TBackgroundView {
 public:
  // The image, timer and form outlive the painter; the form's window is repainted after each change.
  TBackgroundPainter(TBackImage& image, TTimer& timer, TWinControl& form);
  ~TBackgroundPainter() override;
  TBackgroundPainter(const TBackgroundPainter&) = delete;
  TBackgroundPainter& operator=(const TBackgroundPainter&) = delete;

  // The walk the outcomes of the loads go to; set once, before the first load.
  void SetWalk(TBackground* walk) { FWalk = walk; }

  std::vector<TDisplayArea> Areas(TMonitorMode mode) override;
  void LoadPictures(std::vector<std::string> paths) override;
  void ShowPicture(const std::vector<TBackgroundLayout>& layouts) override;
  void DisableTimer() override;
  void WaitForFolder(const std::string& folder) override {
    if (OnWaitForFolder) OnWaitForFolder(folder);
  }
  std::function<void(const std::string& folder)> OnWaitForFolder;

  struct TJob;

 private:
  void Poll();

  TBackImage& FImage;
  TTimer& FTimer;
  TWinControl& FForm;
  TBackground* FWalk = nullptr;
  // The load under way, shared with its thread; empty when none is.
  std::shared_ptr<TJob> FJob;
  TTimer FPoll;
  std::size_t FProgress = 0;
  ULONGLONG FProgressAt = 0;
  // The picture arrived last, until it is shown.
  TPicture FPicture;
};

// DrawBackground of the saver window: the picture walk over PictureList drawing through the painter.
class TBackgroundPicture {
 public:
  TBackgroundPicture(TStrings& list, TSaverSettings& settings, TBackImage& image, TTimer& timer, TWinControl& form,
                     TRandomSource& random)
      : FPainter(image, timer, form), FBackground(list, settings, FPainter, random) {
    FPainter.SetWalk(&FBackground);
  }

  std::int32_t PictureIndex() const { return FBackground.PictureIndex(); }
  void SetPictureIndex(std::int32_t index) { FBackground.SetPictureIndex(index); }
  // Asks for the next picture and returns; it shows when it has arrived. Never throws.
  void DrawBackground() { FBackground.DrawBackground(); }
  bool WaitingForFolder() const { return FBackground.WaitingForFolder(); }
  // Called when the walk reaches a folder not listed yet.
  void SetOnWaitForFolder(std::function<void(const std::string& folder)> handler) {
    FPainter.OnWaitForFolder = std::move(handler);
  }

 private:
  TBackgroundPainter FPainter;
  TBackground FBackground;
};

// The saver window's part of its start: "rle" and "dib" become bitmap files for the picture loader (for this
// process only; the settings process does not know them).
void RegisterBackgroundFormats();
