#pragma once
// The complete versions of the settings file the save-loop program writes: version n sets every key to a
// text that names n, so a file mixed from two versions, cut short or empty is told apart from a whole one.

#include <cstdint>
#include <string>

#include "settings/ini_file.h"

namespace faults_test {

inline constexpr char kVersionSection[] = "UserName=taro";
inline constexpr int kVersionKeys = 400;

inline void WriteVersion(TCustomIniFile& ini, std::int32_t version) {
  ini.WriteInt(kVersionSection, "Version", version);
  for (int key = 0; key < kVersionKeys; ++key) {
    ini.WriteText(kVersionSection, "Key" + std::to_string(key),
                  "movie-" + std::to_string(version) + "-" + std::to_string(key) + ".avi");
  }
}

// The file text of version n as a store that has only ever held versions writes it.
inline std::string VersionText(std::int32_t version) {
  TMemIniFile ini("");
  WriteVersion(ini, version);
  return ini.Text();
}

}  // namespace faults_test
