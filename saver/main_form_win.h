#pragma once
// The saver window: a borderless form over the saver area (topmost, or a child of the host's preview window)
// that plays MovieList in its display panel over an optional background picture, and closes on input.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "mixer/audio_mixer.h"
#include "media/movie_player_win.h"
#include "saver/background_win.h"
#include "saver/ending.h"
#include "saver/playlist.h"
#include "settings/settings_file.h"
#include "toolkit/extctrls_win.h"
#include "toolkit/forms_win.h"
#include "toolkit/handles_win.h"

// Creates the saver window as the main window and runs the message loop until it closes (rmSaver, rmPreview).
void RunSaverWindow();

// An image drawn on its form's own surface, its picture always scaled to its bounds.
class TBackImage {
 public:
  RECT Bounds() const { return FBounds; }
  void SetBounds(int left, int top, int width, int height);
  // Takes the bitmap; an empty guard clears the picture.
  void SetBitmap(TBitmapGuard bitmap);
  bool Empty() const { return !FBitmap; }
  void Paint(HDC dc) const;

 private:
  RECT FBounds{};
  TBitmapGuard FBitmap;
  int FBitmapWidth = 0;
  int FBitmapHeight = 0;
};

class TMainForm final : public TForm, private TPlaylistView, private TPasswordGate {
 public:
  TMainForm();
  ~TMainForm() override;
  std::string ClassName() const override { return "TMainForm"; }

  void OpenMovie() { FPlaylist.OpenMovie(); }
  // The program that tries each movie file first in a process of its own; set before the window is created.
  void SetTrialProgram(std::wstring program) { MediaPlayer.SetHelperProgram(std::move(program)); }
  void MovieOpened(bool opened) { FPlaylist.MovieOpened(opened); }
  void MediaNotify(TNotifyValue value) { FPlaylist.MediaNotify(value); }
  std::int32_t MovieIndex() const { return FPlaylist.MovieIndex(); }

 protected:
  void CreateParams(TCreateParams& params) override;
  void FormCreate() override;
  void FormDestroy() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void RequestClose();
  void FormKeyDown();
  void FormMouseDown();
  void FormCloseQuery(bool& canClose);
  void FormClose(TCloseAction& action);
  void Timer1Timer();
  void BackDrawTimerTimer();
  void WMActivateApp(WPARAM wParam, LPARAM lParam, LRESULT& result);
  void SetColor(TColor color);
  void Paint();

  // TPlaylistView
  void PlaceMovie() override;
  void HideDisplay() override;
  void DrawBackground() override;
  void ContinueLater() override;

  // TPasswordGate
  bool IsWindows9x() override;
  bool ReadUsePassword(std::int32_t& value) override;
  void StopWatching() override;
  TVerifyResult VerifyPassword() override;
  void ResumeWatching() override;

  TPanel DisplayPanel{this};
  TBackImage BackImage;
  TMoviePlayerWin MediaPlayer;
  TTimer BackDrawTimer;
  TTimer Timer1;
  // Brings the playlist's look through a long list back after the input waiting for the window: a timer's
  // message comes after input, a posted message would come before it.
  TTimer FContinueTimer;

  TSaverSettings FSettings;
  TColor FColor = clBlack;
  std::unique_ptr<TAudioMixer> FMixer;
  bool FSavedMute = false;
  bool FClosing = false;
  POINT FStartCursorPos{};
  UINT FSaverRunningOld = 0;
  TMoviePlaylist FPlaylist;
  // Holds FPictureIndex, the position of the next picture to show.
  TBackgroundPicture FBackground;
};
