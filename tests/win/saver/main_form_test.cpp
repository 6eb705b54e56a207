// The saver window inside this test process: its start-up sequence against a settings file beside the test
// binary, the mute it puts in force and takes back, and its close with a settings file it cannot write.

#include "saver/main_form_win.h"

#include <mmsystem.h>
// After mmsystem.h, which it builds on.
#include <digitalv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_mode.h"
#include "saver/saver_lists.h"
#include "toolkit/error_box_win.h"

namespace {

std::string Movie(const char* name) {
  std::string path = "Z:" CINELLE_BINARY_DIR "/test-fixtures/saver/" + std::string(name);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool Muted() {
  TAudioMixer mixer;
  bool m = false;
  return mixer.GetLineMute(0, -1, m) && m;
}

// The MCI devices this process has open.
DWORD OpenDevices() {
  DWORD count = 0;
  MCI_SYSINFO_PARMSW info{};
  info.lpstrReturn = reinterpret_cast<LPWSTR>(&count);
  info.dwRetSize = sizeof count;
  mciSendCommandW(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY | MCI_SYSINFO_OPEN | MCI_WAIT,
                  reinterpret_cast<DWORD_PTR>(&info));
  return count;
}

// A status item of the one MCI device this process has open (MCI_STATUS_MODE, MCI_STATUS_POSITION), 0 when
// none is.
DWORD_PTR OpenDeviceStatus(DWORD item) {
  wchar_t name[128] = {};
  MCI_SYSINFO_PARMSW info{};
  info.lpstrReturn = name;
  info.dwRetSize = 128;
  info.dwNumber = 1;
  if (mciSendCommandW(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME | MCI_SYSINFO_OPEN | MCI_WAIT,
                      reinterpret_cast<DWORD_PTR>(&info)) != 0) {
    return 0;
  }
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  if (mciSendCommandW(mciGetDeviceIDW(name), MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                      reinterpret_cast<DWORD_PTR>(&status)) != 0) {
    return 0;
  }
  return status.dwReturn;
}

DWORD_PTR OpenDeviceMode() { return OpenDeviceStatus(MCI_STATUS_MODE); }

// The system's notification of the console display's state (0 off, 1 on, 2 dimmed), as the window gets it.
LRESULT SendDisplayState(HWND window, DWORD state) {
  struct {
    GUID PowerSetting;
    DWORD DataLength;
    DWORD Data;
  } setting{{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}}, sizeof(DWORD), state};
  static_assert(offsetof(POWERBROADCAST_SETTING, Data) == offsetof(decltype(setting), Data));
  return SendMessageW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&setting));
}

// Delivers the messages of this thread for a while: notifications the devices post arrive within it.
void PumpMessages(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
}

// Delivers messages until the state holds; false when it still does not after 20 s.
template <typename TDone>
bool PumpUntil(TDone done) {
  const ULONGLONG end = GetTickCount64() + 20000;
  while (!done()) {
    if (GetTickCount64() > end) return false;
    PumpMessages(20);
  }
  return true;
}

// WM_MOUSEMOVE as the system sends it for the pointer at a point of the screen.
void SendMouseMove(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(screen.x, screen.y));
}

// Opens complete later, from the message loop: delivers messages until the movie is open or 20 s have passed.
bool WaitForAnOpenMovie() {
  return PumpUntil([] { return OpenDevices() != 0; });
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunMode = rmSaver;
    SaverParentWnd = 0;
    MovieList.clear();
    PictureList.clear();
    SetErrorBox([this](const std::wstring& text, const std::wstring&, UINT) { Shown.push_back(text); });
    TAudioMixer mixer;
    ASSERT_TRUE(mixer.GetLineMute(0, -1, FMuteBefore)) << "no mixer with a mute switch: is the audio server running?";
    ASSERT_TRUE(mixer.SetLineMute(0, -1, false));
  }
  void TearDown() override {
    SetErrorBox({});
    DeleteFileA(SettingsFileName().c_str());
    TAudioMixer mixer;
    mixer.SetLineMute(0, -1, FMuteBefore);
    RunMode = rmConfigStandalone;
  }
  // Preview mode inside a 152 x 112 host window of this test.
  static TWindowGuard PreviewHost() {
    TWindowGuard host(CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 152, 112, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr));
    RunMode = rmPreview;
    SaverParentWnd = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(host.get()));
    return host;
  }
  void Settings(const std::string& body) {
    std::ofstream(SettingsFileName(), std::ios::binary) << "[" << SettingsSection() << "]\r\n" << body;
  }

  std::vector<std::wstring> Shown;

 private:
  bool FMuteBefore = false;
};

