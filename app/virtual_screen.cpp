/*
 * Builds the virtual-screen rectangle from whatever metric source the caller passes, and derives
 * substitute answers from the primary screen's size.
 */
#include "app/virtual_screen.h"

namespace {
constexpr std::int32_t SM_CXSCREEN_ = 0;
constexpr std::int32_t SM_CYSCREEN_ = 1;
constexpr std::int32_t SM_XVIRTUALSCREEN_ = 76;
constexpr std::int32_t SM_YVIRTUALSCREEN_ = 77;
constexpr std::int32_t SM_CXVIRTUALSCREEN_ = 78;
constexpr std::int32_t SM_CYVIRTUALSCREEN_ = 79;
}  // namespace

// With a 1024 x 768 primary screen, metrics 76 to 79 give 0, 0, 1024 and 768; any other metric
// passes straight through.
std::int32_t SingleMonitorMetric(std::int32_t metric, TSystemMetricFn system) {
  switch (metric) {
    case SM_XVIRTUALSCREEN_:
    case SM_YVIRTUALSCREEN_:
      return 0;
    case SM_CXVIRTUALSCREEN_:
      return system(SM_CXSCREEN_);
    case SM_CYVIRTUALSCREEN_:
      return system(SM_CYSCREEN_);
    default:
      return system(metric);
  }
}

TVirtualScreen VirtualScreenFrom(TSystemMetricFn metrics) {
  return {metrics(SM_XVIRTUALSCREEN_), metrics(SM_YVIRTUALSCREEN_), metrics(SM_CXVIRTUALSCREEN_),
          metrics(SM_CYVIRTUALSCREEN_)};
}
