#pragma once
// A media player and saver window that play from a script and log every call, for the playlist tests.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "saver/movie_player.h"
#include "saver/playlist.h"

struct TScriptedMovie {
  std::int32_t Length = 30;
  TDisplayRect Rect{0, 0, 320, 240};
};

class TScriptedPlayer final : public TMoviePlayer, public TPlaylistView {
 public:
  // Files the player can open; any other name fails to open.
  std::map<std::string, TScriptedMovie> Files;
  // Files that open but whose play command fails.
  std::vector<std::string> FailingPlays;
  std::vector<std::string> Log;
  // Lowest and highest stack address seen at Open, to tell a loop from recursion.
  std::uintptr_t StackLow = UINTPTR_MAX, StackHigh = 0;

  void SetFileName(const std::string& name) override { FName = name; }
  const std::string& FileName() const override { return FName; }
  void Open() override {
    const char probe = 0;
    const auto here = reinterpret_cast<std::uintptr_t>(&probe);
    StackLow = std::min(StackLow, here);
    StackHigh = std::max(StackHigh, here);
    if (FDevice != 0) Close();
    auto it = Files.find(FName);
    if (it == Files.end()) {
      Log.push_back("open-fail " + FName);
      throw std::runtime_error("cannot open " + FName);
    }
    Log.push_back("open " + FName);
    FOpenName = FName;
    FDevice = ++FNextDevice;
    FLength = it->second.Length;
    FPosition = 0;
  }
  std::int32_t Position() override {
    if (FDevice == 0) throw std::runtime_error("no device");
    return FPosition;
  }
  std::int32_t Length() override {
    if (FDevice == 0) throw std::runtime_error("no device");
    return FLength;
  }
  void SetPosition(std::int32_t position) override {
    Log.push_back("seek " + std::to_string(position));
    if (FDevice != 0 && position <= FLength) FPosition = position;
  }
  void Play() override {
    for (const auto& f : FailingPlays) {
      if (f == FName) {
        Log.push_back("play-fail " + FName);
        throw std::runtime_error("play failed");
      }
    }
    Log.push_back("play " + FName);
  }
  void Close() override {
    if (FDevice != 0) Log.push_back("close " + FOpenName);
    FDevice = 0;
  }
  void Pause() override { Log.push_back("pause"); }
  bool DisplayRect(TDisplayRect& rect) override {
    if (FDevice == 0) return false;
    rect = Files[FName].Rect;
    return true;
  }
  void SetDisplayRect(const TDisplayRect&) override {}
  std::uint32_t DeviceID() const override { return FDevice; }

  void PlaceMovie() override { Log.push_back("place"); }
  void HideDisplay() override { Log.push_back("hide"); }
  void DrawBackground() override { Log.push_back("draw"); }

  // The movie ran to its end; the device stands at `position`.
  void Finish(std::int32_t position) { FPosition = position; }
  std::int32_t LengthOfOpen() const { return FLength; }
  void ClearLog() { Log.clear(); }

 private:
  std::string FName;
  std::string FOpenName;
  std::uint32_t FDevice = 0;
  std::uint32_t FNextDevice = 0;
  std::int32_t FLength = 0;
  std::int32_t FPosition = 0;
};
