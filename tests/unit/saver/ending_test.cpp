/*
 * Table tests for the decisions that end a screen saver: whether the cursor moved enough, whether
 * a lost activation counts, whether a system command starts a saver, and whether a close request
 * may go through. The first three are checked as plain functions of their arguments. CloseAllowed
 * also depends on the order in which it calls its password gate, so a scripted gate logs the calls
 * and the test compares both the answer and the log.
 */
#include "saver/ending.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The limit is per axis and not a sum: moving 4 right and 4 down stays below it, while 5 on one
// axis alone ends the saver. The last row spans the whole 32-bit range, so the difference must be
// taken in a wider type or it overflows.
TEST(MovedFarEnough, FivePixelsInEitherDirection) {
  struct TCase {
    TCursorPoint Start, Now;
    bool Ends;
  } cases[] = {
      {{512, 384}, {516, 388}, false}, {{512, 384}, {517, 384}, true},  {{512, 384}, {512, 389}, true},
      {{512, 384}, {508, 380}, false}, {{512, 384}, {507, 384}, true},  {{512, 384}, {512, 379}, true},
      {{512, 384}, {512, 384}, false}, {{-1200, 5}, {-1196, 9}, false}, {{INT32_MIN, 0}, {INT32_MAX, 0}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Now.X << "," << c.Now.Y);
    EXPECT_EQ(MovedFarEnough(c.Start, c.Now), c.Ends);
  }
}

TEST(ActivationEndsSaver, OnlyLosingActivationToAnotherProgram) {
  EXPECT_TRUE(ActivationEndsSaver(false, 0x120, 0x44, false));
  EXPECT_TRUE(ActivationEndsSaver(false, 0, 0x44, false));
  EXPECT_FALSE(ActivationEndsSaver(false, 0x44, 0x44, true));   // the password dialog
  // The two numbers differ here just as in the first row, so the last flag alone must be enough to
  // keep the saver running.
  EXPECT_FALSE(ActivationEndsSaver(false, 0x120, 0x44, true));  // a video renderer's own thread
  EXPECT_FALSE(ActivationEndsSaver(true, 0x120, 0x44, false));
}

// Windows uses the low four bits of a system command internally, so 0xF14F must be masked to
// 0xF140 before comparing.
TEST(IsScreenSaveCommand, IgnoresTheLowFourBits) {
  EXPECT_TRUE(IsScreenSaveCommand(0xF140));
  EXPECT_TRUE(IsScreenSaveCommand(0xF14F));
  EXPECT_FALSE(IsScreenSaveCommand(0xF150));
  EXPECT_FALSE(IsScreenSaveCommand(0xF060));  // close
  EXPECT_FALSE(IsScreenSaveCommand(0xF130));
}

// The defaults describe a run that goes through the whole password check and is accepted, so a
// table row only has to change the one field it is about.
class TScriptedGate final : public TPasswordGate {
 public:
  bool Win9x = true;
  bool HasValue = true;
  std::int32_t Value = 1;
  TVerifyResult Verify = vrAccepted;
  bool ThrowOnRead = false;
  bool ThrowOnVerify = false;
  std::vector<std::string> Calls;

  bool IsWindows9x() override { return Win9x; }
  bool ReadUsePassword(std::int32_t& value) override {
    // Logged before the throw, so a failing call still shows up in the expected sequence.
    Calls.push_back("read");
    if (ThrowOnRead) throw std::runtime_error("registry");
    // Written even when HasValue is false: the caller then sees 1 together with a false result and
    // must go by the result.
    value = Value;
    return HasValue;
  }
  void StopWatching() override { Calls.push_back("stop"); }
  TVerifyResult VerifyPassword() override {
    Calls.push_back("verify");
    if (ThrowOnVerify) throw std::runtime_error("provider");
    return Verify;
  }
  void ResumeWatching() override { Calls.push_back("resume"); }
};

TEST(CloseAllowed, Table) {
  using TCalls = std::vector<std::string>;
  struct TCase {
    std::string Name;
    TRunMode Mode;
    TScriptedGate Gate;
    bool Allowed;
    TCalls Calls;
  };
  auto gate = [](auto change) {
    TScriptedGate g;
    change(g);
    return g;
  };
  std::vector<TCase> cases = {
      {"preview never asks", rmPreview, gate([](auto&) {}), true, {}},
      {"NT never asks", rmSaver, gate([](auto& g) { g.Win9x = false; }), true, {}},
      {"no value or not an integer", rmSaver, gate([](auto& g) { g.HasValue = false; }), true, {"read"}},
      {"password off", rmSaver, gate([](auto& g) { g.Value = 0; }), true, {"read"}},
      {"registry failure", rmSaver, gate([](auto& g) { g.ThrowOnRead = true; }), true, {"read"}},
      {"no PASSWORD.CPL", rmSaver, gate([](auto& g) { g.Verify = vrNoLibrary; }), true, {"read", "stop", "verify"}},
      {"no VerifyScreenSavePwd", rmSaver, gate([](auto& g) { g.Verify = vrNoFunction; }), true,
       {"read", "stop", "verify"}},
      {"right password", rmSaver, gate([](auto& g) { g.Value = -3; }), true, {"read", "stop", "verify"}},
      {"wrong password", rmSaver, gate([](auto& g) { g.Verify = vrRefused; }), false,
       {"read", "stop", "verify", "resume"}},
      {"provider failure", rmSaver, gate([](auto& g) { g.ThrowOnVerify = true; }), true, {"read", "stop", "verify"}},
  };
  // Taken by reference because the gate fills its own call log while CloseAllowed runs, and the
  // next check reads that same object. Only a refused password expects "resume"; the rows that end
  // in permission stop after "verify" or earlier.
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CloseAllowed(c.Mode, c.Gate), c.Allowed);
    EXPECT_EQ(c.Gate.Calls, c.Calls);
  }
}

}  // namespace
