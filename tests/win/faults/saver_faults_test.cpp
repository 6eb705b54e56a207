// The saver against faults from outside: a settings file it cannot write when it closes, and a preview host
// window destroyed under it.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/settings_file.h"
#include "tests/win/faults/faults_support_win.h"

namespace {

using namespace faults_test;
using namespace std::chrono_literals;

std::string FixtureMovie() { return WinPath(CINELLE_BINARY_DIR "/test-fixtures/saver/long.avi"); }

// Starts the saver in the folder, lets the movie play, closes it with a key; the process's exit code.
DWORD RunAndCloseWithAKey(const std::string& folder) {
  TChildProcess saver;
  EXPECT_TRUE(saver.Start(folder + "\\Cinelle.scr", "/s"));
  HWND window = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (window = SaverWindowOf(saver.Id())) != nullptr; }, 30s));
  // The close saves where the movie stands only when one plays: its display area shows once it is open and placed.
  EXPECT_TRUE(PumpUntil(
      [&] {
        const HWND display = FindWindowExW(window, nullptr, L"Cinelle.TPanel", nullptr);
        return display != nullptr && IsWindowVisible(display);
      },
      30s))
      << "no movie was opened before the key";
  PostMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(saver.WaitExit(15000)) << "the saver did not close on a key";
  return saver.ExitCode();
}

// A temporary folder of its own holding a copy of the saver and the settings file given.
class TSaverFolder {
 public:
  TSaverFolder(const std::string& name, const std::string& settings) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    FFolder = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(FFolder.c_str(), nullptr);
    EXPECT_TRUE(CopyFileA(BuiltSaver().c_str(), (FFolder + "\\Cinelle.scr").c_str(), FALSE));
    EXPECT_TRUE(WriteWholeFile(Ini(), settings));
  }
  ~TSaverFolder() {
    DeleteFileA(Ini().c_str());
    DeleteFileA((FFolder + "\\Cinelle.scr").c_str());
    RemoveDirectoryA(FFolder.c_str());
  }
  TSaverFolder(const TSaverFolder&) = delete;
  TSaverFolder& operator=(const TSaverFolder&) = delete;
  const std::string& Folder() const { return FFolder; }
  std::string Ini() const { return FFolder + "\\Cinelle.ini"; }

 private:
  std::string FFolder;
};

TEST(SaverClose, SavesWhereTheMovieStoodWhenTheFileIsWritable) {
  const TSaverFolder folder("cinelle-close", "[" + SettingsSection() + "]\r\nMovieFiles=" + FixtureMovie() +
                                                 "\r\nPrevMovie=none.avi\r\n\r\n");
  EXPECT_EQ(RunAndCloseWithAKey(folder.Folder()), 0u);
  bool read = false;
  const std::string after = ReadWholeFile(folder.Ini(), read);
  // The counterpart of the cases below: the close does write, so there an unchanged file means refused.
  EXPECT_NE(after.find("PrevMovie=" + FixtureMovie()), std::string::npos) << after;
}

// Another user's section holds a NUL (a crash of another program, say): the saver plays the movie its own section
// names, and at its close writes nothing, since saving would destroy what it could not read.
TEST(SaverClose, LeavesAFileItCannotReadWholeAsItWas) {
  using namespace std::string_literals;
  const std::string before = "[" + SettingsSection() + "]\r\nMovieFiles=" + FixtureMovie() +
                             "\r\nPrevMovie=none.avi\r\n\r\n[UserName=hanako]\r\nMovieFiles=h\0.avi\r\n"s;
  const TSaverFolder folder("cinelle-close-partly", before);
  EXPECT_EQ(RunAndCloseWithAKey(folder.Folder()), 0u);
  bool read = false;
  EXPECT_EQ(ReadWholeFile(folder.Ini(), read), before);
  EXPECT_TRUE(read);
}

TEST(SaverClose, ClosesWithExitCodeZeroOverAReadOnlyFileInAReadOnlyFolder) {
  const char* unixDir = std::getenv("CINELLE_READONLY_DIR");
  ASSERT_NE(unixDir, nullptr) << "run through CTest: the folder is made by the readonly_saver fixture";
  const std::string folder = WinPath(unixDir);
  const std::string ini = folder + "\\Cinelle.ini";
  bool read = false;
  const std::string before = ReadWholeFile(ini, read);
  ASSERT_TRUE(read);
  ASSERT_EQ(before.find("[" + SettingsSection() + "]"), 0u) << "the fixture wrote another user's section";
  ASSERT_TRUE(GetFileAttributesA(ini.c_str()) & FILE_ATTRIBUTE_READONLY);

  EXPECT_EQ(RunAndCloseWithAKey(folder), 0u);
  EXPECT_EQ(ReadWholeFile(ini, read), before);
  EXPECT_TRUE(read);
}

// The preview ends with its host, every time, whenever the host goes: sooner after the host's end than its own
// start took (a process start under Wine, seconds), which a preview that noticed its host only by chance, or
// only through its movie, would not.
TEST(PreviewHost, DestroyedHostEndsThePreviewEveryTime) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "cinelle-preview-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string exe = folder + "\\Cinelle.scr";
  ASSERT_TRUE(CopyFileA(BuiltSaver().c_str(), exe.c_str(), FALSE));

  constexpr int kTrials = 20;
  int ended = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 200, 150, 152, 112, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(host);
    TChildProcess preview;
    const auto launched = std::chrono::steady_clock::now();
    ASSERT_TRUE(preview.Start(exe, "/p " + std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(host)))));
    HWND child = nullptr;
    const bool shown =
        PumpUntil([&] { return (child = GetWindow(host, GW_CHILD)) != nullptr && IsWindowVisible(child); }, 30s);
    const auto startUp = std::chrono::steady_clock::now() - launched;
    // A random stretch of running before the host goes: the end must not depend on where the preview stands.
    PumpUntil([] { return false; }, std::chrono::milliseconds(GetTickCount() % 700));
    DestroyWindow(host);
    const auto start = std::chrono::steady_clock::now();
    const bool gone = PumpUntil([&] { return !preview.Running(); }, 30s);
    const auto took = std::chrono::steady_clock::now() - start;
    const auto ms = [](auto d) {
      return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    EXPECT_TRUE(shown) << "trial " << trial << ": no preview window in the host";
    EXPECT_TRUE(gone) << "trial " << trial << ": the preview outlived its host";
    EXPECT_LT(took, startUp) << "trial " << trial << ": gone " << ms(took) << " ms after the host, started in "
                             << ms(startUp) << " ms";
    EXPECT_EQ(preview.ExitCode(), 0u) << "trial " << trial;
    if (shown && gone && took < startUp) {
      ++ended;
      std::printf("trial %d: started in %lld ms, gone %lld ms after the host\n", trial, ms(startUp), ms(took));
    }
  }
  std::printf("%d of %d previews gone sooner after their host than they started\n", ended, kTrials);
  EXPECT_EQ(ended, kTrials);

  DeleteFileA(exe.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