// The colour on the screen at a point of a window's client area, as 0xRRGGBB.
COLORREF ScreenColour(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  const HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return RGB(GetBValue(c), GetGValue(c), GetRValue(c));
}

bool Near(COLORREF a, COLORREF b) {
  for (const int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 60) return false;
  }
  return true;
}

// The preview shows a movie as the whole screen would, scaled into the 152 x 112 host: a 640 x 480 clip, blue
// with a red middle half, at the preview's scale of the screen and centred on the white background. Through
// MCI (AVI) and through Media Foundation (MP4) alike. In this process, because Wine 8 shows nothing a process
// draws into a child of another process's window.
class PreviewPicture : public MainFormTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PreviewPicture, IsTheMovieScaledIntoTheHost) {
  const TWindowGuard host = PreviewHost();
  Settings("MovieFiles=" + Movie(GetParam()) + "\r\nColor=clWhite\r\n");
  TMainForm form;
  form.HandleNeeded();
  // As the application shows its main form when it runs.
  form.Show();
  const double scale = 112.0 / GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const int width = static_cast<int>(640 * scale + 0.5);
  const int height = static_cast<int>(480 * scale + 0.5);
  const int left = (152 - width) / 2;
  const int top = (112 - height) / 2;
  ASSERT_GT(left, 4) << "the screen is too small for this case";
  const ULONGLONG end = GetTickCount64() + 20000;
  while (!Near(ScreenColour(host.get(), 76, 56), 0xFF0000) && GetTickCount64() < end) PumpMessages(50);
  ASSERT_TRUE(Near(ScreenColour(host.get(), 76, 56), 0xFF0000))
      << "no red at the centre; it shows " << std::hex << ScreenColour(host.get(), 76, 56);
  struct TSpot {
    const char* What;
    int X, Y;
    COLORREF Colour;
  };
  const TSpot spots[] = {
      {"the picture's blue edge, top left", left + 3, top + 3, 0x0000FF},
      {"the picture's blue edge, bottom right", left + width - 4, top + height - 4, 0x0000FF},
      {"the background left of the picture", left / 2, 56, 0xFFFFFF},
      {"the background above the picture", 76, top / 2, 0xFFFFFF},
  };
  for (const TSpot& spot : spots) {
    const COLORREF seen = ScreenColour(host.get(), spot.X, spot.Y);
    EXPECT_TRUE(Near(seen, spot.Colour)) << spot.What << ": " << std::hex << seen;
  }
  form.Close();
}

INSTANTIATE_TEST_SUITE_P(Movies, PreviewPicture, ::testing::Values("framed.avi", "framed.mp4"),
                         [](const ::testing::TestParamInfo<const char*>& movie) {
                           const std::string name = movie.param;
                           return name.substr(name.size() - 3);
                         });

// Media Foundation movies in the preview as made: each quadrant of a quadrant clip (tests/win/mf/make_quadrants.sh)
// in its place, the picture no wider and no taller than the size rule says, on the black background. At the
// preview's scale a strip of padding is a pixel or so; the saver's full-size cases (e2e_saver_mf_picture) hold
// that.
struct TQuadrantCase {
  const char* File;
  int Rate;
  int Width, Height;
};

class PreviewQuadrants : public MainFormTest, public ::testing::WithParamInterface<TQuadrantCase> {};

