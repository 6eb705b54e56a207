#include "media/mci_player_win.h"

#include <mmsystem.h>
// digitalv.h after mmsystem.h: it builds on its records.
#include <digitalv.h>

#include <atomic>
#include <string>

#include "toolkit/error_box_win.h"

namespace {
constexpr wchar_t kNotifyClass[] = L"CinelleMediaPlayerNotify";

std::string ErrorText(MCIERROR code) {
  wchar_t text[256] = {};
  if (!mciGetErrorStringW(code, text, static_cast<UINT>(sizeof text / sizeof text[0]))) {
    return "MCI error " + std::to_string(code);
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

template <typename TParms>
MCIERROR Send(MCIDEVICEID device, UINT command, DWORD flags, TParms& parms) {
  return mciSendCommandW(device, command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}

void Check(MCIERROR code) {
  if (code != 0) throw EMCIDeviceError(ErrorText(code), code);
}

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

// A device opened without an alias takes the file's name as its own, and a second open of the same file in this
// process then fails (MCIERR_DEVICE_OPEN): the monitors of one saver may show the same movie at once.
std::string NextAlias() {
  static std::atomic<unsigned> count{0};
  return "cinelle" + std::to_string(++count);
}
}  // namespace

void TMediaPlayer::RegisterNotifyClass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(ModuleInstance(), kNotifyClass, &wc)) return;
  wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &TMediaPlayer::NotifyWndProc;
  wc.hInstance = ModuleInstance();
  wc.lpszClassName = kNotifyClass;
  RegisterClassExW(&wc);
}

TMediaPlayer::TMediaPlayer() {
  RegisterNotifyClass();
  // A message-only window: it only receives the device's completion notifications.
  FNotifyWindow = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(),
                                  this);
}

TMediaPlayer::~TMediaPlayer() {
  Close();
  if (FNotifyWindow != nullptr) {
    SetWindowLongPtrW(FNotifyWindow, GWLP_USERDATA, 0);
    DestroyWindow(FNotifyWindow);
  }
}

LRESULT CALLBACK TMediaPlayer::NotifyWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (msg == MM_MCINOTIFY) {
    auto* self = reinterpret_cast<TMediaPlayer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && self->OnNotify) {
      try {
        self->OnNotify(*self, static_cast<UINT>(wParam));
      } catch (const std::exception& e) {
        ShowException(e);
      }
    }
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

void TMediaPlayer::RequireDevice() const {
  if (FDeviceID == 0) throw EMCIDeviceError(ErrorText(MCIERR_INVALID_DEVICE_ID), MCIERR_INVALID_DEVICE_ID);
}

void TMediaPlayer::Open() {
  Close();
  // No device type: the system chooses it from the file.
  MCI_OPEN_PARMSA open = {};
  open.lpstrElementName = FileName.c_str();
  const std::string alias = NextAlias();
  open.lpstrAlias = alias.c_str();
  const MCIERROR error =
      mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
  Check(error);
  FDeviceID = open.wDeviceID;
  if (Silent) {
    // Both, as devices honour one or the other: "set audio all off" is every device's command (Windows' AVI and
    // MPEG devices take it; Wine's AVI device records it and plays the sound all the same), and "setaudio
    // volume to 0" the digital-video one (Wine's MPEG device takes it). Refusals are not raised: a movie on a
    // second monitor that is heard is better than none.
    MCI_SET_PARMS set = {};
    set.dwAudio = MCI_SET_AUDIO_ALL;
    Send(FDeviceID, MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF | MCI_WAIT, set);
    MCI_DGV_SETAUDIO_PARMSW volume = {};
    volume.dwItem = MCI_DGV_SETAUDIO_VOLUME;
    volume.dwValue = 0;
    Send(FDeviceID, MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE | MCI_WAIT, volume);
  }

  MCI_GETDEVCAPS_PARMS caps = {};
  caps.dwItem = MCI_GETDEVCAPS_HAS_VIDEO;
  const bool hasVideo = Send(FDeviceID, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, caps) == 0 &&
                        caps.dwReturn != 0;
  if (hasVideo && Display != nullptr) {
    // Without its window the device would show the video in a window of its own.
    MCI_DGV_WINDOW_PARMSW window = {};
    window.hWnd = Display;
    const MCIERROR windowError = Send(FDeviceID, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT, window);
    if (windowError != 0) {
      Close();
      Check(windowError);
    }
    // A device that draws in a window of its own makes that window a child of the display and gives it the
    // visibility the display has when it is handed the display. While a movie opens the display is hidden, and
    // at the first movie so is the form: the device's window would stay hidden once the display is shown.
    bool ownWindow = false;
    for (HWND child = GetWindow(Display, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      ownWindow = true;
      if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) == 0) ShowWindow(child, SW_SHOWNA);
    }
    // A device that draws into the display itself gets its first frame decoded once. Wine's AVI player decodes
    // from whatever frame a seek names, and the frames after a key frame mostly hold differences: started past
    // the first, a movie would show the previous movie's picture until its next key frame. The display is
    // hidden at this point, so nothing is seen of this paint. (The MPEG device, which has a window of its own,
    // hides that window again for such a paint and may end its next play at once.)
    if (!ownWindow) {
      if (const HDC dc = GetDC(Display)) {
        MCI_DGV_UPDATE_PARMS update = {};
        update.hDC = dc;
        Send(FDeviceID, MCI_UPDATE, MCI_DGV_UPDATE_HDC | MCI_WAIT, update);
        ReleaseDC(Display, dc);
      }
    }
  }
}

