#include "media/movie_player_win.h"

#include <exception>
#include <utility>

#include "toolkit/error_box_win.h"
#include "toolkit/text_win.h"

namespace {
constexpr wchar_t kWindowClass[] = L"CinelleMoviePlayer";

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(ModuleInstance(), kWindowClass, &wc)) return;
  wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = ModuleInstance();
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
}

// A name whose look-up may wait for a network: left to the helper, which waits in its own process.
bool OnNetwork(const std::wstring& path) {
  if (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/')) return true;
  if (path.size() < 3 || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/')) return false;
  const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_REMOTE;
}
}  // namespace

TMoviePlayerWin::TMoviePlayerWin(TSecondFactory second)
    : FSecondFactory(std::move(second)), FChooser(FMci, nullptr, *this) {
  RegisterWindowClass(&TMoviePlayerWin::WndProc);
  // A message-only window: nothing of it is ever seen.
  FWindow.reset(CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), nullptr));
  if (FWindow) SetWindowLongPtrW(FWindow.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FHelper.Answers = FWindow.get();
  FMedia.OnNotify = [this](TMediaPlayer&, UINT value) { FChooser.MciNotify(ToNotifyValue(value)); };
}

TMoviePlayerWin::~TMoviePlayerWin() {
  FChooser.OnOpened = nullptr;
  FChooser.OnNotify = nullptr;
  FMedia.OnNotify = nullptr;
  FChooser.Close();
  FHelper.Abandon();
  if (FWindow) SetWindowLongPtrW(FWindow.get(), GWLP_USERDATA, 0);
}

void TMoviePlayerWin::SetDisplay(HWND display) {
  FMedia.Display = display;
  if (!FSecond && FSecondFactory) {
    FSecond = FSecondFactory(display);
    if (FSecond) FSecond->SetSilent(FSilent);
    FChooser.SetSecond(FSecond.get());
  }
}

void TMoviePlayerWin::SetSilent(bool silent) {
  FSilent = silent;
  if (FSecond) FSecond->SetSilent(silent);
}

LRESULT CALLBACK TMoviePlayerWin::WndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  auto* self = reinterpret_cast<TMoviePlayerWin*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, msg, wParam, lParam);
  switch (msg) {
    case TTrialHelper::kAnswerMessage:
    case TTrialHelper::kLastAnswerMessage:
    case TTrialHelper::kLostMessage:
    case kDeliverMessage:
    case WM_TIMER:
      try {
        self->HandleMessage(msg, wParam, lParam);
      } catch (const std::exception& e) {
        ShowException(e);
      }
      return 0;
    default:
      return DefWindowProcW(window, msg, wParam, lParam);
  }
}

void TMoviePlayerWin::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TTrialHelper::kAnswerMessage:
    case TTrialHelper::kLastAnswerMessage: {
      // An answer of a helper given up belongs to nobody.
      if (wParam != FHelper.Generation()) return;
      // A helper that ends after its answer is let go first: the next file goes to a new one.
      if (msg == TTrialHelper::kLastAnswerMessage) FHelper.Abandon();
      const auto answer = static_cast<std::uint32_t>(lParam);
      FChooser.TrialAnswered(answer == 0 ? trOpened : answer == kTrialRefusedAnswer ? trRefused : trFailed);
      return;
    }
    case TTrialHelper::kLostMessage:
      if (wParam == FHelper.Generation()) FChooser.TrialLost();
      return;
    case kDeliverMessage:
      FChooser.Deliver();
      return;
    case WM_TIMER:
      KillTimer(FWindow.get(), wParam);
      if (wParam == kTrialTimer) FChooser.DeadlinePassed(dlTrial);
      if (wParam == kSecondTimer) FChooser.DeadlinePassed(dlSecond);
      return;
    default:
      return;
  }
}

bool TMoviePlayerWin::FileExists(const std::string& fileName) {
  const std::wstring path = AnsiToWide(fileName);
  if (OnNetwork(path)) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  // Only a name that is certainly not there counts as missing. Anything else (a file held by another program,
  // one without the right to read it, a named pipe, which Wine answers with an invalid parameter) is there and
  // goes to the helper, which finds out in its own process.
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return false;
    default:
      return true;
  }
}

bool TMoviePlayerWin::HeadersRefused(const std::string& fileName) { return MovieHeadersRefused(AnsiToWide(fileName)); }

bool TMoviePlayerWin::SendTrial(const std::string& fileName) { return FHelper.Send(AnsiToWide(fileName)); }

void TMoviePlayerWin::SetDeadline(TDeadline which, std::uint32_t ms) {
  SetTimer(FWindow.get(), which == dlTrial ? kTrialTimer : kSecondTimer, ms, nullptr);
}

void TMoviePlayerWin::CancelDeadline(TDeadline which) {
  KillTimer(FWindow.get(), which == dlTrial ? kTrialTimer : kSecondTimer);
}

void TMoviePlayerWin::PostDeliver() { PostMessageW(FWindow.get(), kDeliverMessage, 0, 0); }
