#pragma once
// What the settings dialog's OK and the saver's close write in race trial n, and the file every trial starts
// from. Each value names its writer and the trial, so the file tells whose save it holds and whether the other
// writer's keys came through; the start file also holds another user's section and a key neither pass writes.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace faults_test {

// A store held in memory only: the text a pass would save, for building the start file.
class TMemoryStore final : public TCustomIniFile {
 public:
  TMemoryStore() : TCustomIniFile("") {}
  std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue) const override {
    return FStore.ReadText(section, key, defaultValue);
  }
  void WriteText(std::string_view section, std::string_view key, std::string_view value) override {
    FStore.WriteText(section, key, value);
  }
  void SaveFile() override {}
  std::string Text() const { return FStore.Text(); }

 private:
  TMemIniFile FStore{""};
};

inline TDialogSettings RaceStartDialog() {
  TDialogSettings s;
  s.MovieFiles = {"C:\\start\\first.avi"};
  s.ImageFiles = {"C:\\start\\first.jpg"};
  s.Timer = 7;
  return s;
}

inline TDialogSettings RaceDialog(int trial) {
  const std::string n = std::to_string(trial);
  TDialogSettings s;
  s.MovieFiles = {"C:\\dialog " + n + "\\one.avi", "C:\\dialog\\two-" + n + ".mpg"};
  s.RandomMovie = true;
  s.MutePlay = true;
  s.ContinuePlay = true;
  s.SaveSize = false;
  s.ScreenSize = true;
  s.SaveSizeRate = 50;
  s.ScreenSizeRate = 10 + trial % 90;
  s.RandomPos = true;
  s.UseImage = true;
  s.ImageFiles = {"C:\\dialog\\" + n + ".jpg"};
  s.RandomImage = true;
  s.Color = static_cast<TColor>(0x010203 * (trial % 80 + 1));
  s.ImageCenter = false;
  s.ImageArrange = true;
  s.ChangeTiming = false;
  s.TimerTiming = true;
  s.Timer = 1000 + trial;
  return s;
}

struct TResumeState {
  std::string Movie;
  std::string Picture;
  std::int32_t Position = 0;
  bool operator==(const TResumeState&) const = default;
};

inline TResumeState RaceStartResume() { return {"C:\\start\\resume.avi", "C:\\start\\resume.bmp", 1}; }

inline TResumeState RaceResume(int trial) {
  const std::string n = std::to_string(trial);
  return {"C:\\saver\\trial " + n + ".avi", "C:\\saver\\" + n + ".bmp", 5000 + trial};
}

inline TResumeState ReadResume(const TCustomIniFile& ini, std::string_view section) {
  namespace K = SettingsKeys;
  return {ini.ReadText(section, K::PrevMovie, {}), ini.ReadText(section, K::PrevImage, {}),
          ini.ReadInt(section, K::PrevMoviePos, 0)};
}

inline constexpr char kRaceOtherSection[] = "UserName=hanako";

inline std::string RaceStartText(std::string_view section) {
  TMemoryStore store;
  store.WriteText(kRaceOtherSection, SettingsKeys::MovieFiles, "C:\\hanako.avi");
  WriteDialogSettings(store, section, RaceStartDialog());
  const TResumeState resume = RaceStartResume();
  WriteResumeState(store, section, resume.Movie, resume.Picture, resume.Position);
  store.WriteText(section, "Unknown", "kept");
  return store.Text();
}

}  // namespace faults_test
