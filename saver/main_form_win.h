#pragma once
// The saver window: a borderless form over the saver area (topmost, or a child of the host's preview window)
// that plays MovieList in its display panels over an optional background picture, and closes on input.
//
// One display panel and player per display area (saver/monitor_layout.h): one over the whole window in
// mmSpanAll and on a single monitor, one per monitor otherwise, walking the list as saver/monitor_walks.h says.
// Only the primary monitor's player is heard; the others are silent through their own player (MCI's "audio
// all off" and volume 0, Media Foundation's session built without its sound branch), so the mixer's mute keeps
// to the user's "Mute" alone. Under Wine 8 an AVI on another monitor is heard all the same
// (media/mci_player_win.h). A monitor removed while the saver runs (WM_DISPLAYCHANGE) is no longer used.
//
// While the console display is off (the system's GUID_CONSOLE_DISPLAY_STATE notification) the movie is paused
// and the picture timer stopped. Windows sends that notification itself; Wine 8 never does, so under Wine it
// is shown by sending the same WM_POWERBROADCAST from outside (tests/e2e/saver_display_sleep.sh).

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "media/movie_player_win.h"
#include "mixer/audio_mixer.h"
#include "saver/background_win.h"
#include "saver/ending.h"
#include "saver/folder_lister_win.h"
#include "saver/monitor_layout.h"
#include "saver/monitor_walks.h"
#include "saver/playlist.h"
#include "settings/settings_file.h"
#include "toolkit/extctrls_win.h"
#include "toolkit/forms_win.h"
#include "toolkit/handles_win.h"

// Creates the saver window as the main window and runs the message loop until it closes (rmSaver, rmPreview).
void RunSaverWindow();

// An image drawn on its form's own surface: one piece per display area, each a bitmap scaled to its bounds and
// cut at its area's edges, so that a picture centred on one monitor never reaches onto the next.
class TBackImage {
 public:
  struct TPiece {
    RECT Bounds{};
    RECT Clip{};
    std::size_t Bitmap = 0;  // an index into the bitmaps given with the pieces
  };
  // Takes the bitmaps and the pieces that show them; no pieces clear the picture.
  void SetPicture(std::vector<TBitmapGuard> bitmaps, std::vector<TPiece> pieces);
  bool Empty() const { return FPieces.empty(); }
  const std::vector<TPiece>& Pieces() const { return FPieces; }
  void Paint(HDC dc) const;

 private:
  struct TBitmap {
    TBitmapGuard Handle;
    int Width = 0;
    int Height = 0;
  };
  std::vector<TBitmap> FBitmaps;
  std::vector<TPiece> FPieces;
};

class TAreaView;

class TMainForm final : public TForm, private TPlaylistView, private TPasswordGate {
  friend class TAreaView;

 public:
  TMainForm();
  ~TMainForm() override;
  std::string ClassName() const override { return "TMainForm"; }

  // Starts opening the movie of every display area.
  void OpenMovie() {
    if (FWalks) FWalks->OpenMovies();
  }
  // The program that tries each movie file first in a process of its own; set before the window is created.
  void SetTrialProgram(std::wstring program) {
    FTrialProgram = program;
    MediaPlayer.SetHelperProgram(std::move(program));
  }
  void MovieOpened(std::size_t area, bool opened);
  void MediaNotify(std::size_t area, TNotifyValue value);
  // The primary monitor's entry.
  std::int32_t MovieIndex() const { return FWalks ? FWalks->Primary().MovieIndex() : 0; }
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
  // Lays out the display areas for the settings' mode, with a panel and a player for each beyond the first.
  void MakeDisplayAreas();
  void MonitorsChanged();
  TPanel& PanelOf(std::size_t area);
  TMoviePlayerWin& PlayerOf(std::size_t area);
  bool& PausedOf(std::size_t area);
  void PlaceMovieIn(std::size_t area);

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
  // The display areas in DisplayAreas' order: DisplayPanel and MediaPlayer serve the first (the primary
  // monitor's), FMoreAreas the others.
  std::vector<TDisplayArea> FAreas;
  struct TMoreArea;
  std::vector<std::unique_ptr<TMoreArea>> FMoreAreas;
  // Where the saver window's top left corner stood on the desk when the areas were laid out.
  std::int32_t FAreasLeft = 0;
  std::int32_t FAreasTop = 0;
  std::unique_ptr<TMonitorWalks> FWalks;
  std::wstring FTrialProgram;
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
