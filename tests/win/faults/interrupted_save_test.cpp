// A save killed at a random moment, between writing the new text and putting it in place or anywhere else,
// leaves a whole settings file behind as the next load reads it: the last complete version or the one before it,
// never a mix or a stub; in a folder that refuses new files, the load restores a file a kill left torn.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "settings/ini_file.h"
#include "tests/win/faults/child/settings_version.h"
#include "tests/win/faults/faults_support_win.h"

namespace {

using namespace faults_test;

// Starts the save loop on the file again and again and kills it at a random moment of its saves, 100 times; after
// each kill the next load must read a whole version, no older than the last one seen. Counts the kills that left
// the file torn by a rewrite in place, which that load restored.
void KillSavesAtRandom(const std::string& file, int& restored) {
  restored = 0;
  const std::string saver = OwnFolder() + "settings_save_loop.exe";
  ASSERT_TRUE(FileExists(saver)) << saver;

  // Kills spread over about three saves after the first, so they land in every step of a save: loading, writing
  // the copy or the temporary file, flushing, replacing or rewriting the file. A save here is timed for that.
  constexpr int kTimedSaves = 5;
  const auto before = std::chrono::steady_clock::now();
  for (int save = 0; save <= kTimedSaves; ++save) {
    TMemIniFile ini(file);
    WriteVersion(ini, save);
    ini.SaveFile();
  }
  const auto saveMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count() /
      (kTimedSaves + 1);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<DWORD> delay(0, static_cast<DWORD>(3 * saveMs + 10));
  std::int32_t previous = kTimedSaves;
  int advanced = 0;
  constexpr int kTrials = 100;
  for (int trial = 0; trial < kTrials; ++trial) {
    const std::string eventName =
        "cinelle-save-loop-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(trial);
    TKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(ready);
    TChildProcess child;
    ASSERT_TRUE(child.Start(saver, "\"" + file + "\" " + eventName));
    ASSERT_EQ(WaitForSingleObject(ready.get(), 30000), WAIT_OBJECT_0)
        << "trial " << trial << ": the save loop did not finish its first save (exit code " << child.ExitCode() << ")";
    Sleep(delay(random));
    child.Kill();
    ASSERT_FALSE(child.Running());

    bool read = false;
    const std::string killed = ReadWholeFile(file, read);
    ASSERT_TRUE(read) << "trial " << trial << ": the settings file is gone";
    const bool torn = !killed.empty() && killed[0] == '\0';
    if (!torn) {
      const TMemIniFile raw(file);
      ASSERT_TRUE(raw.Whole()) << "trial " << trial << ": the file is damaged but not marked torn";
    }
    const TMemIniFile loaded(file);
    const std::string bytes = ReadWholeFile(file, read);
    const std::int32_t version = loaded.ReadInt(kVersionSection, "Version", -1);
    ASSERT_GT(version, previous) << "trial " << trial << ": a complete save was lost";
    ASSERT_EQ(bytes, VersionText(version)) << "trial " << trial << ": version " << version << " is not whole";
    if (torn) ++restored;
    if (version > previous + 1) ++advanced;
    previous = version;
  }
  // Kills that all landed right after the first save would have tested nothing but that save.
  EXPECT_GT(advanced, 0) << "no trial let the loop save more than once before the kill";
  std::printf(
      "%d trials whole; %d of them killed after more than one save; %d left the file torn and were restored; "
      "%d versions saved in all; one save takes %lld ms\n",
      kTrials, advanced, restored, previous, static_cast<long long>(saveMs));
}

TEST(InterruptedSave, KilledWhileSavingLeavesTheLastWholeFile) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "cinelle-interrupted-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  int restored = 0;
  KillSavesAtRandom(folder + "\\Cinelle.ini", restored);
  // Where the folder takes the temporary file, the replacement is all or nothing: nothing is ever torn.
  EXPECT_EQ(restored, 0);

  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// The same in a folder where only the settings file may be changed, as the system folder is for an ordinary user:
// every save rewrites the file in place. Run by in_place_kill.sh as a user who is not root (root may create files
// anywhere); the folder is made there.
TEST(InPlaceKill, KilledWhileRewritingInPlaceLeavesTheOldOrTheNewTextWhole) {
  const char* unixDir = std::getenv("CINELLE_IN_PLACE_DIR");
  ASSERT_NE(unixDir, nullptr) << "run through in_place_kill.sh, which makes the folder";
  const std::string folder = WinPath(unixDir);
  const std::string file = folder + "\\Cinelle.ini";
  const std::string probe = folder + "\\probe.tmp";
  HANDLE created = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created != INVALID_HANDLE_VALUE) {
    CloseHandle(created);
    DeleteFileA(probe.c_str());
    FAIL() << "the folder accepts new files: every save would replace the file whole";
  }
  HANDLE writable = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writable, INVALID_HANDLE_VALUE) << "the settings file cannot be written";
  CloseHandle(writable);

  // Every save here is a rewrite in place (the folder refused the probe above). How many kills fell inside the
  // span a load must repair is printed: a few in a hundred, as that span is short beside the save's copy and
  // flushes; each step of it is cut off in turn by the native IniInPlace tests.
  int restored = 0;
  KillSavesAtRandom(file, restored);
}

}  // namespace
