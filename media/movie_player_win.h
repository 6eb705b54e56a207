#pragma once
// The saver's movie player on Windows: the chooser (media/movie_chooser.h) over MCI, the second player and the
// helper process that tries each file, with the window that brings their events to the GUI thread.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "media/mci_player_win.h"
#include "media/movie_chooser.h"
#include "media/second_player_win.h"
#include "media/trial_helper_win.h"
#include "toolkit/handles_win.h"

class TMoviePlayerWin final : private TChooserHost {
 public:
  using TSecondFactory = std::function<std::unique_ptr<TSecondDevice>(HWND display)>;

  explicit TMoviePlayerWin(TSecondFactory second = MakeSecondDevice);
  ~TMoviePlayerWin() override;
  TMoviePlayerWin(const TMoviePlayerWin&) = delete;
  TMoviePlayerWin& operator=(const TMoviePlayerWin&) = delete;

  TMoviePlayer& Player() { return FChooser; }
  // The window the movies are drawn into; set once, before the first open.
  void SetDisplay(HWND display);
  // This program, started as the helper that tries each file; empty (the default): files are opened here
  // without a trial. Set before the first open.
  void SetHelperProgram(std::wstring program) { FHelper.Program = std::move(program); }
  // Plays the movies opened from then on without their sound, on either player; set before SetDisplay. The
  // second player leaves its sound out by itself, which the mixer's line mute does not reach everywhere.
  void SetSilent(bool silent);
  // The running helper's process id; 0 when none runs.
  DWORD HelperProcessId() const { return FHelper.ProcessId(); }

 private:
  static constexpr UINT kDeliverMessage = WM_APP + 3;
  static constexpr UINT_PTR kTrialTimer = 1;
  static constexpr UINT_PTR kSecondTimer = 2;

  static LRESULT CALLBACK WndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  void HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // TChooserHost
  bool FileExists(const std::string& fileName) override;
  bool HeadersRefused(const std::string& fileName) override;
  bool SendTrial(const std::string& fileName, TTrialKind kind) override;
  void AbandonTrial() override { FHelper.Abandon(); }
  void SetDeadline(TDeadline which, std::uint32_t ms) override;
  void CancelDeadline(TDeadline which) override;
  void PostDeliver() override;

  TSecondFactory FSecondFactory;
  TMediaPlayer FMedia;
  TMciMoviePlayer FMci{FMedia};
  std::unique_ptr<TSecondDevice> FSecond;
  bool FSilent = false;
  // Receives the helper's answers, the deliveries and the deadlines.
  TWindowGuard FWindow;
  // Ends before the window goes: its reader posts to it.
  TTrialHelper FHelper;
  TMovieChooser FChooser;
};
