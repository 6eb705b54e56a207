// The program body: run mode from the command line, the application window, then the one main window.
#include <windows.h>

#include "app/application_win.h"
#include "app/dispatch_win.h"
#include "app/password_win.h"
#include "app/run_mode.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  ParseCommandLine();
  SetStartupShowCommand(SW_SHOW);
  InitializeApplication(instance);

  HWND app = ApplicationHandle();
  if (app != nullptr) {
    HICON icon = LoadIconW(instance, L"MAINICON");
    SetClassLongPtrW(app, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    SetWindowLongPtrW(app, GWL_EXSTYLE, GetWindowLongPtrW(app, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  }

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
  return 0;
}
