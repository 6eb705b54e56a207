#include "saver/main_form_win.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "app/list_entries.h"
#include "app/org_unit.h"
#include "app/platform.h"
#include "app/random.h"
#include "app/run_mode.h"
#include "app/virtual_screen.h"
#include "saver/display_areas_win.h"
#include "saver/folder_expansion.h"
#include "saver/monitor_layout.h"
#include "saver/placement.h"
#include "saver/saver_area.h"
#include "saver/saver_lists.h"
#include "toolkit/text_win.h"

// Switches the input method editor of a window on or off; user32 exports it, the headers no longer declare it.
extern "C" BOOL WINAPI WINNLSEnableIME(HWND window, BOOL enable);

namespace {
constexpr UINT kSetScreenSaverRunning = 97;  // SPI_SETSCREENSAVERRUNNING
// GUID_CONSOLE_DISPLAY_STATE, spelled out: taking it from the headers needs initguid.h in one unit.
constexpr GUID kConsoleDisplayState{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr int kMovies = 0;
constexpr int kPictures = 1;

HWND HostWindow() { return reinterpret_cast<HWND>(static_cast<INT_PTR>(SaverParentWnd)); }

// A system colour (0x80000000 plus its index) becomes its current value.
COLORREF ColorToRGB(TColor color) {
  const auto bits = static_cast<std::uint32_t>(color);
  if (bits & 0x80000000u) return GetSysColor(static_cast<int>(bits & 0xFF));
  return bits & 0xFFFFFF;
}

void FillColor(HWND window, HDC dc, TColor color) {
  RECT r;
  GetClientRect(window, &r);
  TBrushGuard brush(CreateSolidBrush(ColorToRGB(color)));
  FillRect(dc, &r, brush.get());
}

// A preview of several monitors shows the desk around them black, as the room around real monitors: the host
// then shows where each monitor stands and how large it is.
void FillAroundMonitors(HWND window, HDC dc, const std::vector<TDisplayArea>& areas) {
  if (areas.size() < 2) return;
  const int saved = SaveDC(dc);
  for (const TDisplayArea& a : areas) {
    ExcludeClipRect(dc, a.Bounds.Left, a.Bounds.Top, a.Bounds.Left + a.Bounds.Width, a.Bounds.Top + a.Bounds.Height);
  }
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
}

bool ThreadInThisProcess(DWORD threadId) {
  const TKernelHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId));
  return thread && GetProcessIdOfThread(thread.get()) == GetCurrentProcessId();
}

}  // namespace

// What the walk of a display area other than the primary's asks of the window.
class TAreaView final : public TPlaylistView {
 public:
  TAreaView(TMainForm& form, std::size_t area) : FForm(form), FArea(area) {}
  void PlaceMovie() override { FForm.PlaceMovieIn(FArea); }
  void HideDisplay() override { FForm.PanelOf(FArea).Hide(); }
  void DrawBackground() override { FForm.DrawBackground(); }
  void ContinueLater() override { FForm.ContinueLater(); }
  void WaitForFolder(const std::string& folder) override { FForm.WaitForFolder(folder); }

 private:
  TMainForm& FForm;
  std::size_t FArea;
};

struct TMainForm::TMoreArea {
  TMoreArea(TMainForm& form, std::size_t area) : Panel(&form), View(form, area) {}
  TPanel Panel;
  TMoviePlayerWin Player;
  TAreaView View;
  bool PausedForDisplay = false;
};

// ---- TBackImage

void TBackImage::SetPicture(std::vector<TBitmapGuard> bitmaps, std::vector<TPiece> pieces) {
  FBitmaps.clear();
  FBitmaps.reserve(bitmaps.size());
  for (TBitmapGuard& bitmap : bitmaps) {
    BITMAP info{};
    TBitmap b;
    if (bitmap && GetObjectW(bitmap.get(), sizeof info, &info) == sizeof info) {
      b.Width = info.bmWidth;
      b.Height = info.bmHeight;
    }
    b.Handle = std::move(bitmap);
    FBitmaps.push_back(std::move(b));
  }
  std::erase_if(pieces, [this](const TPiece& piece) { return piece.Bitmap >= FBitmaps.size(); });
  FPieces = std::move(pieces);
}

