#pragma once
// A media player and saver window that play from a script and log every call, for the playlist tests.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "media/movie_player.h"
#include "saver/playlist.h"

struct TScriptedMovie {
  std::int32_t Length = 30;
  TDisplayRect Rect{0, 0, 320, 240};
};

// Opens complete later: Open only takes the file, and Complete reports the outcome, as the window's message
// would.
class TScriptedPlayer final : public TMoviePlayer, public TPlaylistView {
 public:
  // Files the player can open; any other name fails to open when its open completes.
  std::map<std::string, TScriptedMovie> Files;
  // Files refused at once: Open throws for them, as for a file that does not exist.
  std::set<std::string> Missing;
  // The files handed over to be tried ahead, in order.
  std::vector<std::string> Ahead;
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
    FPending.clear();
    if (Missing.count(FName) != 0) {
      Log.push_back("missing " + FName);
      throw std::runtime_error("no file " + FName);
    }
    FPending = FName;
  }
  void TryAhead(const std::string& fileName) override { Ahead.push_back(fileName); }
  // The name whose open has not completed; empty when none is under way.
  const std::string& Pending() const { return FPending; }
  // Reports the outcome of the open under way; false when there is none.
  bool Complete() {
    if (FPending.empty()) return false;
    const std::string name = FPending;
    FPending.clear();
    auto it = Files.find(name);
    if (it == Files.end()) {
      Log.push_back("open-fail " + name);
      if (OnOpened) OnOpened(false);
      return true;
    }
    Log.push_back("open " + name);
    FOpenName = name;
    FDevice = ++FNextDevice;
    FLength = it->second.Length;
    FPosition = 0;
    if (OnOpened) OnOpened(true);
    return true;
  }
  // Completes opens until none is under way, as the message loop would; without a playlist to continue,
  // requests to continue are left counted.
  void Settle(TMoviePlaylist* playlist = nullptr) {
    for (;;) {
      while (Complete()) {
      }
      if (playlist == nullptr || ContinueAsked == 0) return;
      --ContinueAsked;
      playlist->Continue();
    }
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
  // Also cancels an open under way: its outcome is never reported.
  void Close() override {
    if (FDevice != 0) Log.push_back("close " + FOpenName);
    FDevice = 0;
    FPending.clear();
  }
  void Pause() override { Log.push_back("pause"); }
  bool DisplayRect(TDisplayRect& rect) override {
    if (FDevice == 0) return false;
    rect = Files[FName].Rect;
    return true;
  }
  void SetDisplayRect(const TDisplayRect&) override {}
  bool IsOpen() const override { return FDevice != 0; }

  void PlaceMovie() override { Log.push_back("place"); }
  void HideDisplay() override { Log.push_back("hide"); }
  void DrawBackground() override { Log.push_back("draw"); }
  void ContinueLater() override { ++ContinueAsked; }
  // Calls of ContinueLater not answered yet.
  int ContinueAsked = 0;
  void WaitForFolder(const std::string& folder) override { Log.push_back("wait " + folder); }

  // The movie ran to its end; the device stands at `position`.
  void Finish(std::int32_t position) { FPosition = position; }
  std::int32_t LengthOfOpen() const { return FLength; }
  void ClearLog() { Log.clear(); }

 private:
  std::string FName;
  std::string FOpenName;
  std::string FPending;
  std::uint32_t FDevice = 0;
  std::uint32_t FNextDevice = 0;
  std::int32_t FLength = 0;
  std::int32_t FPosition = 0;
};
