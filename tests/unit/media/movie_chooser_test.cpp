#include "media/movie_chooser.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// A device that plays from a script and writes what it is asked into the shared log.
template <typename TBase>
class TScriptedDevice : public TBase {
 public:
  TScriptedDevice(TLog& log, const char* name) : FLog(log), FName(name) {}
  std::int32_t Position() override { return Require(), 3; }
  std::int32_t Length() override { return Require(), 30; }
  void SetPosition(std::int32_t) override {}
  void Play() override { FLog.push_back(FName + " play"); }
  void Close() override {
    if (FOpen) FLog.push_back(FName + " close");
    FOpen = false;
  }
  void Pause() override {}
  bool DisplayRect(TDisplayRect& rect) override {
    rect = TDisplayRect{0, 0, 64, 48};
    return FOpen;
  }
  void SetDisplayRect(const TDisplayRect&) override {}
  bool IsOpen() const override { return FOpen; }

 protected:
  void Require() const {
    if (!FOpen) throw std::runtime_error("nothing open");
  }
  TLog& FLog;
  std::string FName;
  bool FOpen = false;
};

class TScriptedMci final : public TScriptedDevice<TMciDevice> {
 public:
  using TScriptedDevice::TScriptedDevice;
  std::set<std::string> Opens;
  void Open(const std::string& fileName) override {
    FLog.push_back("mci open " + fileName);
    if (Opens.count(fileName) == 0) throw std::runtime_error("refused");
    FOpen = true;
  }
};

class TScriptedSecond final : public TScriptedDevice<TSecondDevice> {
 public:
  using TScriptedDevice::TScriptedDevice;
  std::set<std::string> Opens;
  std::string Pending;
  void Open(const std::string& fileName) override {
    FLog.push_back("second open " + fileName);
    Pending = fileName;
  }
  void SetSilent(bool) override {}
  // Its open completes, as its window message would complete it.
  void Complete() {
    const bool opened = Opens.count(Pending) != 0;
    Pending.clear();
    FOpen = opened;
    OnOpened(opened);
  }
};

class TScriptedHost final : public TChooserHost {
 public:
  explicit TScriptedHost(TLog& log) : FLog(log) {}
  std::set<std::string> Absent;
  std::set<std::string> BadHeaders;
  bool HelperStarts = true;
  std::map<TDeadline, std::uint32_t> Armed;
  int Posted = 0;
  // What each trial asked the helper to try, in order.
  std::vector<TTrialKind> Kinds;

  bool FileExists(const std::string& fileName) override { return Absent.count(fileName) == 0; }
  bool HeadersRefused(const std::string& fileName) override {
    FLog.push_back("headers " + fileName);
    return BadHeaders.count(fileName) != 0;
  }
  bool SendTrial(const std::string& fileName, TTrialKind kind) override {
    FLog.push_back((HelperStarts ? "trial " : "no helper for ") + fileName);
    Kinds.push_back(kind);
    return HelperStarts;
  }
  void AbandonTrial() override { FLog.push_back("abandon helper"); }
  void SetDeadline(TDeadline which, std::uint32_t ms) override { Armed[which] = ms; }
  void CancelDeadline(TDeadline which) override { Armed.erase(which); }
  void PostDeliver() override { ++Posted; }

 private:
  TLog& FLog;
};

class ChooserTest : public ::testing::Test {
 protected:
  ChooserTest() {
    Chooser.OnOpened = [this](bool opened) { Outcomes.push_back(opened); };
    Chooser.OnNotify = [this](TNotifyValue value) { Notified.push_back(value); };
  }
  void Open(const std::string& name) {
    Chooser.SetFileName(name);
    Chooser.Open();
  }
  // The posted deliveries arrive, as the message loop would bring them.
  void Deliver() {
    while (Host.Posted > 0) {
      --Host.Posted;
      Chooser.Deliver();
    }
  }
  TLog TakeLog() {
    TLog log;
    log.swap(Log);
    return log;
  }
  std::vector<TTrialKind> TakeKinds() {
    std::vector<TTrialKind> kinds;
    kinds.swap(Host.Kinds);
    return kinds;
  }
  std::vector<bool> TakeOutcomes() {
    std::vector<bool> out;
    out.swap(Outcomes);
    return out;
  }