void TBackImage::Paint(HDC dc) const {
  if (FPieces.empty()) return;
  TMemoryDC source(CreateCompatibleDC(dc));
  if (!source) return;
  SetStretchBltMode(dc, COLORONCOLOR);
  for (const TPiece& piece : FPieces) {
    const TBitmap& bitmap = FBitmaps[piece.Bitmap];
    if (!bitmap.Handle || bitmap.Width <= 0 || bitmap.Height <= 0) continue;
    TSelectObject select(source.get(), bitmap.Handle.get());
    // The clip of the paint itself is kept: the area's edges only narrow it, for this piece alone.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, piece.Clip.left, piece.Clip.top, piece.Clip.right, piece.Clip.bottom);
    const RECT& r = piece.Bounds;
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.get(), 0, 0, bitmap.Width, bitmap.Height,
               SRCCOPY);
    RestoreDC(dc, saved);
  }
}

// ---- TMainForm

TMainForm::TMainForm() : FBackground(PictureList, FSettings, BackImage, BackDrawTimer, *this, ProcessRandom()) {
  Name = "MainForm";
  OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { FormMouseDown(); };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DisplayPanel.Name = "DisplayPanel";
  DisplayPanel.SetBevelOuter(TPanelBevel::bvNone);
  DisplayPanel.SetVisible(false);
  DisplayPanel.OnMouseDown = OnMouseDown;
  OnMouseMove = [this](TObject*, TShiftState, int x, int y) { FormMouseMove(WindowHandle(), x, y); };
  DisplayPanel.OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
    FormMouseMove(DisplayPanel.WindowHandle(), x, y);
  };
  MediaPlayer.Player().OnOpened = [this](bool opened) { MovieOpened(0, opened); };
  MediaPlayer.Player().OnNotify = [this](TNotifyValue value) { MediaNotify(0, value); };
  BackDrawTimer.Name = "BackDrawTimer";
  BackDrawTimer.SetEnabled(false);
  BackDrawTimer.SetInterval(2000);
  BackDrawTimer.SetOnTimer([this](TObject*) { BackDrawTimerTimer(); });
  Timer1.Name = "Timer1";
  Timer1.SetInterval(1);
  Timer1.SetOnTimer([this](TObject*) { Timer1Timer(); });
  FContinueTimer.SetEnabled(false);
  FContinueTimer.SetInterval(1);
  FContinueTimer.SetOnTimer([this](TObject*) {
    FContinueTimer.SetEnabled(false);
    if (FWalks) FWalks->Continue();
  });
  for (int list : {kMovies, kPictures}) {
    FolderTimers[list].SetEnabled(false);
    FolderTimers[list].SetInterval(kFolderWaitMs);
    FolderTimers[list].SetOnTimer([this, list](TObject*) { GiveUpFolder(list); });
  }
  FBackground.SetOnWaitForFolder([this](const std::string& folder) { PictureWaitsForFolder(folder); });
}

TMainForm::~TMainForm() { DestroyForm(); }

void TMainForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  // A form without border: a bare popup.
  params.Style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CHILD);
  params.Style |= WS_POPUP | WS_CLIPCHILDREN;
  params.ExStyle &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
  params.WindowClass.hbrBackground = nullptr;
  params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A handle that names no window (a host that is gone, or a mistyped command line) leaves the saver to the
  // whole screen: a child window of nothing cannot be made.
  if (SaverParentWnd != 0 && IsWindow(HostWindow())) {
    params.WndParent = HostWindow();
    params.Style &= ~static_cast<DWORD>(WS_POPUP);
    params.Style |= WS_CHILD;
  } else {
    params.ExStyle |= WS_EX_TOPMOST;
  }
}

