#pragma once
// The process-wide movie and picture lists of the saver: filled from the settings when the saver window is
// created, then shuffled and pruned in memory only.

#include "app/org_unit.h"

extern TStrings MovieList;
extern TStrings PictureList;