  TLog Log;
  TScriptedMci Mci{Log, "mci"};
  TScriptedSecond Second{Log, "second"};
  TScriptedHost Host{Log};
  TMovieChooser Chooser{Mci, &Second, Host};
  std::vector<bool> Outcomes;
  std::vector<TNotifyValue> Notified;
};

TEST_F(ChooserTest, AFileThatIsNotThereIsRefusedWithoutStartingAnything) {
  Host.Absent = {"gone.avi"};
  EXPECT_THROW(Open("gone.avi"), std::exception);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Host.Posted, 0);
  EXPECT_TRUE(Outcomes.empty());
}

// Each answer of the helper, and what follows it for that file in this pass and the next.
TEST_F(ChooserTest, TheHelpersAnswerDecidesTheWayOfTheFileForTheRun) {
  Mci.Opens = {"movie.avi"};
  Second.Opens = {"phone.mp4"};
  struct TCase {
    const char* Name;
    TTrialResult Answer;
    TLog FirstPass;  // after the trial's answer
    bool Opened;
    // Tried again by the player that opened it, then opened by that player; nothing for a file that never
    // opened.
    TLog LaterPass;
    TTrialKind LaterKind;
  } cases[] = {
      {"movie.avi",
       trOpened,
       {"mci open movie.avi"},
       true,
       {"mci close", "trial movie.avi", "mci open movie.avi"},
       tkMci},
      {"phone.mp4",
       trSecondOpened,
       {"second open phone.mp4"},
       true,
       {"second close", "trial phone.mp4", "second open phone.mp4"},
       tkSecond},
      // Refused by both in the helper: the second player here never sees it.
      {"webm.webm", trSecondFailed, {}, false, {}, tkMci},
      // MCI refused it and the second player was not asked: nobody here opens it on trust.
      {"old.avi", trFailed, {}, false, {}, tkMci},
      {"bad.avi", trRefused, {}, false, {}, tkMci},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Name);
    EXPECT_EQ(TakeLog(), (TLog{std::string("trial ") + c.Name}));
    EXPECT_EQ(TakeKinds(), std::vector<TTrialKind>{tkMciThenSecond}) << "the first trial asks both players";
    EXPECT_EQ(Host.Armed[dlTrial], kOpenWaitMs);
    EXPECT_TRUE(Outcomes.empty()) << "an outcome before the helper answered";
    Chooser.TrialAnswered(c.Answer);
    EXPECT_EQ(Host.Armed.count(dlTrial), 0u);
    if (!Second.Pending.empty()) Second.Complete();
    EXPECT_EQ(TakeLog(), c.FirstPass);
    EXPECT_EQ(TakeOutcomes(), std::vector<bool>{c.Opened});
    EXPECT_EQ(Chooser.IsOpen(), c.Opened);

    Open(c.Name);
    EXPECT_TRUE(Outcomes.empty()) << "an outcome from inside Open";
    Deliver();
    if (c.Opened) Chooser.TrialAnswered(c.Answer);
    if (!Second.Pending.empty()) Second.Complete();
    EXPECT_EQ(TakeLog(), c.LaterPass);
    EXPECT_EQ(TakeKinds(), c.Opened ? std::vector<TTrialKind>{c.LaterKind} : std::vector<TTrialKind>{});
    EXPECT_EQ(TakeOutcomes(), std::vector<bool>{c.Opened});
    Chooser.Close();
    TakeLog();
  }
}