void TMainForm::FormCreate() {
  Randomize();
  RegisterBackgroundFormats();
  SetLeft(SaverAreaLeft());
  SetTop(SaverAreaTop());
  SetWidth(SaverAreaWidth());
  SetHeight(SaverAreaHeight());

  ReadSaverSettings(FSettings, MovieList, PictureList);
  SetColor(FSettings.Color);
  DisplayPanel.SetColor(FSettings.Color);
  MakeDisplayAreas();
  StartFolderListings();

  if (FSettings.MutePlay) {
    FMixer = std::make_unique<TAudioMixer>();
    FMixer->GetLineMute(0, -1, FSavedMute);
    FMixer->SetLineMute(0, -1, true);
    // The line mute reaches MCI's wave output; Media Foundation's audio renderer goes its own way under Wine
    // and, on Windows, the program's audio session may or may not follow the legacy mixer.
    MediaPlayer.SetSilent(true);
  }

  if (RunMode == rmSaver) {
    ShowCursor(FALSE);
    GetCursorPos(&FStartCursorPos);
    if (GetSystemMetrics(SM_DBCSENABLED)) WINNLSEnableIME(Handle(), FALSE);
    if (IsWindows9x()) SystemParametersInfoA(kSetScreenSaverRunning, 1, &FSaverRunningOld, 0);
    // Only the saver sleeps with the display; a preview is the user at work in the display settings.
    FPowerNotify = RegisterPowerSettingNotification(Handle(), &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
  }

  const std::int32_t movieStart =
      StartIndex(MovieList, FSettings.RandomMovie, FSettings.ContinuePlay, FSettings.PrevMovie, ProcessRandom());
  FBackground.SetPictureIndex(
      StartIndex(PictureList, FSettings.RandomImage, FSettings.ContinuePlay, FSettings.PrevImage, ProcessRandom()));
  if (FSettings.ContinuePlay) {
    // The resumed entry is a folder when the file of the last run came from one: it is looked for there.
    const auto resumeIn = [](const TStrings& list, std::int32_t index, const std::string& previous) {
      const bool folder = index >= 0 && static_cast<std::size_t>(index) < list.size() &&
                          IsFolderEntry(list[static_cast<std::size_t>(index)]);
      return folder ? previous : std::string();
    };
    FResume[kMovies] = resumeIn(MovieList, movieStart, FSettings.PrevMovie);
    FResume[kPictures] = resumeIn(PictureList, FBackground.PictureIndex(), FSettings.PrevImage);
  }

  if (FSettings.UseImage) {
    DrawBackground();
    if (FSettings.ImageTiming == itTimer) {
      BackDrawTimer.SetInterval(BackDrawInterval(FSettings.Timer));
      BackDrawTimer.SetEnabled(true);
    }
  }

  FWalks->Start(movieStart);
  MediaPlayer.SetDisplay(DisplayPanel.Handle());
  for (auto& more : FMoreAreas) more->Player.SetDisplay(more->Panel.Handle());
  OpenMovie();
}

void TMainForm::MakeDisplayAreas() {
  FAreas = SaverDisplayAreas(FSettings.Monitors);
  FAreasLeft = SaverAreaLeft();
  FAreasTop = SaverAreaTop();
  // The primary's walk exists from here on: a folder listed before the start goes into the saver's list.
  FWalks = std::make_unique<TMonitorWalks>(FSettings.Monitors, MovieList, FSettings, ProcessRandom());
  FWalks->AddArea(MediaPlayer.Player(), *this);
  for (std::size_t area = 1; area < FAreas.size(); ++area) {
    auto more = std::make_unique<TMoreArea>(*this, area);
    more->Panel.Name = "DisplayPanel" + std::to_string(area + 1);
    more->Panel.SetBevelOuter(TPanelBevel::bvNone);
    more->Panel.SetVisible(false);
    more->Panel.SetColor(FSettings.Color);
    more->Panel.OnMouseDown = OnMouseDown;
    TPanel* panel = &more->Panel;
    more->Panel.OnMouseMove = [this, panel](TObject*, TShiftState, int x, int y) {
      FormMouseMove(panel->WindowHandle(), x, y);
    };
    more->Player.SetHelperProgram(FTrialProgram);
    // One movie is heard: the primary monitor's.
    more->Player.SetSilent(true);
    more->Player.Player().OnOpened = [this, area](bool opened) { MovieOpened(area, opened); };
    more->Player.Player().OnNotify = [this, area](TNotifyValue value) { MediaNotify(area, value); };
    FWalks->AddArea(more->Player.Player(), more->View);
    FMoreAreas.push_back(std::move(more));
  }
}

TPanel& TMainForm::PanelOf(std::size_t area) { return area == 0 ? DisplayPanel : FMoreAreas[area - 1]->Panel; }

TMoviePlayerWin& TMainForm::PlayerOf(std::size_t area) {
  return area == 0 ? MediaPlayer : FMoreAreas[area - 1]->Player;
}

bool& TMainForm::PausedOf(std::size_t area) {
  return area == 0 ? FPausedForDisplay : FMoreAreas[area - 1]->PausedForDisplay;
}

void TMainForm::MonitorsChanged() {
  // One area spans the window whatever the monitors do; a preview's areas are a picture of the desk.
  if (RunMode != rmSaver || FAreas.size() < 2 || !FWalks) return;
  const std::vector<std::int32_t> still = AreasStillShown(FAreas, DeskMonitors(), FAreasLeft, FAreasTop);
  for (std::size_t area = 0; area < still.size(); ++area) {
    if (still[area] < 0 && FWalks->InUse(area)) FWalks->RemoveArea(area);
  }
}

void TMainForm::FormDestroy() {
  Timer1.SetEnabled(false);
  BackDrawTimer.SetEnabled(false);
  FContinueTimer.SetEnabled(false);
  for (TTimer& timer : FolderTimers) timer.SetEnabled(false);
  FLister.reset();
  if (FPowerNotify) {
    UnregisterPowerSettingNotification(FPowerNotify);
    FPowerNotify = nullptr;
  }
  if (FMixer) {
    FMixer->SetLineMute(0, -1, FSavedMute);
    FMixer.reset();
  }
  if (RunMode == rmSaver) {
    if (IsWindows9x()) SystemParametersInfoA(kSetScreenSaverRunning, 0, &FSaverRunningOld, 0);
    ShowCursor(TRUE);
  }
  // The player goes with its form; its device must not outlive the display window it draws into. Closing it
  // completes the play in progress, and that notification arrives after the window is gone: the playlist must
  // not take it for the end of the movie and open the next one. An open still under way is given up with it.
  for (std::size_t area = 0; area <= FMoreAreas.size(); ++area) {
    TMoviePlayer& player = PlayerOf(area).Player();
    player.OnNotify = nullptr;
    player.OnOpened = nullptr;
    player.Close();
  }
}

void TMainForm::SetColor(TColor color) {
  FColor = color;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

void TMainForm::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(WindowHandle(), &ps);
  BackImage.Paint(dc);
  EndPaint(WindowHandle(), &ps);
}

bool TMainForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      FillColor(WindowHandle(), reinterpret_cast<HDC>(wParam), FColor);
      if (RunMode == rmPreview) FillAroundMonitors(WindowHandle(), reinterpret_cast<HDC>(wParam), FAreas);
      result = 1;
      return true;
    case WM_PAINT:
      Paint();
      result = 0;
      return true;
    case WM_GETDLGCODE:
      // Every key reaches FormKeyDown, also those a dialog would keep for moving the focus.
      result = DLGC_WANTALLKEYS;
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      FormKeyDown();
      return TForm::WndProc(msg, wParam, lParam, result);
    case WM_ACTIVATEAPP:
      WMActivateApp(wParam, lParam, result);
      return true;
    case kFolderListedMessage: {
      const std::unique_ptr<TFolderListed> listed = TFolderLister::Take(lParam);
      if (listed && FLister) FolderListed(*listed);
      result = 0;
      return true;
    }
    case WM_POWERBROADCAST:
      PowerBroadcast(wParam, lParam);
      result = TRUE;
      return true;
    case WM_DISPLAYCHANGE:
      MonitorsChanged();
      return TForm::WndProc(msg, wParam, lParam, result);
    case WM_SYSCOMMAND:
      if (IsScreenSaveCommand(static_cast<std::uintptr_t>(wParam))) {
        result = 0;
        return true;
      }
      return TForm::WndProc(msg, wParam, lParam, result);
    default:
      return TForm::WndProc(msg, wParam, lParam, result);
  }
}

