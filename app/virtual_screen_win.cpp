#include <windows.h>

#include "app/virtual_screen.h"

#include <cstring>

namespace {
using GetSystemMetricsFn = int(WINAPI*)(int);

std::int32_t SystemMetric(std::int32_t metric) { return GetSystemMetrics(metric); }

// Decided once, at the first query: multi-monitor support is there when user32 exports GetMonitorInfoA.
GetSystemMetricsFn MultiMonitorMetrics() {
  static const GetSystemMetricsFn fn = []() -> GetSystemMetricsFn {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr || GetProcAddress(user32, "GetMonitorInfoA") == nullptr) return nullptr;
    FARPROC proc = GetProcAddress(user32, "GetSystemMetrics");
    GetSystemMetricsFn typed = nullptr;
    static_assert(sizeof typed == sizeof proc);
    // A FARPROC is an untyped entry point; copying its bits is the defined way to give it its real type.
    std::memcpy(&typed, &proc, sizeof typed);
    return typed;
  }();
  return fn;
}

std::int32_t Metric(std::int32_t metric) {
  if (GetSystemMetricsFn fn = MultiMonitorMetrics()) return fn(metric);
  return SingleMonitorMetric(metric, SystemMetric);
}
}  // namespace

std::int32_t VirtualScreenLeft() { return VirtualScreenFrom(Metric).Left; }
std::int32_t VirtualScreenTop() { return VirtualScreenFrom(Metric).Top; }
std::int32_t VirtualScreenWidth() { return VirtualScreenFrom(Metric).Width; }
std::int32_t VirtualScreenHeight() { return VirtualScreenFrom(Metric).Height; }
