// The settings dialog's OK and the saver's close, two processes writing the same settings file at nearly the
// same moment: the file stays whole and holds what the last save wrote.
//
// Each pass loads the whole file and rewrites it whole, holding it open without sharing while it loads and
// while it writes, with no lock between processes. A pass that finds the file held by the other waits for it,
// so both saves go through, and the later replace wins with the copy its own pass loaded: the other's keys are
// lost unless that pass loaded after the other's save. A replace is atomic and happens somewhere inside its
// save, so from outside "last" is known only up to that span: the file may hold either of two saves whose spans
// overlap, but never one that ended before the other began.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "tests/win/faults/child/race_values.h"
#include "tests/win/faults/faults_support_win.h"

namespace {

using namespace faults_test;

LONGLONG Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

LONGLONG TicksPerSecond() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

// What one racing program reported: its outcome, when its pass began, when the file was loaded (its save
// starts right after: the writes before it are in memory) and when the pass ended, and the text it saved.
struct TPass {
  std::string Outcome;
  LONGLONG Begin = 0;
  LONGLONG Loaded = 0;
  LONGLONG End = 0;
  std::string Text;
  bool Saved() const { return Outcome == "saved"; }
};

bool ReadPass(const std::string& file, TPass& pass) {
  bool read = false;
  const std::string bytes = ReadWholeFile(file, read);
  const std::size_t eol = bytes.find('\n');
  if (!read || eol == std::string::npos) return false;
  char outcome[32] = {};
  long long begin = 0;
  long long loaded = 0;
  long long end = 0;
  if (std::sscanf(bytes.substr(0, eol).c_str(), "%31s %lld %lld %lld", outcome, &begin, &loaded, &end) != 4) {
    return false;
  }
  pass = {outcome, begin, loaded, end, bytes.substr(eol + 1)};
  return true;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

void RemoveFolder(const std::string& folder) {
  for (const std::string& name : FilesIn(folder)) DeleteFileA((folder + "\\" + name).c_str());
  RemoveDirectoryA(folder.c_str());
}

bool Overlap(LONGLONG aBegin, LONGLONG aEnd, LONGLONG bBegin, LONGLONG bEnd) { return aBegin < bEnd && bBegin < aEnd; }

TEST(SaveRace, DialogOkAndSaverCloseLeaveTheWholeFileOfTheLastSave) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string base = std::string(temp) + "cinelle-race-" + std::to_string(GetCurrentProcessId());
  const std::string folder = base + "-settings";
  const std::string results = base + "-results";
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA(results.c_str(), nullptr);
  const std::string file = folder + "\\Cinelle.ini";
  const std::string racer = OwnFolder() + "settings_race_pass.exe";
  ASSERT_TRUE(FileExists(racer)) << racer;
  const std::string section = SettingsSection();
  const std::string startText = RaceStartText(section);
  const LONGLONG perSecond = TicksPerSecond();
  auto us = [perSecond](LONGLONG ticks) { return static_cast<long long>(ticks * 1000000 / perSecond); };

  // The passes are set apart by up to twice a pass either way, so that most of them meet in every phase: one
  // loading while the other writes, both writing, one replacing while the other loads. The quickest of a few
  // passes is taken: the first runs cold, and the other tests on the machine may stall any of them.
  ASSERT_TRUE(WriteWholeFile(file, startText));
  long long passUs = 0;
  for (int pass = 0; pass < 5; ++pass) {
    const LONGLONG begin = Now();
    TMemIniFile store(file);
    WriteDialogSettings(store, section, RaceDialog(pass));
    const long long took = us(Now() - begin);
    passUs = pass == 0 ? took : std::min(passUs, took);
  }
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> offsetUs(-2 * passUs, 2 * passUs);

  constexpr int kTrials = 100;
  // The store's wait for a file another pass holds.
  constexpr long long kHeldWaitUs = 500000;
  int passesOverlapped = 0;
  int savesOverlapped = 0;
  int dialogWon = 0;
  int saverWon = 0;
  int otherKeysLost = 0;
  int stalled = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_TRUE(WriteWholeFile(file, startText));
    const std::string prefix = "cinelle-race-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(trial);
    TKernelHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONGLONG),
                                             (prefix + "-start").c_str()));
    ASSERT_TRUE(mapping);
    auto* startAt = static_cast<LONGLONG*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(LONGLONG)));
    ASSERT_NE(startAt, nullptr);
    TKernelHandle dialogReady(CreateEventA(nullptr, TRUE, FALSE, (prefix + "-ready-dialog").c_str()));
    TKernelHandle saverReady(CreateEventA(nullptr, TRUE, FALSE, (prefix + "-ready-saver").c_str()));
    TKernelHandle go(CreateEventA(nullptr, TRUE, FALSE, (prefix + "-go").c_str()));
    ASSERT_TRUE(dialogReady && saverReady && go);

    const long long offset = offsetUs(random);  // > 0: the dialog starts later
    const std::string dialogResult = results + "\\dialog-" + std::to_string(trial) + ".txt";
    const std::string saverResult = results + "\\saver-" + std::to_string(trial) + ".txt";
    auto arguments = [&](const char* role, long long delay, const std::string& result) {
      return std::string(role) + " \"" + file + "\" " + std::to_string(trial) + " " + std::to_string(delay) + " " +
             prefix + " \"" + result + "\"";
    };
    TChildProcess dialog;
    TChildProcess saver;
    ASSERT_TRUE(dialog.Start(racer, arguments("dialog", std::max(offset, 0LL), dialogResult)))
        << "error " << dialog.LastError();
    ASSERT_TRUE(saver.Start(racer, arguments("saver", std::max(-offset, 0LL), saverResult)))
        << "error " << saver.LastError();
    const HANDLE ready[] = {dialogReady.get(), saverReady.get()};
    ASSERT_EQ(WaitForMultipleObjects(2, ready, TRUE, 30000), WAIT_OBJECT_0)
        << "the racing programs did not start (exit codes " << dialog.ExitCode() << ", " << saver.ExitCode() << ")";
    const LONGLONG zero = Now() + perSecond / 50;
    *startAt = zero;
    SetEvent(go.get());
    ASSERT_TRUE(dialog.WaitExit(30000) && saver.WaitExit(30000));
    UnmapViewOfFile(startAt);
    ASSERT_EQ(dialog.ExitCode(), 0u);
    ASSERT_EQ(saver.ExitCode(), 0u);
    TPass d;
    TPass s;
    ASSERT_TRUE(ReadPass(dialogResult, d));
    ASSERT_TRUE(ReadPass(saverResult, s));
    char line[256];
    std::snprintf(line, sizeof line, "dialog %s %lld..%lld..%lld us, saver %s %lld..%lld..%lld us (offset %+lld us)",
                  d.Outcome.c_str(), us(d.Begin - zero), us(d.Loaded - zero), us(d.End - zero), s.Outcome.c_str(),
                  us(s.Begin - zero), us(s.Loaded - zero), us(s.End - zero), offset);
    SCOPED_TRACE(line);

    // The other pass holds the file for milliseconds: giving up on it would drop a save that may be the last. A
    // pass gives up only once the store's whole wait for a held file (500 ms) is over, and only on a pass that
    // ran for longer than that: one the machine stalled while it held the file.
    if (!d.Saved() || !s.Saved()) {
      const TPass& failed = d.Saved() ? s : d;
      const TPass& held = d.Saved() ? d : s;
      ASSERT_TRUE(held.Saved()) << "neither pass saved";
      ASSERT_GE(us(failed.End - failed.Begin), kHeldWaitUs)
          << "a pass gave up before the wait for a held file was over";
      ASSERT_GT(us(held.End - held.Begin), kHeldWaitUs) << "a pass gave up on one that held the file for a moment";
      ++stalled;
    }

    bool read = false;
    const std::string bytes = ReadWholeFile(file, read);
    ASSERT_TRUE(read) << "the settings file is gone";
    const TMemIniFile loaded(file);
    ASSERT_EQ(loaded.Text(), bytes) << "the file is not whole in the store's form";
    TDialogSettings dialogKeys;
    ReadDialogSettings(loaded, section, dialogKeys);
    const TResumeState resumeKeys = ReadResume(loaded, section);
    const bool dialogKeysIn = dialogKeys == RaceDialog(trial);
    const bool resumeKeysIn = resumeKeys == RaceResume(trial);
    EXPECT_TRUE(dialogKeysIn || dialogKeys == RaceStartDialog()) << "the dialog's keys are a mix";
    EXPECT_TRUE(resumeKeysIn || resumeKeys == RaceStartResume()) << "the resume keys are a mix";
    EXPECT_EQ(loaded.ReadText(kRaceOtherSection, SettingsKeys::MovieFiles, {}), "C:\\hanako.avi");
    EXPECT_EQ(loaded.ReadText(section, "Unknown", {}), "kept");

    const TPass* winner = bytes == d.Text ? &d : bytes == s.Text ? &s : nullptr;
    ASSERT_NE(winner, nullptr) << "the file is neither pass's text:\n" << bytes;
    const TPass& other = winner == &d ? s : d;
    EXPECT_FALSE(winner->End < other.Loaded) << "a save that ended before the other began is in the file";
    // Its own keys are in the text each pass saved; the file holding that text has them too.
    EXPECT_TRUE(winner == &d ? dialogKeysIn : resumeKeysIn);
    ++(winner == &d ? dialogWon : saverWon);
    if (!(winner == &d ? resumeKeysIn : dialogKeysIn)) ++otherKeysLost;
    if (Overlap(d.Begin, d.End, s.Begin, s.End)) ++passesOverlapped;
    if (Overlap(d.Loaded, d.End, s.Loaded, s.End)) ++savesOverlapped;

    const std::vector<std::string> left = FilesIn(folder);
    EXPECT_EQ(left, std::vector<std::string>{"Cinelle.ini"}) << "a temporary file was left behind";
    std::printf("trial %d: %s; file %s\n", trial, line, winner == &d ? "dialog's" : "saver's");
    DeleteFileA(dialogResult.c_str());
    DeleteFileA(saverResult.c_str());
  }
  std::printf(
      "%d trials, both passes saved in all but %d (the other pass stalled past the wait); a pass takes %lld us "
      "alone; passes overlapped in %d, saves (from the end of the load) in %d; the file holds the dialog's save in "
      "%d, the saver's in %d; the other pass's keys lost in %d\n",
      kTrials, stalled, passUs, passesOverlapped, savesOverlapped, dialogWon, saverWon, otherKeysLost);
  // Trials whose passes never met would have tested two saves in a row, not a race.
  EXPECT_GE(passesOverlapped, kTrials / 4);

  RemoveFolder(folder);
  RemoveFolder(results);
}

}  // namespace
