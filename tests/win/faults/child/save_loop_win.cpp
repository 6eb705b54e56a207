// Saves the settings file given over and over, each time loading it and writing the next version, until it is
// killed. Signals the named event once the first save is complete, so the killer strikes while later saves run.
//   settings_save_loop <file> <event name>

#include <windows.h>

#include <exception>
#include <string>

#include "settings/ini_file.h"
#include "tests/win/faults/child/settings_version.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string file = argv[1];
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (ready == nullptr) return 3;
  try {
    for (;;) {
      TMemIniFile ini(file);
      faults_test::WriteVersion(ini, ini.ReadInt(faults_test::kVersionSection, "Version", 0) + 1);
      ini.SaveFile();
      if (ready != nullptr) {
        SetEvent(ready);
        CloseHandle(ready);
        ready = nullptr;
      }
    }
  } catch (const std::exception&) {
    return 4;
  }
}
