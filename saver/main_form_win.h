#pragma once
// The saver window: a borderless form over the saver area (topmost, or a child of the host's preview window)
// that plays MovieList in its display panel over an optional background picture, and closes on input.
//
// While the console display is off (the system's GUID_CONSOLE_DISPLAY_STATE notification) the movie is paused
// and the picture timer stopped. Windows sends that notification itself; Wine 8 never does, so under Wine it
// is shown by sending the same WM_POWERBROADCAST from outside (tests/e2e/saver_display_sleep.sh).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "mixer/audio_mixer.h"
#include "media/movie_player_win.h"
#include "saver/background_win.h"
#include "saver/ending.h"
#include "saver/folder_lister_win.h"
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
  void MovieOpened(bool opened);
  void MediaNotify(TNotifyValue value);
  std::int32_t MovieIndex() const { return FPlaylist.MovieIndex(); }
  // The console display went off (false) or came back, on or dimmed (true).
  void DisplayStateChanged(bool on);

  // A finished folder listing reaches the window as this message (lParam: TFolderLister::Take).
  static constexpr UINT kFolderListedMessage = WM_APP + 0x20;
  // How long a list waits for a folder whose listing has not come back (a share that does not answer).
  static constexpr UINT kFolderWaitMs = 10000;

 protected:
  void CreateParams(TCreateParams& params) override;
  void FormCreate() override;
  void FormDestroy() override;
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void RequestClose();
  void FormKeyDown();
  void FormMouseDown();
  // x, y: client coordinates of the window that received WM_MOUSEMOVE.
  void FormMouseMove(HWND window, int x, int y);
  void FormCloseQuery(bool& canClose);
  void FormClose(TCloseAction& action);
  void Timer1Timer();
  void BackDrawTimerTimer();
  void WMActivateApp(WPARAM wParam, LPARAM lParam, LRESULT& result);
  void SetColor(TColor color);
  void Paint();
  void StartFolderListings();
  void FolderListed(const TFolderListed& listed);
  // The list (0 movies, 1 pictures) gives up the folder it waits for: its entries go as entries that failed.
  void GiveUpFolder(int list);
  void PictureWaitsForFolder(const std::string& folder);
  void PowerBroadcast(WPARAM wParam, LPARAM lParam);

  // TPlaylistView
  void PlaceMovie() override;
  void HideDisplay() override;
  void DrawBackground() override;
  void ContinueLater() override;
  void WaitForFolder(const std::string& folder) override;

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
  // One per list: the wait for a folder listing that has not come back.
  TTimer FolderTimers[2];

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

  std::unique_ptr<TFolderLister> FLister;
  // Per list (0 movies, 1 pictures): the folder the walk waits for, the file a resumed run looks for inside it,
  // and the folders given up (their late listings are ignored).
  std::string FWaitFolder[2];
  std::string FResume[2];
  std::set<std::string> FGivenUp[2];
  HPOWERNOTIFY FPowerNotify = nullptr;
  bool FDisplayOff = false;
  bool FPausedForDisplay = false;
  bool FTimerStoppedForDisplay = false;
};