TEST_P(PreviewQuadrants, ShowEachQuadrantInItsPlace) {
  const TQuadrantCase& c = GetParam();
  const TWindowGuard host = PreviewHost();
  Settings("MovieFiles=" + Movie(c.File) + "\r\nColor=clBlack\r\nSaveSize=1\r\nScreenSize=0\r\nRamdomSize=0\r\n" +
           "SaveSizeRate=" + std::to_string(c.Rate) + "\r\n");
  TMainForm form;
  form.HandleNeeded();
  form.Show();
  const double scale = 112.0 / GetSystemMetrics(SM_CYVIRTUALSCREEN) * c.Rate / 100;
  const int width = static_cast<int>(c.Width * scale + 0.5);
  const int height = static_cast<int>(c.Height * scale + 0.5);
  const int left = (152 - width) / 2;
  const int top = (112 - height) / 2;
  struct TSpot {
    const char* What;
    int X, Y;
    COLORREF Colour;
  };
  std::vector<TSpot> spots = {
      {"top left quadrant", left + width / 4, top + height / 4, 0xFF0000},
      {"top right quadrant", left + width * 3 / 4, top + height / 4, 0x00FF00},
      {"bottom left quadrant", left + width / 4, top + height * 3 / 4, 0x0000FF},
      {"bottom right quadrant", left + width * 3 / 4, top + height * 3 / 4, 0xFFFF00},
      {"just inside the left edge", left + 2, top + height / 4, 0xFF0000},
      {"just inside the right edge", left + width - 3, top + height * 3 / 4, 0xFFFF00},
      {"left of the picture", left - 2, top + height / 2, 0x000000},
      {"right of the picture", left + width + 1, top + height / 2, 0x000000},
  };
  if (top >= 2) {
    spots.push_back({"just inside the top edge", left + width * 3 / 4, top + 2, 0x00FF00});
    spots.push_back({"just inside the bottom edge", left + width / 4, top + height - 3, 0x0000FF});
    spots.push_back({"above the picture", left + width / 2, top - 2, 0x000000});
    spots.push_back({"below the picture", left + width / 2, top + height + 1, 0x000000});
  }
  const auto matches = [&] {
    for (const TSpot& spot : spots) {
      if (!Near(ScreenColour(host.get(), spot.X, spot.Y), spot.Colour)) return false;
    }
    return true;
  };
  const ULONGLONG end = GetTickCount64() + 20000;
  while (!matches() && GetTickCount64() < end) PumpMessages(50);
  for (const TSpot& spot : spots) {
    const COLORREF seen = ScreenColour(host.get(), spot.X, spot.Y);
    EXPECT_TRUE(Near(seen, spot.Colour)) << spot.What << " at (" << spot.X << "," << spot.Y << "): " << std::hex
                                         << seen;
  }
  form.Close();
}

INSTANTIATE_TEST_SUITE_P(Movies, PreviewQuadrants,
                         ::testing::Values(TQuadrantCase{"quadrants_854x480.mp4", 100, 854, 480},
                                           TQuadrantCase{"quadrants_1920x1080.mp4", 50, 1920, 1080},
                                           TQuadrantCase{"quadrants_1080x1920.mp4", 40, 1080, 1920}),
                         [](const ::testing::TestParamInfo<TQuadrantCase>& movie) {
                           return std::to_string(movie.param.Width) + "x" + std::to_string(movie.param.Height);
                         });

TEST_F(MainFormTest, MutePlayMutesWhileTheWindowLivesAndRestoresAfterwards) {
  Settings("MutePlay=1\r\n");
  {
    TMainForm form;
    form.HandleNeeded();
    EXPECT_TRUE(Muted());
  }
  EXPECT_FALSE(Muted());
  EXPECT_TRUE(Shown.empty());
}

TEST_F(MainFormTest, PreviewNeverMutes) {
  const TWindowGuard host = PreviewHost();
  Settings("MutePlay=1\r\n");
  TMainForm form;
  form.HandleNeeded();
  EXPECT_FALSE(Muted());
  RECT r{};
  GetClientRect(form.WindowHandle(), &r);
  EXPECT_EQ(r.right, 152);
  EXPECT_EQ(r.bottom, 112);
  EXPECT_EQ(GetParent(form.WindowHandle()), host.get());
}

