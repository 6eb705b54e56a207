// The least a program can do to show a movie through MCI: a borderless 1024x768 popup, the file opened with
// the device type the system chooses, its video directed into the popup, played once. The yardstick for the
// saver's own CPU time, start-up and memory while it plays a movie.
//   mci_player.exe [/poll] <movie file>
// With /poll it also reads the cursor position on a 1 ms window timer, as a saver that ends on mouse movement
// must: the least any such saver can cost, since under Wine each tick costs more than the movie itself.
#include <windows.h>
// After windows.h, which they build on.
#include <mmsystem.h>
#include <digitalv.h>
#include <shellapi.h>

namespace {
constexpr UINT_PTR kPollTimer = 1;

LRESULT CALLBACK PlayerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  switch (msg) {
    case WM_TIMER: {
      POINT p;
      GetCursorPos(&p);
      return 0;
    }
    case MM_MCINOTIFY:
      DestroyWindow(window);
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

template <typename TParms>
MCIERROR Send(MCIDEVICEID device, UINT command, DWORD flags, TParms& parms) {
  return mciSendCommandW(device, command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  const bool poll = argc >= 3 && lstrcmpiW(argv[1], L"/poll") == 0;
  const wchar_t* movie = argv[poll ? 2 : 1];

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlayerProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"CinelleBenchPlayer";
  if (!RegisterClassExW(&wc)) return 3;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"mci_player", WS_POPUP | WS_VISIBLE, 0, 0,
                                1024, 768, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 3;

  MCI_OPEN_PARMSW open{};
  open.lpstrElementName = movie;
  if (Send(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, open) != 0) return 4;
  MCI_DGV_WINDOW_PARMSW target{};
  target.hWnd = window;
  Send(open.wDeviceID, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT, target);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  if (Send(open.wDeviceID, MCI_PLAY, MCI_NOTIFY, play) != 0) return 5;

  if (poll && SetTimer(window, kPollTimer, 1, nullptr) == 0) return 6;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  MCI_GENERIC_PARMS close{};
  Send(open.wDeviceID, MCI_CLOSE, MCI_WAIT, close);
  LocalFree(argv);
  return 0;
}