// A file that opened before is never opened here on trust: a disk or share that stopped answering since would
// hold the window in the device's open. What its fresh trial says decides this open, and the way stays.
TEST_F(ChooserTest, AFileThatOpenedBeforeIsTriedAgainAndItsTrialDecidesThisOpen) {
  Mci.Opens = {"movie.avi"};
  Second.Opens = {"phone.mp4"};
  struct TCase {
    const char* Name;
    TTrialResult First;
    TTrialResult Later;  // what the trial of the second round answers; none: it never answers
    bool Answers;
    TLog LaterLog;
  } cases[] = {
      {"movie.avi", trOpened, trFailed, true, {"trial movie.avi"}},
      {"movie.avi", trOpened, trRefused, true, {"trial movie.avi"}},
      {"movie.avi", trOpened, trOpened, false, {"trial movie.avi", "abandon helper"}},
      {"phone.mp4", trSecondOpened, trSecondFailed, true, {"trial phone.mp4"}},
      {"phone.mp4", trSecondOpened, trSecondOpened, false, {"trial phone.mp4", "abandon helper"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + (c.Answers ? " answered" : " hung"));
    TMovieChooser chooser{Mci, &Second, Host};
    std::vector<bool> outcomes;
    chooser.OnOpened = [&](bool opened) { outcomes.push_back(opened); };
    chooser.SetFileName(c.Name);
    chooser.Open();
    chooser.TrialAnswered(c.First);
    if (!Second.Pending.empty()) Second.Complete();
    ASSERT_EQ(outcomes, std::vector<bool>{true});
    chooser.Close();
    TakeLog();

    chooser.Open();
    if (c.Answers) {
      chooser.TrialAnswered(c.Later);
    } else {
      chooser.DeadlinePassed(dlTrial);
    }
    EXPECT_EQ(TakeLog(), c.LaterLog) << "the device was asked to open the file";
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(chooser.IsOpen());
  }
}

// A file that crashes or hangs the second player's trial in the helper costs the helper and the entry: the
// second player here is never asked to open it, in this pass or a later one.
TEST_F(ChooserTest, AFileThatTheSecondPlayersTrialNeverAnswersNeverReachesTheSecondPlayer) {
  Second.Opens = {"damaged.mp4", "phone.mp4"};
  for (const bool crashes : {true, false}) {
    SCOPED_TRACE(crashes ? "the helper ended" : "the helper hung");
    TMovieChooser chooser{Mci, &Second, Host};
    std::vector<bool> outcomes;
    chooser.OnOpened = [&](bool opened) { outcomes.push_back(opened); };
    chooser.SetFileName("damaged.mp4");
    chooser.Open();
    if (crashes) {
      chooser.TrialLost();
    } else {
      chooser.DeadlinePassed(dlTrial);
    }
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    chooser.SetFileName("phone.mp4");
    chooser.Open();
    chooser.TrialAnswered(trSecondOpened);
    Second.Complete();
    chooser.SetFileName("damaged.mp4");
    chooser.Open();
    for (; Host.Posted > 0; --Host.Posted) chooser.Deliver();
    EXPECT_EQ(TakeLog(), (TLog{"trial damaged.mp4", "abandon helper", "trial phone.mp4", "second open phone.mp4",
                               "second close"}));
    EXPECT_EQ(outcomes, (std::vector<bool>{false, true, false}));
    TakeKinds();
  }
}

TEST_F(ChooserTest, WithoutASecondPlayerWhatMciRefusesIsDropped) {
  TMovieChooser alone{Mci, nullptr, Host};
  alone.OnOpened = [this](bool opened) { Outcomes.push_back(opened); };
  alone.SetFileName("phone.mp4");
  alone.Open();
  EXPECT_EQ(TakeKinds(), std::vector<TTrialKind>{tkMci}) << "a second player nobody has was asked for";
  alone.TrialAnswered(trFailed);
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{false});
  EXPECT_FALSE(alone.IsOpen());
  EXPECT_THROW(alone.Position(), std::exception);
}