// ---- Ending

void TMainForm::RequestClose() {
  // Destroying the window moves the activation and may deliver input on the way: one close is enough.
  if (FClosing) return;
  Close();
}

void TMainForm::FormKeyDown() {
  if (RunMode == rmSaver) RequestClose();
}

void TMainForm::FormMouseDown() {
  if (RunMode == rmSaver) RequestClose();
}

// The movement rule on the pointer's own messages as well as on the poll: a queue kept busy (frames of a large
// movie) hands out input before timers, so the poll alone may come late. The picture windows inside the display
// panel let the pointer through to it.
void TMainForm::FormMouseMove(HWND window, int x, int y) {
  // Timer1 off: the password dialog is up and the movement does not count.
  if (RunMode != rmSaver || !Timer1.Enabled()) return;
  POINT p{x, y};
  if (!ClientToScreen(window, &p)) return;
  if (MovedFarEnough(TCursorPoint{FStartCursorPos.x, FStartCursorPos.y}, TCursorPoint{p.x, p.y})) RequestClose();
}

void TMainForm::Timer1Timer() {
  if (RunMode == rmPreview) {
    // The process must not outlive its host: a host that went without destroying us ends the preview too.
    if (!IsWindow(HostWindow())) RequestClose();
    return;
  }
  if (RunMode != rmSaver) return;
  POINT p;
  if (!GetCursorPos(&p)) return;
  if (MovedFarEnough(TCursorPoint{FStartCursorPos.x, FStartCursorPos.y}, TCursorPoint{p.x, p.y})) RequestClose();
}

