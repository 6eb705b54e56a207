// Plays one file with TMfPlayer in a window of its own and prints what it saw, one "key value" a line. Once its
// window and player are gone and the sessions shut down on threads of their own have ended (or its wait for
// them is over), it prints "shutdowns" (how many ran on threads of their own), "shutdowns_left" (1 when one was
// still running) and "done", and returns 0: the exit status tells whether anything crashed in the teardown.
//   mf_probe.exe <file> play | seek <ms> | pause | close-pending | close-playing | repeat <plays> | device-lost |
//                sound-change | close-reopen <closes>
//                [/renderer | /renderer-child | /yuv-unreachable | /short-length]
// close-reopen: the play closed at a different moment of its first second each time, then opened again, as many
// times as given; "closes" says how many closes came back, "longest_close_ms" how long the longest took.
// device-lost: a second into the play the player is handed the error of a lost Direct3D device, as the session
// reports it; "lost_at" is the position then, "after_loss" the position and "presenter_after_loss" the presenter
// half a second later.
// With /renderer the player takes the enhanced video renderer, which the system's choice gives Windows only, and
// has it draw into the probe's window itself: under Wine it shows only in top-level windows. /renderer-child
// takes it as Windows does, in a picture window of its own, where Wine shows nothing of it. "presenter" says
// which one showed the movie at its end (0 the renderer, 1 the grabber), "presenter_at_open" which one had it
// when it opened. /yuv-unreachable has the grabber ask first for frames in a YUV that no decoder delivers; "yuv"
// says whether the frames came in YUV when "colour" was read. /short-length has the player take the movie as
// 100 ms long, so that its clock runs past the length.
#include <windows.h>
// After windows.h, which they build on.
#include <mmsystem.h>
#include <shellapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "media/mf_player_win.h"
#include "tests/win/support/handle_table_win.h"

