// The least a program can do to show a movie through MCI: a borderless 1024x768 popup, the file opened with
// the device type the system chooses, its video directed into the popup, played once. The yardstick for the
// saver's own CPU time, start-up and memory while it plays a movie.
//   mci_player.exe [/poll] [/repeat] <movie file>...
// With /poll it also reads the cursor position on a 1 ms window timer, as a saver that ends on mouse movement
// must: the least any such saver can cost, since under Wine each tick costs more than the movie itself.
// With /repeat it plays the files in turn, closing each device and opening the next, until a key: the yardstick
// for what a night of movie changes leaves behind in the system's own players.
#include <windows.h>
// After windows.h, which they build on.
#include <mmsystem.h>
#include <digitalv.h>
#include <shellapi.h>

#include <vector>

namespace {
constexpr UINT_PTR kPollTimer = 1;

struct TPlayer {
  HWND Window = nullptr;
  std::vector<const wchar_t*> Files;
  std::size_t Next = 0;
  bool Repeat = false;
  MCIDEVICEID Device = 0;
};

template <typename TParms>
MCIERROR Send(MCIDEVICEID device, UINT command, DWORD flags, TParms& parms) {
  return mciSendCommandW(device, command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}

void CloseDevice(TPlayer& player) {
  if (player.Device == 0) return;
  MCI_GENERIC_PARMS close{};
  Send(player.Device, MCI_CLOSE, MCI_WAIT, close);
  player.Device = 0;
}

// Opens the next file into the window and plays it with a notification; 0 or the failing command's error.
MCIERROR PlayNext(TPlayer& player) {
  CloseDevice(player);
  MCI_OPEN_PARMSW open{};
  open.lpstrElementName = player.Files[player.Next];
  player.Next = (player.Next + 1) % player.Files.size();
  if (const MCIERROR error = Send(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, open)) return error;
  player.Device = open.wDeviceID;
  MCI_DGV_WINDOW_PARMSW target{};
  target.hWnd = player.Window;
  Send(player.Device, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT, target);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(player.Window);
  return Send(player.Device, MCI_PLAY, MCI_NOTIFY, play);
}

LRESULT CALLBACK PlayerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* player = reinterpret_cast<TPlayer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (msg) {
    case WM_TIMER: {
      POINT p;
      GetCursorPos(&p);
      return 0;
    }
    case MM_MCINOTIFY:
      // Only the end of a play moves on; a play cut short by the close of its device notifies too.
      if (player == nullptr) return 0;
      if (player->Repeat && wParam == MCI_NOTIFY_SUCCESSFUL) {
        if (PlayNext(*player) != 0) DestroyWindow(window);
      } else if (!player->Repeat) {
        DestroyWindow(window);
      }
      return 0;
    case WM_KEYDOWN:
      DestroyWindow(window);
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
  if (argv == nullptr) return 2;
  TPlayer player;
  bool poll = false;
  for (int i = 1; i < argc; ++i) {
    if (lstrcmpiW(argv[i], L"/poll") == 0) {
      poll = true;
    } else if (lstrcmpiW(argv[i], L"/repeat") == 0) {
      player.Repeat = true;
    } else {
      player.Files.push_back(argv[i]);
    }
  }
  if (player.Files.empty()) return 2;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlayerProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"CinelleBenchPlayer";
  if (!RegisterClassExW(&wc)) return 3;
  player.Window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"mci_player", WS_POPUP | WS_VISIBLE, 0, 0,
                                  1024, 768, nullptr, nullptr, instance, &player);
  if (player.Window == nullptr) return 3;
  if (PlayNext(player) != 0) return 4;
  if (poll && SetTimer(player.Window, kPollTimer, 1, nullptr) == 0) return 6;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  CloseDevice(player);
  LocalFree(argv);
  return 0;
}