TEST_F(MainFormTest, AColorThatIsNoColourStopsTheStartUpThere) {
  Settings("MovieFiles=" + Movie("long.avi") + "\r\nMutePlay=1\r\nColor=Mauve\r\n");
  TMainForm form;
  form.HandleNeeded();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], L"'Mauve' は整数ではありません");
  // The window is there and runs with what the earlier steps set up: the list was read, nothing after it.
  EXPECT_TRUE(form.HandleAllocated());
  EXPECT_EQ(MovieList.size(), 1u);
  EXPECT_FALSE(Muted());
}

TEST_F(MainFormTest, CloseWritesTheResumeStateEvenWithoutContinue) {
  Settings("MovieFiles=" + Movie("long.avi") + "\r\nContinue=0\r\nPrevImage=C:\\pic.bmp\r\n");
  TMainForm form;
  form.HandleNeeded();
  ASSERT_TRUE(WaitForAnOpenMovie());
  form.Close();
  EXPECT_FALSE(form.HandleAllocated());
  const std::string text = ReadFile(SettingsFileName());
  EXPECT_NE(text.find("PrevMovie=" + Movie("long.avi") + "\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PrevImage=C:\\pic.bmp\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PrevMoviePos="), std::string::npos) << text;
}

TEST_F(MainFormTest, AfterTheCloseNoMovieIsOpenedAgain) {
  // Closing the device completes its play; that notification used to reach the playlist after the window had
  // gone, and it opened the movie again and played it.
  Settings("MovieFiles=" + Movie("long.avi") + "," + Movie("clip.avi") + "\r\n");
  const ULONGLONG start = GetTickCount64();
  TMainForm form;
  form.HandleNeeded();
  ASSERT_TRUE(WaitForAnOpenMovie());
  const ULONGLONG openTook = GetTickCount64() - start;
  ASSERT_EQ(OpenDevices(), 1u);
  form.Close();
  ASSERT_FALSE(form.HandleAllocated());
  // Three times what the first open took on this machine, now: an open started again would be done by then.
  PumpMessages(static_cast<DWORD>(3 * openTook));
  EXPECT_EQ(OpenDevices(), 0u);
  EXPECT_EQ(MovieList.size(), 2u);
  EXPECT_EQ(form.MovieIndex(), 0);
}

// On one monitor the three monitor modes are the same picture: one movie, one player, and its sound on.
TEST_F(MainFormTest, OnOneMonitorEveryModeOpensOneMovieWithItsSound) {
  ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "this case needs a desk of one monitor";
  for (const char* mode : {"0", "1", "2"}) {
    SCOPED_TRACE(mode);
    Settings("MovieFiles=" + Movie("sound.avi") + "," + Movie("long.avi") + "\r\nMonitors=" + mode + "\r\n");
    const ULONGLONG start = GetTickCount64();
    TMainForm form;
    form.HandleNeeded();
    ASSERT_TRUE(WaitForAnOpenMovie());
    EXPECT_EQ(OpenDeviceStatus(MCI_DGV_STATUS_AUDIO), static_cast<DWORD_PTR>(MCI_ON));
    // Three times what the first open took: a second player's open would be done by then.
    PumpMessages(static_cast<DWORD>(3 * (GetTickCount64() - start)));
    EXPECT_EQ(OpenDevices(), 1u);
    form.Close();
  }
}

TEST_F(MainFormTest, CloseWithNoMovieOpenWritesNothing) {
  Settings("MovieFiles=" + Movie("missing.avi") + "\r\n");
  const std::string before = ReadFile(SettingsFileName());
  TMainForm form;
  form.HandleNeeded();
  form.Close();
  EXPECT_FALSE(form.HandleAllocated());
  EXPECT_EQ(ReadFile(SettingsFileName()), before);
}

