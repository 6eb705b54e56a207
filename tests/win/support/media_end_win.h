#pragma once
// Included once by a test binary that plays Media Foundation movies in its own process. Its end is the program's
// own (program/main_win.cpp): once the report is written, the shutdowns still running on threads of their own
// are waited for; one that never returns (Wine's media source, now and then) ends the process without its
// libraries' teardown, with the tests' result as its exit code, since a process that tears its libraries down
// while such a thread is still in the system's media code crashes after its last test.
#include <gtest/gtest.h>
#include <windows.h>

#include "media/mf_player_win.h"

namespace cinelle_test {

class TMediaEnd final : public ::testing::EmptyTestEventListener {
 public:
  // After every listener's end of the run, the report's writer among them.
  void OnTestProgramEnd(const ::testing::UnitTest& unitTest) override {
    if (!TMfPlayer::FinishShutdowns(3000)) TerminateProcess(GetCurrentProcess(), unitTest.Passed() ? 0 : 1);
    TMfPlayer::EndMediaFoundation();
  }
};

inline const bool kMediaEnd = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TMediaEnd);
  return true;
}();

}  // namespace cinelle_test
