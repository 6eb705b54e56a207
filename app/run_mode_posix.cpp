#include "app/run_mode.h"

// The native build has no process command line of its own to read; tests call InterpretArguments.
std::string ProcessCommandLine() { return {}; }
