// One writing pass over the settings file as the settings dialog's OK or the saver's close makes it, started at a
// moment the test chooses so that two such programs race:
//   settings_race_pass <dialog|saver> <file> <trial> <delay in microseconds> <name prefix> <result file>
// Signals the event <prefix>-ready-<role>, waits for <prefix>-go, then waits until the performance-counter
// moment in the shared memory <prefix>-start plus the delay, and runs the pass. The result file gets one line,
// "<outcome> <begin> <loaded> <end>" (performance-counter ticks: pass begun, file loaded, pass ended), then the
// text the pass saved, or meant to.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings_file.h"
#include "tests/win/faults/child/race_values.h"

namespace {

LONGLONG Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

bool WriteResult(const std::string& file, const std::string& bytes) {
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  return CloseHandle(h) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return 2;
  const std::string role = argv[1];
  const std::string file = argv[2];
  const int trial = std::atoi(argv[3]);
  const long long delayUs = std::atoll(argv[4]);
  const std::string prefix = argv[5];
  const std::string resultFile = argv[6];
  if (role != "dialog" && role != "saver") return 2;

  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, (prefix + "-start").c_str());
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (prefix + "-ready-" + role).c_str());
  HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (prefix + "-go").c_str());
  if (mapping == nullptr || ready == nullptr || go == nullptr) return 3;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(LONGLONG));
  if (view == nullptr) return 3;
  SetEvent(ready);
  if (WaitForSingleObject(go, 30000) != WAIT_OBJECT_0) return 4;

  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  const LONGLONG start = *static_cast<const LONGLONG*>(view) + delayUs * frequency.QuadPart / 1000000;
  // Sleep while far off, then spin: a sleep's wake-up is too coarse to set two passes a fraction of a pass apart.
  for (LONGLONG now = Now(); now < start; now = Now()) {
    if (start - now > frequency.QuadPart / 250) Sleep(1);
  }

  const std::string section = SettingsSection();
  std::string outcome = "saved";
  std::string text;
  const LONGLONG begin = Now();
  LONGLONG loaded = begin;
  try {
    TMemIniFile store(file);
    loaded = Now();
    try {
      if (role == "dialog") {
        WriteDialogSettings(store, section, faults_test::RaceDialog(trial));
      } else {
        const faults_test::TResumeState resume = faults_test::RaceResume(trial);
        WriteResumeState(store, section, resume.Movie, resume.Picture, resume.Position);
      }
    } catch (...) {
      text = store.Text();
      throw;
    }
    text = store.Text();
  } catch (const EFOpenError&) {
    outcome = "open-failed";
  } catch (const EFCreateError&) {
    // With the system's last error, which tells a file held elsewhere from one refused for good.
    outcome = "create-failed-" + std::to_string(GetLastError());
  } catch (const EWriteError&) {
    outcome = "write-failed";
  } catch (const std::exception&) {
    outcome = "other-failure";
  }
  const LONGLONG end = Now();

  char line[128];
  std::snprintf(line, sizeof line, "%s %lld %lld %lld\n", outcome.c_str(), static_cast<long long>(begin),
                static_cast<long long>(loaded), static_cast<long long>(end));
  return WriteResult(resultFile, line + text) ? 0 : 5;
}