TEST_F(ChooserTest, AHelperThatCannotBeStartedLeavesTheFileToTheOpenHere) {
  Host.HelperStarts = false;
  Mci.Opens = {"movie.avi"};
  Second.Opens = {"phone.mp4"};
  Host.BadHeaders = {"bad.avi"};
  struct TCase {
    const char* Name;
    TLog Log;
    bool Opened;
  } cases[] = {
      {"movie.avi", {"no helper for movie.avi", "headers movie.avi", "mci open movie.avi"}, true},
      {"phone.mp4",
       {"no helper for phone.mp4", "headers phone.mp4", "mci open phone.mp4", "second open phone.mp4"},
       true},
      {"bad.avi", {"no helper for bad.avi", "headers bad.avi"}, false},
      {"text.avi", {"no helper for text.avi", "headers text.avi", "mci open text.avi", "second open text.avi"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Name);
    // The window has its turn first: nothing is opened inside Open.
    EXPECT_EQ(TakeLog(), (TLog{c.Log[0]}));
    Deliver();
    if (!Second.Pending.empty()) Second.Complete();
    TLog expected(c.Log.begin() + 1, c.Log.end());
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(TakeOutcomes(), std::vector<bool>{c.Opened});
    Chooser.Close();
    TakeLog();
  }
  // A file that opened with a helper, when none can be started any more, is opened here as before.
  Host.HelperStarts = true;
  Open("movie.avi");
  Chooser.TrialAnswered(trOpened);
  Chooser.Close();
  Host.HelperStarts = false;
  TakeLog();
  TakeOutcomes();
  Open("movie.avi");
  Deliver();
  EXPECT_EQ(TakeLog(), (TLog{"no helper for movie.avi", "mci open movie.avi"}));
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{true});
}

TEST_F(ChooserTest, AHelperThatDoesNotAnswerCostsTheEntryAndTheNextFileGoesToANewOne) {
  Mci.Opens = {"movie.avi"};
  Open("fifo.avi");
  TakeLog();
  Chooser.DeadlinePassed(dlTrial);
  EXPECT_EQ(TakeLog(), (TLog{"abandon helper"}));
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{false});
  // A late answer of the abandoned helper changes nothing.
  Chooser.TrialAnswered(trOpened);
  EXPECT_TRUE(Outcomes.empty());

  Open("movie.avi");
  EXPECT_EQ(TakeLog(), (TLog{"trial movie.avi"}));
  Chooser.TrialAnswered(trOpened);
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{true});

  // The hung file, listed again, is not tried again.
  Chooser.Close();
  Open("fifo.avi");
  Deliver();
  EXPECT_EQ(TakeLog(), (TLog{"mci open movie.avi", "mci close"}));
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{false});
}

TEST_F(ChooserTest, AHelperThatEndsWithoutAnAnswerCostsTheEntry) {
  Open("crash.avi");
  TakeLog();
  Chooser.TrialLost();
  EXPECT_EQ(TakeLog(), (TLog{"abandon helper"}));
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{false});
  EXPECT_EQ(Host.Armed.count(dlTrial), 0u);
}

TEST_F(ChooserTest, TheNextFileIsTriedWhileTheCurrentOnePlays) {
  Mci.Opens = {"a.avi", "b.avi", "c.avi"};
  Open("a.avi");
  Chooser.TrialAnswered(trOpened);
  Chooser.TryAhead("b.avi");
  EXPECT_EQ(TakeLog(), (TLog{"trial a.avi", "mci open a.avi", "trial b.avi"}));
  // Answered before its turn: that answer serves its first open.
  Chooser.TrialAnswered(trOpened);
  Open("b.avi");
  Deliver();
  EXPECT_EQ(TakeLog(), (TLog{"mci close", "mci open b.avi"}));

  // Its turn comes before the answer: that answer serves the open, no second trial.
  Chooser.TryAhead("c.avi");
  Open("c.avi");
  EXPECT_EQ(TakeLog(), (TLog{"trial c.avi", "mci close"}));
  Chooser.TrialAnswered(trOpened);
  EXPECT_EQ(TakeLog(), (TLog{"mci open c.avi"}));
  EXPECT_EQ(TakeOutcomes(), (std::vector<bool>{true, true, true}));

  // Nothing is tried ahead that is known, missing, or while the helper is busy.
  Host.Absent = {"gone.avi"};
  for (const char* name : {"a.avi", "gone.avi"}) Chooser.TryAhead(name);
  Chooser.TryAhead("d.avi");
  Chooser.TryAhead("e.avi");
  EXPECT_EQ(TakeLog(), (TLog{"trial d.avi"}));
}

