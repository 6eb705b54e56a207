#include "config/config_form_win.h"

// The settings dialog is not built yet: the settings modes end at once.
void RunConfigDialog() {}
