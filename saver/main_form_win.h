#pragma once
#include "app/dispatch_win.h"