TEST_F(ChooserTest, AnOpenWaitsForTheHelperBusyWithAnotherFile) {
  Mci.Opens = {"a.avi", "c.avi"};
  Chooser.TryAhead("fifo.avi");
  Open("c.avi");
  EXPECT_EQ(TakeLog(), (TLog{"trial fifo.avi"}));
  // The file tried ahead hangs: the helper goes, and the waiting file goes to a new one.
  Chooser.DeadlinePassed(dlTrial);
  EXPECT_EQ(TakeLog(), (TLog{"abandon helper", "trial c.avi"}));
  EXPECT_TRUE(Outcomes.empty());
  EXPECT_EQ(Host.Armed[dlTrial], kOpenWaitMs);
  Chooser.TrialAnswered(trOpened);
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{true});

  // One tried ahead that answers in time: its answer is kept, and the waiting one follows.
  Chooser.Close();
  Chooser.TryAhead("a.avi");
  Open("b.avi");
  Chooser.TrialAnswered(trOpened);
  EXPECT_EQ(TakeLog(), (TLog{"mci open c.avi", "mci close", "trial a.avi", "trial b.avi"}));
  Chooser.TrialAnswered(trSecondOpened);
  Second.Complete();
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{false});
  Open("a.avi");
  Deliver();
  EXPECT_EQ(TakeLog(), (TLog{"second open b.avi", "mci open a.avi"}));
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{true});
}

TEST_F(ChooserTest, TheSecondPlayersOpenHasItsDeadlineAndACloseCancelsIt) {
  Second.Opens = {"slow.mp4", "phone.mp4"};
  Open("slow.mp4");
  Chooser.TrialAnswered(trSecondOpened);
  EXPECT_EQ(Host.Armed[dlSecond], kOpenWaitMs);
  Chooser.DeadlinePassed(dlSecond);
  EXPECT_EQ(TakeOutcomes(), std::vector<bool>{false});
  // Its late outcome is not taken for another open.
  Second.Complete();
  EXPECT_TRUE(Outcomes.empty());

  Open("phone.mp4");
  Chooser.TrialAnswered(trSecondOpened);
  Chooser.Close();
  EXPECT_EQ(Host.Armed.count(dlSecond), 0u);
  Second.Complete();
  EXPECT_TRUE(Outcomes.empty());
  EXPECT_FALSE(Chooser.IsOpen());
}

TEST_F(ChooserTest, OnlyThePlayingDeviceIsHeard) {
  Mci.Opens = {"a.avi"};
  Second.Opens = {"b.mp4"};
  Open("a.avi");
  Chooser.TrialAnswered(trOpened);
  Chooser.SecondNotify(nvFailure);
  Chooser.MciNotify(nvSuccessful);
  Open("b.mp4");
  Chooser.TrialAnswered(trSecondOpened);
  Second.Complete();
  Chooser.MciNotify(nvAborted);  // the movie closed before
  Chooser.SecondNotify(nvSuccessful);
  EXPECT_EQ(Notified, (std::vector<TNotifyValue>{nvSuccessful, nvSuccessful}));
  EXPECT_EQ(Chooser.Length(), 30);
}

}  // namespace