namespace {
// Where the picture goes inside the probe's window: away from the corner, so that a picture drawn at the
// window's origin instead would be caught.
constexpr int kLeft = 40;
constexpr int kTop = 30;
constexpr UINT_PTR kLookTimer = 1;
constexpr UINT_PTR kDeadlineTimer = 2;
constexpr UINT_PTR kQuietTimer = 3;
constexpr UINT_PTR kResumeTimer = 4;
constexpr UINT_PTR kAfterLossTimer = 5;
constexpr UINT_PTR kCloseTimer = 6;
// D3DERR_DEVICELOST.
constexpr long kDeviceLost = static_cast<long>(0x88760868);
// How long an open may take to its end (each open's, where there are several).
constexpr UINT kDeadlineMs = 25000;
// The wait for the shutdowns on threads of their own: far more than they take, which is milliseconds.
constexpr DWORD kShutdownWaitMs = 20000;

void Say(const char* key, long long value) {
  std::printf("%s %lld\n", key, value);
  std::fflush(stdout);
}

struct TProbe {
  HWND Window = nullptr;
  std::unique_ptr<TMfPlayer> Player;
  std::wstring Scenario;
  int SeekTo = 0;
  int Width = 0;
  int Height = 0;
  DWORD Started = 0;
  // The first and the last picture colour seen while the clip played (a decoder that starts late shows its
  // first frame late), and the position at the first one.
  long long FirstColour = -1;
  // The position at the first look, 100 ms into the play.
  long long FirstClock = -1;
  long long PausedAt = -1;
  long long LostAt = -1;
  long long FirstPosition = -1;
  long long Colour = -1;
  // The colours at the middles of the window's quarters (top left, top right, bottom left, bottom right) when
  // they last showed a picture: where a picture fills the whole window (Wine's renderer), its quadrants.
  long long Quarters[4] = {-1, -1, -1, -1};
  // Whether the frames came in YUV when the colour was last read.
  long long Yuv = -1;
  long long InsideCorner = -1;
  long long Outside = -1;
  // repeat: the plays to make, the plays made, and the process's events after the first.
  int Plays = 0;
  int Played = 0;
  long long EventsAfterFirst = -1;
  // close-reopen: the longest close.
  DWORD LongestClose = 0;
  std::wstring File;
  // sound-change: the position when the player was told, the position it reported right after, and the
  // picture window before the change.
  long long ChangedAt = -1;
  long long LeastAfterChange = -1;
  HWND PictureBefore = nullptr;
};
TProbe* Probe = nullptr;

void Finish() {
  Probe->Player.reset();
  DestroyWindow(Probe->Window);
}

// The event objects this process holds, from the system's handle table (kinds of object are numbered there: the
// number of a fresh event's kind tells which entries are events); -1 when the table cannot be read.
long long EventHandles() {
  const HANDLE marker = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::vector<unsigned char> buffer;
  const SYSTEM_HANDLE_INFORMATION* table = ReadHandleTable(buffer);
  long long count = -1;
  if (table != nullptr && marker != nullptr) {
    const ULONG self = GetCurrentProcessId();
    int kind = -1;
    for (ULONG i = 0; i < table->Count; ++i) {
      if (table->Handle[i].OwnerPid == self &&
          table->Handle[i].HandleValue == static_cast<USHORT>(reinterpret_cast<ULONG_PTR>(marker))) {
        kind = table->Handle[i].ObjectType;
      }
    }
    count = 0;
    for (ULONG i = 0; i < table->Count; ++i) {
      if (table->Handle[i].OwnerPid == self && table->Handle[i].ObjectType == kind) ++count;
    }
    // Without the marker itself.
    --count;
  }
  if (marker != nullptr) CloseHandle(marker);
  return count;
}

// The colour on the screen at a point of the probe's window, as 0xRRGGBB; by default the picture's centre.
long long ScreenColour(int x = -1, int y = -1) {
  POINT centre{x >= 0 ? x : kLeft + Probe->Width / 2, y >= 0 ? y : kTop + Probe->Height / 2};
  ClientToScreen(Probe->Window, &centre);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, centre.x, centre.y);
  ReleaseDC(nullptr, screen);
  return (static_cast<long long>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

void Opened(bool ok) {
  TMfPlayer& player = *Probe->Player;
  Say("opened", ok ? 1 : 0);
  if (!ok) {
    Finish();
    return;
  }
  Say("video", player.HasVideo() ? 1 : 0);
  Say("presenter_at_open", static_cast<long long>(player.Presenter()));
  int width = 0, height = 0;
  if (player.NaturalSize(width, height)) {
    Say("width", width);
    Say("height", height);
    Probe->Width = width;
    Probe->Height = height;
  }
  Say("length", player.Length());
  player.SetDisplayRect(RECT{kLeft, kTop, width, height});
  if (Probe->Scenario == L"seek") {
    player.SetPosition(Probe->SeekTo);
    Say("position_before_play", player.Position());
  }
  Probe->Started = GetTickCount();
  player.Play();
  if (Probe->Scenario == L"close-reopen") {
    // Spread over the play's first second, a step that meets the frames' rhythm at ever other points.
    SetTimer(Probe->Window, kCloseTimer, 20 + (Probe->Played * 173) % 900, nullptr);
    return;
  }
  SetTimer(Probe->Window, kLookTimer, 100, nullptr);
}

void CloseAndReopen() {
  const DWORD before = GetTickCount();
  Probe->Player->Close();
  Probe->LongestClose = std::max(Probe->LongestClose, GetTickCount() - before);
  if (++Probe->Played < Probe->Plays) {
    SetTimer(Probe->Window, kDeadlineTimer, kDeadlineMs, nullptr);
    Probe->Player->Open(Probe->File);
    return;
  }
  Say("closes", Probe->Played);
  Say("longest_close_ms", Probe->LongestClose);
  Finish();
}

void Notified(UINT value) {
  // A play that ends before its close is closed by the next timer all the same.
  if (Probe->Scenario == L"close-reopen") return;
  if (Probe->Scenario == L"close-playing") {
    // Every report, however many come: one abort is what a closed play owes.
    std::printf("notified %u\n", value);
    std::fflush(stdout);
    return;
  }
  Say("first_clock", Probe->FirstClock);
  for (int i = 0; i < 4; ++i) Say(("window_quarter_" + std::to_string(i)).c_str(), Probe->Quarters[i]);
  if (Probe->Colour >= 0) {
    Say("first_colour", Probe->FirstColour);
    Say("first_position", Probe->FirstPosition);
    Say("colour", Probe->Colour);
    Say("yuv", Probe->Yuv);
    Say("inside_corner", Probe->InsideCorner);
    Say("outside", Probe->Outside);
  }
  if (Probe->Scenario == L"repeat" && value == MCI_NOTIFY_SUCCESSFUL && ++Probe->Played < Probe->Plays) {
    // Movie after movie, as a saver's night goes: each opened anew, the one before closed by the open.
    if (Probe->Played == 1) Probe->EventsAfterFirst = EventHandles();
    // The looks wait for the next open, which sets them going again.
    KillTimer(Probe->Window, kLookTimer);
    Probe->FirstClock = -1;
    Probe->Player->Open(Probe->File);
    return;
  }
  if (Probe->Scenario == L"repeat") {
    KillTimer(Probe->Window, kLookTimer);
    Probe->Player->Close();
    Say("plays", Probe->Played);
    Say("notify", value);
    // The count after the last play once the closed sessions are gone, the last one's shutdown included.
    Say("events_after_first", Probe->EventsAfterFirst);
    Say("shutdowns_left_before_count", TMfPlayer::FinishShutdowns(kShutdownWaitMs) ? 0 : 1);
    Say("events_after_last", EventHandles());
    Finish();
    return;
  }
  if (Probe->Scenario == L"sound-change") {
    const HWND picture = GetWindow(Probe->Window, GW_CHILD);
    Say("picture_window_replaced", picture != nullptr && picture != Probe->PictureBefore ? 1 : 0);
    Say("least_position_after_change", Probe->LeastAfterChange);
  }
  Say("notify", value);
  Say("presenter", static_cast<long long>(Probe->Player->Presenter()));
  Say("elapsed", static_cast<long long>(GetTickCount() - Probe->Started));
  if (value == MCI_NOTIFY_SUCCESSFUL) Say("position_at_end", Probe->Player->Position());
  Finish();
}

LRESULT CALLBACK ProbeProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kLookTimer) {
        if (Probe->Player && Probe->FirstClock < 0) {
          Probe->FirstClock = Probe->Player->Position();
          if (Probe->Scenario == L"close-playing") {
            KillTimer(window, kLookTimer);
            Probe->Player->Close();
            SetTimer(window, kQuietTimer, 1500, nullptr);
            return 0;
          }
        }
        if (Probe->Player && Probe->Scenario == L"pause" && Probe->PausedAt < 0 && Probe->Player->Position() >= 500) {
          // Held for a second half a second into the play: the clock must stand still meanwhile.
          Probe->Player->Pause();
          Probe->PausedAt = Probe->Player->Position();
          SetTimer(window, kResumeTimer, 1000, nullptr);
        }
        if (Probe->Player && Probe->Scenario == L"device-lost" && Probe->LostAt < 0 &&
            Probe->Player->Position() >= 1000) {
          Probe->LostAt = Probe->Player->Position();
          Probe->Player->InjectSessionError(kDeviceLost);
          SetTimer(window, kAfterLossTimer, 500, nullptr);
        }
        if (Probe->Player && Probe->ChangedAt >= 0) {
          const long long now = Probe->Player->Position();
          if (Probe->LeastAfterChange < 0 || now < Probe->LeastAfterChange) Probe->LeastAfterChange = now;
        }
        if (Probe->Player && Probe->Scenario == L"sound-change" && Probe->ChangedAt < 0 &&
            Probe->Player->Position() >= 1000) {
          // Told as the session tells it that the sound device went away, a second into the play.
          Probe->PictureBefore = GetWindow(window, GW_CHILD);
          Probe->ChangedAt = Probe->Player->Position();
          Probe->Player->SoundDeviceChanged();
          Say("changed_at", Probe->ChangedAt);
          Say("position_after_change", Probe->Player->Position());
        }
        if (Probe->Player && Probe->Player->HasVideo()) {
          // The window's quarters, kept while they show a picture (not the window's white, nor black).
          RECT client{};
          GetClientRect(Probe->Window, &client);
          long long quarters[4];
          bool shown = true;
          for (int i = 0; i < 4; ++i) {
            quarters[i] = ScreenColour(client.right * (i % 2 == 0 ? 1 : 3) / 4, client.bottom * (i < 2 ? 1 : 3) / 4);
            shown = shown && quarters[i] != 0xFFFFFF && quarters[i] != 0x000000;
          }
          if (shown) std::copy(quarters, quarters + 4, Probe->Quarters);
          const long long colour = ScreenColour();
          // The probe window's white is no picture, nor the picture window's black before the first frame.
          if (colour != 0xFFFFFF && colour != 0x000000) {
            if (Probe->FirstColour < 0) {
              Probe->FirstColour = colour;
              Probe->FirstPosition = Probe->Player->Position();
            }
            Probe->Colour = colour;
            Probe->Yuv = Probe->Player->FramesInYuv() ? 1 : 0;
            // Just inside the picture's far corner, and just outside its near one: a picture in the wrong
            // place or of the wrong size shows at one or misses the other.
            Probe->InsideCorner = ScreenColour(kLeft + Probe->Width - 6, kTop + Probe->Height - 6);
            Probe->Outside = ScreenColour(kLeft - 6, kTop - 6);
          }
        }
      } else if (wParam == kCloseTimer) {
        KillTimer(window, kCloseTimer);
        CloseAndReopen();
      } else if (wParam == kResumeTimer) {
        KillTimer(window, kResumeTimer);
        Say("paused_at", Probe->PausedAt);
        Say("after_pause", Probe->Player->Position());
        Probe->Player->Pause();
      } else if (wParam == kAfterLossTimer) {
        KillTimer(window, kAfterLossTimer);
        Say("lost_at", Probe->LostAt);
        Say("after_loss", Probe->Player->Position());
        Say("presenter_after_loss", static_cast<long long>(Probe->Player->Presenter()));
      } else if (wParam == kDeadlineTimer) {
        std::printf("deadline\n");
        if (Probe->Player && Probe->Player->IsOpen()) Say("position_at_deadline", Probe->Player->Position());
        Say("last_colour", Probe->Colour);
        Finish();
      } else if (wParam == kQuietTimer) {
        // First quiet spell with the closed player still there, the second after it is gone.
        if (Probe->Player) {
          Probe->Player.reset();
        } else {
          KillTimer(window, kQuietTimer);
          Finish();
        }
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, msg, wParam, lParam);
  }
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) return 2;
  TMfPlayerOptions options;
  if (lstrcmpiW(argv[argc - 1], L"/yuv-unreachable") == 0) {
    options.GrabberYuvUnreachable = true;
    --argc;
  } else if (lstrcmpiW(argv[argc - 1], L"/short-length") == 0) {
    options.LengthMs = 100;
    --argc;
  }
  if (lstrcmpiW(argv[argc - 1], L"/renderer") == 0 || lstrcmpiW(argv[argc - 1], L"/renderer-child") == 0) {
    options.Presenter = pfRenderer;
    options.RendererInDisplay = lstrcmpiW(argv[argc - 1], L"/renderer") == 0;
    --argc;
  }
  Say("available", TMfPlayer::Available() ? 1 : 0);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"CinelleMfProbe";
  RegisterClassExW(&wc);
  TProbe probe;
  Probe = &probe;
  probe.Scenario = argv[2];
  if (argc > 3) probe.SeekTo = probe.Plays = _wtoi(argv[3]);
  probe.File = argv[1];
  probe.Window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"mf_probe", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                 nullptr, nullptr, instance, nullptr);
  probe.Player = std::make_unique<TMfPlayer>(probe.Window, options);
  probe.Player->OnOpened = [](bool ok) {
    if (Probe->Scenario == L"close-pending") {
      std::printf("callback after close\n");
      return;
    }
    Opened(ok);
  };
  probe.Player->OnNotify = [](UINT value) {
    if (Probe->Scenario == L"close-pending") {
      std::printf("callback after close\n");
      return;
    }
    Notified(value);
  };
  SetTimer(probe.Window, kDeadlineTimer, kDeadlineMs, nullptr);
  probe.Player->Open(argv[1]);
  if (probe.Scenario == L"close-pending") {
    // Closed while its open is pending, then gone: whatever the system still delivers must find nobody.
    probe.Player->Close();
    SetTimer(probe.Window, kQuietTimer, 1500, nullptr);
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  LocalFree(argv);
  Say("shutdowns", TMfPlayer::ShutdownsStarted());
  const bool finished = TMfPlayer::FinishShutdowns(kShutdownWaitMs);
  Say("shutdowns_left", finished ? 0 : 1);
  // As the program ends: Media Foundation shut down once nothing of it runs any more.
  if (finished) TMfPlayer::EndMediaFoundation();
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