void TMainForm::WMActivateApp(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!TForm::WndProc(WM_ACTIVATEAPP, wParam, lParam, result)) result = DefaultHandler(WM_ACTIVATEAPP, wParam, lParam);
  if (RunMode != rmSaver) return;
  const auto other = static_cast<DWORD>(lParam);
  if (ActivationEndsSaver(wParam != 0, other, GetCurrentThreadId(), ThreadInThisProcess(other))) RequestClose();
}

void TMainForm::FormCloseQuery(bool& canClose) { canClose = CloseAllowed(RunMode, *this); }

void TMainForm::FormClose(TCloseAction& action) {
  if (action != caNone) FClosing = true;
  // The user gets the desktop back at once; the resume state below is written behind a hidden window.
  if (FClosing && RunMode == rmSaver && HandleAllocated()) ShowWindow(WindowHandle(), SW_HIDE);
  TMoviePlayer& player = MediaPlayer.Player();
  if (!player.IsOpen()) return;
  // Pause toggles: a movie the sleeping display paused stays paused.
  if (!FPausedForDisplay) player.Pause();
  try {
    WriteResumeState(player.FileName(), FSettings.PrevImage, player.Position());
  } catch (const std::exception&) {
    // A settings file that cannot be written (read-only, locked) must not keep the saver on the screen; the
    // next run then starts from the state saved before.
  }
}

// ---- Password gate

bool TMainForm::IsWindows9x() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool TMainForm::ReadUsePassword(std::int32_t& value) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\desktop", 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS) {
    return false;
  }
  TRegKeyGuard key(raw);
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  if (RegQueryValueExA(key.get(), "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&data),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data) {
    return false;
  }
  value = static_cast<std::int32_t>(data);
  return true;
}

void TMainForm::StopWatching() {
  Timer1.SetEnabled(false);
  ShowCursor(TRUE);
}

