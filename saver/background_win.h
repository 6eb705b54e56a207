#pragma once
// The background picture of the saver window: each change loads the file with the picture loader, builds the
// bitmap its layout needs and hands it to BackImage. The picture and the bitmaps of one change exist only
// while it runs (BackImage keeps the one it shows): the picture, and either a copy of it at its own size or,
// when tiling, one bitmap of the virtual screen's size filled straight from the picture's pixels.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/org_unit.h"
#include "saver/background.h"
#include "picture/picture_win.h"
#include "settings/settings_file.h"
#include "toolkit/forms_win.h"

class TBackImage;

// What the picture walk does to the window.
class TBackgroundPainter final : public TBackgroundView {
 public:
  // The image, timer and form outlive the painter; the form's window is repainted after each change.
  TBackgroundPainter(TBackImage& image, TTimer& timer, TWinControl& form)
      : FImage(image), FTimer(timer), FForm(form) {}

  TBackgroundArea Area() override;
  void LoadPicture(const std::string& path, std::int32_t& width, std::int32_t& height) override;
  void ShowPicture(const TBackgroundLayout& layout) override;
  void DisableTimer() override;
  void WaitForFolder(const std::string& folder) override {
    if (OnWaitForFolder) OnWaitForFolder(folder);
  }
  std::function<void(const std::string& folder)> OnWaitForFolder;
  // Frees the picture of the change that just ended.
  void EndChange() { FPicture.Clear(); }

 private:
  TBackImage& FImage;
  TTimer& FTimer;
  TWinControl& FForm;
  TPicture FPicture;
};

// DrawBackground of the saver window: the picture walk over PictureList drawing through the painter.
class TBackgroundPicture {
 public:
  TBackgroundPicture(TStrings& list, TSaverSettings& settings, TBackImage& image, TTimer& timer, TWinControl& form,
                     TRandomSource& random)
      : FPainter(image, timer, form), FBackground(list, settings, FPainter, random) {}

  std::int32_t PictureIndex() const { return FBackground.PictureIndex(); }
  void SetPictureIndex(std::int32_t index) { FBackground.SetPictureIndex(index); }
  // Shows the picture at the index and advances; never throws.
  void DrawBackground();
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
