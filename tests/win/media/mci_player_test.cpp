#include "media/mci_player_win.h"

#include <gtest/gtest.h>
#include <mmsystem.h>
#include <digitalv.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "toolkit/handles_win.h"

namespace {

// The fixtures lie in the build tree, which Wine shows as drive Z:.
std::string Fixture(const std::string& name) {
  std::string path = "Z:" CINELLE_BINARY_DIR "/test-fixtures/saver/" + name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Dispatches messages until done() or the deadline.
template <typename TDone>
bool PumpUntil(TDone done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

DWORD_PTR Status(MCIDEVICEID device, DWORD item, MCIERROR* error = nullptr) {
  MCI_STATUS_PARMS status = {};
  status.dwItem = item;
  const MCIERROR e = mciSendCommandW(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                                     reinterpret_cast<DWORD_PTR>(&status));
  if (error != nullptr) *error = e;
  return status.dwReturn;
}

class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Display.reset(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(Display);
    Player.Display = Display.get();
    Player.OnNotify = [this](TMediaPlayer&, UINT value) { Notified.push_back(value); };
  }
  TWindowGuard Display;
  TMediaPlayer Player;
  std::vector<UINT> Notified;
};

TEST_F(MediaPlayerTest, OpensAnAviIntoTheDisplayWindow) {
  Player.FileName = Fixture("clip.avi");
  Player.Open();
  ASSERT_NE(Player.DeviceID(), 0u);
  EXPECT_EQ(reinterpret_cast<HWND>(Status(Player.DeviceID(), MCI_DGV_STATUS_HWND)), Display.get());
  EXPECT_EQ(Player.Length(), 10);

  RECT rect{};
  ASSERT_TRUE(Player.DisplayRect(rect));
  EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{0, 0, 64, 48}));
  Player.SetDisplayRect(RECT{0, 0, 128, 96});
  ASSERT_TRUE(Player.DisplayRect(rect));
  EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{0, 0, 128, 96}));

  Player.SetPosition(5);
  EXPECT_EQ(Player.Position(), 5);
  Player.SetPosition(1000);  // past the end: refused, not raised
  EXPECT_EQ(Player.Position(), 5);

  Player.Close();
  EXPECT_EQ(Player.DeviceID(), 0u);
  EXPECT_THROW(Player.Length(), EMCIDeviceError);
  EXPECT_THROW(Player.Position(), EMCIDeviceError);
  EXPECT_THROW(Player.Play(), EMCIDeviceError);
  EXPECT_FALSE(Player.DisplayRect(rect));
}

TEST_F(MediaPlayerTest, PlayNotifiesOnceWhenTheMovieEnds) {
  for (const char* name : {"clip.avi", "cinepak.avi", "clip.mpg", "with blank.avi"}) {
    SCOPED_TRACE(name);
    Notified.clear();
    Player.FileName = Fixture(name);
    Player.Open();
    Player.SetPosition(1);
    const auto played = std::chrono::steady_clock::now();
    Player.Play();
    ASSERT_TRUE(PumpUntil([&] { return !Notified.empty(); }, std::chrono::seconds(60))) << "no notification";
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - played);
    EXPECT_EQ(Notified, (std::vector<UINT>{MCI_NOTIFY_SUCCESSFUL}));
    // Nothing more arrives for the same play, in as long again as the play took on this machine now.
    PumpUntil([] { return false; }, std::max(took, std::chrono::milliseconds(300)));
    EXPECT_EQ(Notified.size(), 1u);
  }
}

TEST_F(MediaPlayerTest, FilesThatAreNoMovieFailToOpen) {
  for (const char* name : {"missing.avi", "empty.avi", "text.avi", "folder.avi"}) {
    SCOPED_TRACE(name);
    Player.FileName = Fixture(name);
    EXPECT_THROW(Player.Open(), EMCIDeviceError);
    EXPECT_EQ(Player.DeviceID(), 0u);
  }
}