void TMediaPlayer::Close() noexcept {
  if (FDeviceID == 0) return;
  MCI_GENERIC_PARMS parms = {};
  Send(FDeviceID, MCI_CLOSE, MCI_WAIT, parms);
  FDeviceID = 0;
}

void TMediaPlayer::Play() {
  RequireDevice();
  MCI_PLAY_PARMS play = {};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(FNotifyWindow);
  Check(Send(FDeviceID, MCI_PLAY, MCI_NOTIFY, play));
}

void TMediaPlayer::Pause() noexcept {
  if (FDeviceID == 0) return;
  MCI_STATUS_PARMS status = {};
  status.dwItem = MCI_STATUS_MODE;
  const bool paused =
      Send(FDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, status) == 0 && status.dwReturn == MCI_MODE_PAUSE;
  MCI_GENERIC_PARMS parms = {};
  Send(FDeviceID, paused ? MCI_RESUME : MCI_PAUSE, MCI_WAIT, parms);
}

std::int32_t TMediaPlayer::Position() const {
  RequireDevice();
  MCI_STATUS_PARMS status = {};
  status.dwItem = MCI_STATUS_POSITION;
  Check(Send(FDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, status));
  return static_cast<std::int32_t>(status.dwReturn);
}

std::int32_t TMediaPlayer::Length() const {
  RequireDevice();
  MCI_STATUS_PARMS status = {};
  status.dwItem = MCI_STATUS_LENGTH;
  Check(Send(FDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, status));
  return static_cast<std::int32_t>(status.dwReturn);
}

void TMediaPlayer::SetPosition(std::int32_t position) noexcept {
  if (FDeviceID == 0) return;
  MCI_SEEK_PARMS seek = {};
  seek.dwTo = static_cast<DWORD>(position);
  Send(FDeviceID, MCI_SEEK, MCI_TO | MCI_WAIT, seek);
}

bool TMediaPlayer::DisplayRect(RECT& rect) const noexcept {
  if (FDeviceID == 0) return false;
  MCI_DGV_RECT_PARMS where = {};
  if (Send(FDeviceID, MCI_WHERE, MCI_DGV_WHERE_DESTINATION | MCI_WAIT, where) != 0) return false;
  rect = where.rc;
  return true;
}

void TMediaPlayer::SetDisplayRect(const RECT& rect) noexcept {
  if (FDeviceID == 0) return;
  MCI_DGV_RECT_PARMS put = {};
  put.rc = rect;
  Send(FDeviceID, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT, put);
}

bool TMciMoviePlayer::DisplayRect(TDisplayRect& rect) {
  RECT r{};
  if (!FPlayer.DisplayRect(r)) return false;
  rect = TDisplayRect{r.left, r.top, r.right, r.bottom};
  return true;
}

void TMciMoviePlayer::SetDisplayRect(const TDisplayRect& rect) {
  FPlayer.SetDisplayRect(RECT{rect.Left, rect.Top, rect.Width, rect.Height});
}

TNotifyValue ToNotifyValue(UINT mciNotifyValue) {
  switch (mciNotifyValue) {
    case MCI_NOTIFY_SUCCESSFUL:
      return nvSuccessful;
    case MCI_NOTIFY_SUPERSEDED:
      return nvSuperseded;
    case MCI_NOTIFY_ABORTED:
      return nvAborted;
    default:
      return nvFailure;
  }
}
