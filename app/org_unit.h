#pragma once
// Small helpers shared by the saver core and the settings dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "app/random.h"

// An ordered list of texts (file paths in the ANSI code page).
using TStrings = std::vector<std::string>;

// The Windows login name, or "" when it is not available.
std::string GetLoginName();
// The Windows system directory, without a trailing separator.
std::string GetSystemDir();
// Fisher-Yates from the end: for k = n .. 1 exchange k-1 with a draw from 0 .. k-1.
void ShuffleList(TStrings& list, TRandomSource& random = ProcessRandom());
// Truncation toward zero, plus 1 when the fraction is above 0.
std::int32_t CeilInt(double x);