TVerifyResult TMainForm::VerifyPassword() {
  // By its full path in the system folder: a DLL of that name elsewhere on the search path is never loaded.
  const std::string path = GetSystemDir() + "\\PASSWORD.CPL";
  TLibraryGuard library(LoadLibraryA(path.c_str()));
  if (!library) return vrNoLibrary;
  const FARPROC proc = GetProcAddress(library.get(), "VerifyScreenSavePwd");
  if (proc == nullptr) return vrNoFunction;
  using TVerifyScreenSavePwd = BOOL(WINAPI*)(HWND);
  const auto verify = std::bit_cast<TVerifyScreenSavePwd>(proc);
  return verify(Handle()) ? vrAccepted : vrRefused;
}

void TMainForm::ResumeWatching() {
  Timer1.SetEnabled(true);
  ShowCursor(FALSE);
  GetCursorPos(&FStartCursorPos);
}

// ---- Playlist view

void TMainForm::PlaceMovie() { PlaceMovieIn(0); }

void TMainForm::PlaceMovieIn(std::size_t area) {
  TDisplayRect recorded;
  TMoviePlayer& player = PlayerOf(area).Player();
  if (!player.DisplayRect(recorded)) return;
  TPlacementInput in;
  in.MovieWidth = recorded.Width;
  in.MovieHeight = recorded.Height;
  in.PlaySize = FSettings.PlaySize;
  in.SaveSizeRate = FSettings.SaveSizeRate;
  in.ScreenSizeRate = FSettings.ScreenSizeRate;
  in.RandomPos = FSettings.RandomPos;
  // The recorded size is in pixels of a 96-DPI screen: "recorded size 100 %" is to look the same size at 200 %.
  // One area over the whole window takes the window's DPI, as the saver always did; a monitor's area its own.
  TDisplayArea where = FAreas[area];
  if (FAreas.size() == 1) where.Dpi = WindowDpi(WindowHandle());
  const TPlacement placed = PlaceMovieInArea(in, where, ProcessRandom());
  if (!placed.Visible) return;
  TPanel& panel = PanelOf(area);
  panel.SetBounds(placed.Left, placed.Top, placed.Width, placed.Height);
  player.SetDisplayRect(TDisplayRect{0, 0, placed.Width, placed.Height});
  panel.Show();
}

void TMainForm::HideDisplay() { DisplayPanel.Hide(); }

void TMainForm::DrawBackground() { FBackground.DrawBackground(); }

void TMainForm::BackDrawTimerTimer() { DrawBackground(); }

void TMainForm::ContinueLater() { FContinueTimer.SetEnabled(true); }
void TMainForm::MediaNotify(std::size_t area, TNotifyValue value) {
  // A paused movie has not ended: Wine's AVI device reports its play as completed at the pause.
  if (PausedOf(area)) return;
  FWalks->MediaNotify(area, value);
}

void TMainForm::MovieOpened(std::size_t area, bool opened) {
  FWalks->MovieOpened(area, opened);
  // A movie whose open completed while the display was off starts paused.
  TMoviePlayer& player = PlayerOf(area).Player();
  bool& paused = PausedOf(area);
  if (FDisplayOff && !paused && player.IsOpen() && !FWalks->Opening(area)) {
    player.Pause();
    paused = true;
  }
}

// ---- Folder entries

void TMainForm::StartFolderListings() {
  FLister = std::make_unique<TFolderLister>(Handle(), kFolderListedMessage);
  const auto start = [this](int list, const TStrings& entries, std::string_view patterns) {
    std::set<std::string> started;
    for (const std::string& entry : entries) {
      if (!IsFolderEntry(entry) || !started.insert(entry).second) continue;
      if (!FLister->List(list, entry, patterns)) FolderListed(TFolderListed{list, entry, {}});
    }
  };
  start(kMovies, MovieList, MovieFilePatterns);
  if (FSettings.UseImage) start(kPictures, PictureList, PictureFilePatterns);
}

