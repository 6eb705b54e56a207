#pragma once
// The main windows the program body dispatches to. Each creates its main window, runs the message loop until
// that window closes, and returns: RunSaverWindow for rmSaver and rmPreview, RunConfigDialog for rmConfigModal
// and rmConfigStandalone.

#include "config/config_form_win.h"
#include "saver/main_form_win.h"
