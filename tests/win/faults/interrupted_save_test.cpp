// A save killed at a random moment, between writing the new text and putting it in place or anywhere else,
// leaves a whole settings file behind: the last complete version or the one before it, never a mix or a stub.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "settings/ini_file.h"
#include "tests/win/faults/child/settings_version.h"
#include "tests/win/faults/faults_support_win.h"

namespace {

using namespace faults_test;

TEST(InterruptedSave, KilledWhileSavingLeavesTheLastWholeFile) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "cinelle-interrupted-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "\\Cinelle.ini";
  {
    TMemIniFile first(file);
    WriteVersion(first, 0);
    first.SaveFile();
  }
  const std::string saver = OwnFolder() + "settings_save_loop.exe";
  ASSERT_TRUE(FileExists(saver)) << saver;

  // Kills spread over about three saves after the first, so they land in every step of a save: loading,
  // writing the temporary file, flushing it, replacing the file. A save here is timed for that.
  const std::string scratch = folder + "\\scratch.ini";
  const auto before = std::chrono::steady_clock::now();
  constexpr int kTimedSaves = 5;
  for (int save = 0; save < kTimedSaves; ++save) {
    TMemIniFile ini(scratch);
    WriteVersion(ini, save);
    ini.SaveFile();
  }
  const auto saveMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count() /
      kTimedSaves;
  DeleteFileA(scratch.c_str());
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<DWORD> delay(0, static_cast<DWORD>(3 * saveMs + 10));
  std::int32_t previous = 0;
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
    const std::string bytes = ReadWholeFile(file, read);
    ASSERT_TRUE(read) << "trial " << trial << ": the settings file is gone";
    const TMemIniFile loaded(file);
    const std::int32_t version = loaded.ReadInt(kVersionSection, "Version", -1);
    ASSERT_GT(version, previous) << "trial " << trial << ": a complete save was lost";
    ASSERT_EQ(bytes, VersionText(version)) << "trial " << trial << ": version " << version << " is not whole";
    if (version > previous + 1) ++advanced;
    previous = version;
  }
  // Kills that all landed right after the first save would have tested nothing but that save.
  EXPECT_GT(advanced, 0) << "no trial let the loop save more than once before the kill";
  std::printf(
      "%d trials whole; %d of them killed after more than one save; %d versions saved in all; "
      "one save takes %lld ms\n",
      kTrials, advanced, previous, static_cast<long long>(saveMs));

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

}  // namespace
