// The least a program can do to show a movie through Media Foundation with the same player the saver uses: a
// borderless topmost 1024x768 popup, the file opened, its picture at its own size in the popup's corner, played
// once. The yardstick for the saver's own CPU time and memory while it plays such a movie.
//   mf_player.exe [/poll] [/repeat] [/fill] <movie file>...
// With /fill the picture is stretched over the whole popup, as the saver shows it at "screen size 100 %".
// With /poll it also reads the cursor position on a 1 ms window timer, as a saver that ends on mouse movement
// must (see mci_player_win.cpp). With /repeat it plays the files in turn, each opened anew, until a key: the
// yardstick for what a night of movie changes leaves behind in Media Foundation itself.
#include <windows.h>
// After windows.h, which they build on.
#include <mmsystem.h>
#include <shellapi.h>

#include <vector>

#include "media/mf_player_win.h"

namespace {
constexpr UINT_PTR kPollTimer = 1;

LRESULT CALLBACK PlayerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  switch (msg) {
    case WM_TIMER: {
      POINT p;
      GetCursorPos(&p);
      return 0;
    }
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
  bool poll = false;
  bool repeat = false;
  bool fill = false;
  std::vector<const wchar_t*> files;
  for (int i = 1; i < argc; ++i) {
    if (lstrcmpiW(argv[i], L"/poll") == 0) {
      poll = true;
    } else if (lstrcmpiW(argv[i], L"/repeat") == 0) {
      repeat = true;
    } else if (lstrcmpiW(argv[i], L"/fill") == 0) {
      fill = true;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) return 2;
  if (!TMfPlayer::Available()) return 6;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlayerProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"CinelleBenchMfPlayer";
  if (!RegisterClassExW(&wc)) return 3;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"mf_player", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 3;
  if (poll && SetTimer(window, kPollTimer, 1, nullptr) == 0) return 6;

  int result = 0;
  {
    TMfPlayer player(window);
    player.OnOpened = [&](bool opened) {
      int width = 0, height = 0;
      if (!opened) {
        result = 4;
        DestroyWindow(window);
        return;
      }
      if (fill) {
        RECT client{};
        GetClientRect(window, &client);
        player.SetDisplayRect(client);
      } else if (player.NaturalSize(width, height)) {
        player.SetDisplayRect(RECT{0, 0, width, height});
      }
      player.Play();
    };
    std::size_t next = 0;
    player.OnNotify = [&](UINT value) {
      if (value == MCI_NOTIFY_ABORTED) return;
      if (value != MCI_NOTIFY_SUCCESSFUL) result = 5;
      if (repeat && value == MCI_NOTIFY_SUCCESSFUL) {
        player.Open(files[next++ % files.size()]);
      } else {
        DestroyWindow(window);
      }
    };
    player.Open(files[next++ % files.size()]);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  LocalFree(argv);
  return result;
}
