#pragma once
// The bounding rectangle of all monitors (system metrics 76 to 79), asked afresh at every call.
// Systems without multi-monitor support (no "GetMonitorInfoA" in user32) get the primary screen at (0, 0).

#include <cstdint>

std::int32_t VirtualScreenLeft();
std::int32_t VirtualScreenTop();
std::int32_t VirtualScreenWidth();
std::int32_t VirtualScreenHeight();

struct TVirtualScreen {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  friend bool operator==(const TVirtualScreen&, const TVirtualScreen&) = default;
};

using TSystemMetricFn = std::int32_t (*)(std::int32_t metric);

// The virtual screen as a source of system metrics answers it. The Windows build asks the system; a test can
// give a source whose virtual screen differs from the primary screen, which one real screen never does.
TVirtualScreen VirtualScreenFrom(TSystemMetricFn metrics);

// The metric answer without multi-monitor support, from the system's own answer for any metric.
// Exposed so that the fallback table can be tested without such a system.
std::int32_t SingleMonitorMetric(std::int32_t metric, TSystemMetricFn system);

#ifndef _WIN32
// Native build only: the virtual screen the stand-ins report.
void SetVirtualScreenForTests(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
#endif