TEST_F(MediaPlayerTest, TruncatedMovieFailsOrEndsWithoutHanging) {
  Player.FileName = Fixture("truncated.avi");
  try {
    Player.Open();
  } catch (const EMCIDeviceError&) {
    EXPECT_EQ(Player.DeviceID(), 0u);
    return;
  }
  try {
    Player.Play();
  } catch (const EMCIDeviceError&) {
    return;
  }
  EXPECT_TRUE(PumpUntil([&] { return !Notified.empty(); }));
}

TEST_F(MediaPlayerTest, SoundOnlyFileHasNoPictureAndItsPlayCompletes) {
  Player.FileName = Fixture("sound.wav");
  Player.Open();
  RECT rect{};
  EXPECT_FALSE(Player.DisplayRect(rect));
  Player.Play();
  // Successful with an audio device, a failure without one: either way the play completes once.
  ASSERT_TRUE(PumpUntil([&] { return !Notified.empty(); }));
  EXPECT_EQ(Notified.size(), 1u);
}

// Two monitors may show the same movie at once: a second player opens a file the first holds open. (A device
// opened without an alias of its own takes the file's name as its alias, and a second open of the file fails.)
TEST_F(MediaPlayerTest, TwoPlayersOpenTheSameFileAtOnce) {
  TMediaPlayer other;
  other.Display = Display.get();
  for (const char* name : {"clip.avi", "clip.mpg"}) {
    SCOPED_TRACE(name);
    Player.FileName = other.FileName = Fixture(name);
    Player.Open();
    ASSERT_NO_THROW(other.Open());
    EXPECT_NE(other.DeviceID(), Player.DeviceID());
    EXPECT_EQ(other.Length(), Player.Length());
    other.Close();
    Player.Close();
  }
}

// A silent player turns every audio channel off at each open; the device says so.
TEST_F(MediaPlayerTest, ASilentPlayerOpensWithTheSoundOff) {
  for (const bool silent : {false, true}) {
    Player.Silent = silent;
    Player.FileName = Fixture("sound.avi");
    Player.Open();
    EXPECT_EQ(Status(Player.DeviceID(), MCI_DGV_STATUS_AUDIO), static_cast<DWORD_PTR>(silent ? MCI_OFF : MCI_ON))
        << "silent " << silent;
    Player.Close();
  }
}

TEST_F(MediaPlayerTest, OpeningClosesTheDeviceStillOpen) {
  Player.FileName = Fixture("clip.avi");
  Player.Open();
  const MCIDEVICEID first = Player.DeviceID();
  Player.FileName = Fixture("cinepak.avi");
  Player.Open();
  MCIERROR error = 0;
  Status(first == Player.DeviceID() ? 0 : first, MCI_STATUS_MODE, &error);
  EXPECT_NE(error, 0u) << "the first device is still open";
  EXPECT_EQ(Player.Length(), 10);
}

TEST_F(MediaPlayerTest, PauseAlternatesBetweenPausedAndPlaying) {
  Player.FileName = Fixture("long.avi");
  Player.Open();
  Player.Play();
  // How long the playing movie takes to move on, on this machine now: paused, it stands for three times that.
  const std::int32_t started = Player.Position();
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return Player.Position() != started; })) << "the movie does not play";
  const auto moved = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  Player.Pause();
  EXPECT_EQ(Status(Player.DeviceID(), MCI_STATUS_MODE), static_cast<DWORD_PTR>(MCI_MODE_PAUSE));
  const std::int32_t stopped = Player.Position();
  PumpUntil([] { return false; }, std::max(3 * moved, std::chrono::milliseconds(400)));
  EXPECT_EQ(Player.Position(), stopped);
  // The second pause resumes (Wine's AVI device then reports a stop rather than a play).
  Player.Pause();
  EXPECT_NE(Status(Player.DeviceID(), MCI_STATUS_MODE), static_cast<DWORD_PTR>(MCI_MODE_PAUSE));
}

}  // namespace
