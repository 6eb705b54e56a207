// The program body: run mode from the command line, the application window, then the one main window.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <exception>

#include "app/application_win.h"
#include "app/platform.h"
#include "app/run_mode.h"
#include "media/mf_player_win.h"
#include "media/trial_helper_win.h"
#include "program/dispatch_win.h"
#include "program/password_win.h"
#include "toolkit/error_box_win.h"
#include "toolkit/text_win.h"

namespace {
// No box of the system's own may come up over the saver or from its helper: a "no disk" box for a list entry
// on an empty removable drive, or a crash dialog of a helper that a damaged file brought down, would take the
// activation and end the saver, and nobody is there to answer it.
void QuietErrors() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX); }

// How long the process's end waits for Media Foundation sessions still shutting down on threads of their own
// (tens of milliseconds when the system returns at all).
constexpr DWORD kShutdownWaitMs = 3000;

// The process's end: once nothing of ours runs on another thread any more. A shutdown the system never returns
// from is abandoned by ending the process without its libraries' teardown, which that thread would not survive.
int Finish(int exitCode) {
  if (!TMfPlayer::FinishShutdowns(kShutdownWaitMs)) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
  TMfPlayer::EndMediaFoundation();
  return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The saver tries each movie file in a process of this program before it opens it itself.
  int argc = 0;
  if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    const bool trial = argc == 2 && lstrcmpiW(argv[1], kTrialHelperSwitch) == 0;
    LocalFree(argv);
    if (trial) {
      QuietErrors();
      return RunTrialHelper();
    }
  }
  ParseCommandLine();
  if (RunMode == rmSaver || RunMode == rmPreview) QuietErrors();
  // The helper's own start (a whole process under Wine) runs while this one makes its windows and reads its
  // settings, instead of after them in front of the first movie.
  if (RunMode == rmSaver || RunMode == rmPreview) {
    PrestartTrialHelper(AnsiToWide(cinelle::platform::ModuleFileName()));
  }
  InitializeApplication(instance);

  HWND app = ApplicationHandle();
  if (app != nullptr) {
    HICON icon = LoadIconW(instance, L"MAINICON");
    SetClassLongPtrW(app, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    SetWindowLongPtrW(app, GWL_EXSTYLE, GetWindowLongPtrW(app, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  }

  // A failure no handler caught (a window the system refused to make, say) is shown, and the process ends as
  // usual instead of being torn down by the runtime.
  try {
    switch (RunMode) {
      case rmSaver:
      case rmPreview:
        RunSaverWindow();
        break;
      case rmChangePassword:
        ChangeSaverPassword();
        break;
      case rmConfigModal:
      case rmConfigStandalone:
        RunConfigDialog();
        break;
    }
  } catch (const std::exception& e) {
    ShowException(e);
    return Finish(1);
  }
  return Finish(0);
}