void TMainForm::FolderListed(const TFolderListed& listed) {
  const int list = listed.List == kPictures ? kPictures : kMovies;
  if (FGivenUp[list].count(listed.Folder) != 0) return;
  const bool waited = FWaitFolder[list] == listed.Folder;
  if (list == kMovies) {
    const std::string resume = waited ? FResume[kMovies] : std::string();
    // The wait is over before the walks open again: one that still stands on a folder asks for its wait anew.
    if (waited) {
      FWaitFolder[kMovies].clear();
      FResume[kMovies].clear();
      FolderTimers[kMovies].SetEnabled(false);
    }
    FWalks->FolderListed(listed.Folder, listed.Files, waited, resume, ProcessRandom());
    return;
  }
  TListPlace place{FBackground.PictureIndex(), false};
  SpliceFolder(PictureList, listed.Folder, listed.Files, place, FSettings.RandomImage,
               waited ? FResume[kPictures] : std::string(), ProcessRandom());
  FBackground.SetPictureIndex(place.Index);
  if (!waited) return;
  FWaitFolder[kPictures].clear();
  FResume[kPictures].clear();
  FolderTimers[kPictures].SetEnabled(false);
  if (FBackground.WaitingForFolder()) DrawBackground();
}

void TMainForm::WaitForFolder(const std::string& folder) {
  if (FWaitFolder[kMovies] == folder) return;
  FWaitFolder[kMovies] = folder;
  FolderTimers[kMovies].SetEnabled(false);
  FolderTimers[kMovies].SetEnabled(true);
}

void TMainForm::PictureWaitsForFolder(const std::string& folder) {
  // The picture timer asks again at each tick: the wait runs from the first ask.
  if (FWaitFolder[kPictures] == folder) return;
  FWaitFolder[kPictures] = folder;
  FolderTimers[kPictures].SetEnabled(false);
  FolderTimers[kPictures].SetEnabled(true);
}

void TMainForm::GiveUpFolder(int list) {
  FolderTimers[list].SetEnabled(false);
  const std::string folder = FWaitFolder[list];
  if (folder.empty()) return;
  // Its entries go as entries whose files fail; the walk goes on with the entry after it. A listing that
  // comes back later finds them gone and is ignored.
  FolderListed(TFolderListed{list, folder, {}});
  FGivenUp[list].insert(folder);
}

// ---- Display power

void TMainForm::PowerBroadcast(WPARAM wParam, LPARAM lParam) {
  if (wParam != PBT_POWERSETTINGCHANGE || lParam == 0) return;
  const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
  if (!IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) || setting->DataLength < sizeof(DWORD)) return;
  DWORD state = 0;
  std::memcpy(&state, setting->Data, sizeof state);
  DisplayStateChanged(state != 0);  // 0 off, 1 on, 2 dimmed
}

void TMainForm::DisplayStateChanged(bool on) {
  if (RunMode != rmSaver) return;
  if (!on) {
    if (FDisplayOff) return;
    FDisplayOff = true;
    // Nobody sees the movies: paused, they decode nothing until the display comes back.
    for (std::size_t area = 0; area < FAreas.size(); ++area) {
      TMoviePlayer& player = PlayerOf(area).Player();
      if (player.IsOpen() && !FWalks->Opening(area)) {
        player.Pause();
        PausedOf(area) = true;
      }
    }
    if (BackDrawTimer.Enabled()) {
      BackDrawTimer.SetEnabled(false);
      FTimerStoppedForDisplay = true;
    }
    return;
  }
  if (!FDisplayOff) return;
  FDisplayOff = false;
  for (std::size_t area = 0; area < FAreas.size(); ++area) {
    if (!PausedOf(area)) continue;
    PausedOf(area) = false;
    // Play goes on from the paused position on either player. A second Pause would not do under Wine: its AVI
    // device completes the play command at the pause, and resumes to a stop.
    TMoviePlayer& player = PlayerOf(area).Player();
    if (player.IsOpen()) player.Play();
  }
  if (FTimerStoppedForDisplay) {
    FTimerStoppedForDisplay = false;
    BackDrawTimer.SetEnabled(true);
  }
}

// ---- Entry

void RunSaverWindow() {
  // A preview without a host window has nothing to draw into.
  if (RunMode == rmPreview && !IsWindow(HostWindow())) return;
  TMainForm form;
  form.SetTrialProgram(AnsiToWide(cinelle::platform::ModuleFileName()));
  Application.SetMainForm(&form);
  form.HandleNeeded();
  Application.Run();
}
