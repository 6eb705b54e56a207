#pragma once
// The main windows the program body dispatches to. Each creates its main window, runs the message loop until
// that window closes, and returns.

// rmSaver and rmPreview: the saver window (saver/).
void RunSaverWindow();
// rmConfigModal and rmConfigStandalone: the settings dialog (config/).
void RunConfigDialog();