TEST_F(MainFormTest, ASettingsFileThatCannotBeWrittenDoesNotKeepTheSaverOpen) {
  Settings("MovieFiles=" + Movie("long.avi") + "\r\n");
  const std::string before = ReadFile(SettingsFileName());
  TMainForm form;
  form.HandleNeeded();
  ASSERT_TRUE(WaitForAnOpenMovie());
  {
    // Another process holding the file without sharing it, as an editor might.
    const HANDLE lock =
        CreateFileA(SettingsFileName().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    form.Close();
    CloseHandle(lock);
  }
  EXPECT_FALSE(form.HandleAllocated());
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(ReadFile(SettingsFileName()), before);
}

// The system commands that reach the default window procedure: it reports each to the CBT hook before carrying
// it out, and the hook refuses it, so that nothing is carried out here.
std::vector<WPARAM> gDefaultCommands;

LRESULT CALLBACK RecordSysCommand(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_SYSCOMMAND) {
    gDefaultCommands.push_back(wParam);
    return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MainFormTest, AScreenSaveCommandIsSwallowedAndOthersGoOn) {
  TMainForm form;
  form.HandleNeeded();
  gDefaultCommands.clear();
  const HHOOK hook = SetWindowsHookExW(WH_CBT, RecordSysCommand, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  SendMessageW(form.WindowHandle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  SendMessageW(form.WindowHandle(), WM_SYSCOMMAND, SC_SCREENSAVE | 2, 0);
  SendMessageW(form.WindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(gDefaultCommands, std::vector<WPARAM>{SC_CLOSE});
  EXPECT_TRUE(form.HandleAllocated());
}

// ShowCursor's display count, left as it was.
int CursorCount() {
  const int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return count;
}

TEST_F(MainFormTest, TheCursorIsHiddenWhileTheSaverRunsAndOnlyThen) {
  const int before = CursorCount();
  {
    TMainForm form;
    form.HandleNeeded();
    EXPECT_EQ(CursorCount(), before - 1);
    form.Close();
    EXPECT_EQ(CursorCount(), before);
  }
  const TWindowGuard host = PreviewHost();
  TMainForm preview;
  preview.HandleNeeded();
  EXPECT_EQ(CursorCount(), before);
}

TEST_F(MainFormTest, AMouseButtonEndsTheSaverButNotThePreview) {
  const struct {
    const char* Name;
    UINT Message;
    WPARAM Keys;
  } buttons[] = {
      {"left", WM_LBUTTONDOWN, MK_LBUTTON}, {"right", WM_RBUTTONDOWN, MK_RBUTTON}, {"middle", WM_MBUTTONDOWN, MK_MBUTTON}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.Name);
    TMainForm form;
    form.HandleNeeded();
    SendMessageW(form.WindowHandle(), b.Message, b.Keys, MAKELPARAM(10, 10));
    EXPECT_FALSE(form.HandleAllocated());
  }

  const TWindowGuard host = PreviewHost();
  TMainForm preview;
  preview.HandleNeeded();
  SendMessageW(preview.WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_TRUE(preview.HandleAllocated());
}

// The pointer's own messages end the saver once it has gone 5 pixels from where it was at the start; the preview
// ignores them.
TEST_F(MainFormTest, APointerMessageFarEnoughFromTheStartEndsTheSaver) {
  const struct {
    const char* Name;
    int Dx, Dy;
    bool Ends;
  } moves[] = {{"4 right", 4, 0, false},
               {"4 up and left", -4, -4, false},
               {"5 right", 5, 0, true},
               {"5 up", 0, -5, true},
               {"6 left", -6, 1, true}};
  POINT start{};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.Name);
    GetCursorPos(&start);
    TMainForm form;
    form.HandleNeeded();
    SendMouseMove(form.WindowHandle(), POINT{start.x + m.Dx, start.y + m.Dy});
    EXPECT_EQ(form.HandleAllocated(), !m.Ends);
  }

  const TWindowGuard host = PreviewHost();
  TMainForm preview;
  preview.HandleNeeded();
  SendMouseMove(preview.WindowHandle(), POINT{start.x + 40, start.y + 40});
  EXPECT_TRUE(preview.HandleAllocated());
}

// Over a movie, the pointer is over the picture window the player draws in, a child of the display panel: its
// moves reach the form's rule all the same.
TEST_F(MainFormTest, APointerMessageOverTheMoviesPictureEndsTheSaver) {
  Settings("MovieFiles=" + Movie("framed.mp4") + "\r\n");
  POINT start{};
  GetCursorPos(&start);
  TMainForm form;
  form.HandleNeeded();
  form.Show();
  HWND picture = nullptr;
  const ULONGLONG end = GetTickCount64() + 20000;
  while (GetTickCount64() < end) {
    const HWND panel = GetWindow(form.WindowHandle(), GW_CHILD);
    picture = panel != nullptr ? GetWindow(panel, GW_CHILD) : nullptr;
    if (picture != nullptr && IsWindowVisible(picture)) break;
    picture = nullptr;
    PumpMessages(20);
  }
  ASSERT_NE(picture, nullptr) << "the movie's picture window never showed";
  // Where the system sends a move over it: the window its hit test names, or the one below for a window that
  // lets the pointer through.
  const auto receiver = [picture](POINT p) {
    return SendMessageW(picture, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTTRANSPARENT ? GetParent(picture) : picture;
  };
  const POINT closeBy{start.x + 4, start.y};
  SendMouseMove(receiver(closeBy), closeBy);
  ASSERT_TRUE(form.HandleAllocated()) << "4 pixels ended the saver";
  const POINT farAway{start.x, start.y + 6};
  SendMouseMove(receiver(farAway), farAway);
  EXPECT_FALSE(form.HandleAllocated());
}

}  // namespace

namespace {

TEST_F(MainFormTest, TheDisplayGoingOffPausesTheSaversMovieAndNotThePreviews) {
  Settings("MovieFiles=" + Movie("long.avi") + "\r\n");
  {
    TMainForm form;
    form.HandleNeeded();
    ASSERT_TRUE(WaitForAnOpenMovie());
    ASSERT_TRUE(PumpUntil([] { return OpenDeviceMode() == static_cast<DWORD_PTR>(MCI_MODE_PLAY); }))
        << "the movie never played";
    // How long the playing movie takes to move on, on this machine now: what it does not do is waited for in
    // three times that.
    const DWORD_PTR started = OpenDeviceStatus(MCI_STATUS_POSITION);
    const ULONGLONG before = GetTickCount64();
    ASSERT_TRUE(PumpUntil([&] { return OpenDeviceStatus(MCI_STATUS_POSITION) != started; }));
    const auto aWhile = static_cast<DWORD>(std::max<ULONGLONG>(3 * (GetTickCount64() - before), 500));
    // Paused (Wine's AVI device then reports a stop): the position stands.
    SendDisplayState(form.WindowHandle(), 0);
    PumpMessages(aWhile);
    EXPECT_NE(OpenDeviceMode(), static_cast<DWORD_PTR>(MCI_MODE_PLAY));
    const DWORD_PTR stopped = OpenDeviceStatus(MCI_STATUS_POSITION);
    SendDisplayState(form.WindowHandle(), 0);  // a second "off" changes nothing
    PumpMessages(aWhile);
    EXPECT_NE(OpenDeviceMode(), static_cast<DWORD_PTR>(MCI_MODE_PLAY));
    EXPECT_EQ(OpenDeviceStatus(MCI_STATUS_POSITION), stopped);
    EXPECT_EQ(OpenDevices(), 1u) << "the pause was taken for the end of the movie";
    SendDisplayState(form.WindowHandle(), 2);  // dimmed is on
    EXPECT_TRUE(PumpUntil([&] {
      return OpenDeviceMode() == static_cast<DWORD_PTR>(MCI_MODE_PLAY) &&
             OpenDeviceStatus(MCI_STATUS_POSITION) > stopped;
    })) << "the movie did not go on";
    form.Close();
  }
  const TWindowGuard host = PreviewHost();
  TMainForm preview;
  preview.HandleNeeded();
  ASSERT_TRUE(WaitForAnOpenMovie());
  ASSERT_TRUE(PumpUntil([] { return OpenDeviceMode() == static_cast<DWORD_PTR>(MCI_MODE_PLAY); }))
      << "the preview's movie never played";
  SendDisplayState(preview.WindowHandle(), 0);
  PumpMessages(300);
  EXPECT_EQ(OpenDeviceMode(), static_cast<DWORD_PTR>(MCI_MODE_PLAY)) << "the preview paused";
  preview.Close();
}

}  // namespace
