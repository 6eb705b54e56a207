// The track bar's rules against a recorded window: what is stored, what is sent, and how often OnChange fires.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "controls/vel_track_bar.h"

namespace {

// One recorded message. The defaulted equality compares the number and both parameters, so a test
// can hold the whole list of messages, in order, against the expected one.
struct TSent {
  unsigned Msg;
  std::uintptr_t WParam;
  std::intptr_t LParam;
  friend bool operator==(const TSent&, const TSent&) = default;
};

// The test library finds this through the namespace of TSent, so it has to stay beside that type.
// The switch back to decimal comes before the parameters, so that {0x405, 1, 400} shows 400 as
// written in the tables and the stream is left in decimal.
void PrintTo(const TSent& s, std::ostream* os) {
  *os << std::hex << "{0x" << s.Msg << ", " << std::dec << s.WParam << ", " << s.LParam << "}";
}

using namespace TrackBarMsg;

// A track bar without a real window. TTrackBarCore reaches its window through the protected hooks
// overridden here, so each hook either answers from a public field or counts its calls. The using
// declarations open up the members that the tests call directly.
class TRecordedTrackBar : public TTrackBarCore {
 public:
  // The range error names the class, and the expected error text in the inverted range test
  // contains this very string.
  std::string ClassName() const override { return "TVelTrackBar"; }
  using TTrackBarCore::ReplayIntoWindow;
  using TTrackBarCore::SetRangeAndPosition;
  using TTrackBarCore::TrackBarScrolled;

  // Turning this on sends nothing by itself. Tests can therefore prepare a state first and switch
  // the window on afterwards, which keeps the preparation out of Sent.
  bool Window = false;
  bool Loading = false;
  // What the pretended window answers when asked for its position. It is independent of the
  // position stored in the bar, so a test can make the two disagree.
  std::intptr_t WindowPosition = 0;
  std::intptr_t WindowThumbLength = 0;
  std::vector<TSent> Sent;
  int Changes = 0;
  int Recreates = 0;
  int Swaps = 0;

 protected:
  void DoChange() override { ++Changes; }
  bool HasTrackBarWindow() const override { return Window; }
  // Every message is recorded before it is answered, so a query such as GetPos lands in Sent just
  // like a setting. A test that reads a value from the window has to allow for that when it
  // compares Sent. Messages other than the two queries get 0.
  std::intptr_t SendTrackBar(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    Sent.push_back({msg, wParam, lParam});
    if (msg == GetPos) return WindowPosition;
    if (msg == GetThumbLength) return WindowThumbLength;
    return 0;
  }
  void RecreateTrackBar() override { ++Recreates; }
  void SwapTrackBarSize() override { ++Swaps; }
  bool TrackBarLoadingOrUpdating() const override { return Loading; }
};

TEST(TrackBar, StartsWithTheDeclaredDefaults) {
  TRecordedTrackBar bar;
  EXPECT_EQ(bar.Orientation(), trHorizontal);
  EXPECT_EQ(bar.TickMarks(), tmBottomRight);
  EXPECT_EQ(bar.TickStyle(), tsAuto);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 10);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Frequency(), 1);
  EXPECT_EQ(bar.ThumbLength(), 20);
  EXPECT_EQ(bar.LineSize(), 1);
  EXPECT_EQ(bar.PageSize(), 2);
  EXPECT_TRUE(bar.SliderVisible());
  EXPECT_EQ(bar.SelStart(), 0);
  EXPECT_EQ(bar.SelEnd(), 0);
}

// A starting state, one change made to it, and what has to follow. Sent is compared only in the
// pass with a window; the other expectations hold in both passes.
struct TRangeCase {
  const char* Name;
  std::int32_t Min, Max, Position;  // before
  std::function<void(TRecordedTrackBar&)> Change;
  std::int32_t NewMin, NewMax, NewPosition;
  int Changes;
  std::vector<TSent> Sent;  // with a window
};

// A limit that would cross the other one is ignored, while a position outside the range is pulled
// to the nearer limit. With 0..100 and position 10, SetMin(50) stores 50 as the minimum, moves the
// position to 50, sends the limit and then the position, and fires OnChange once. SetMax(70) at
// position 50 moves nothing, so just the limit is sent and OnChange stays silent.
TEST(TrackBar, RangeRuleStoresClampsAndReportsPositionChanges) {
  const TRangeCase cases[] = {
      {"position above the range", 20, 400, 100, [](auto& b) { b.SetPosition(500); }, 20, 400, 400, 1,
       {{SetPos, 1, 400}}},
      {"position at the clamped value again", 20, 400, 400, [](auto& b) { b.SetPosition(500); }, 20, 400, 400, 0,
       {}},
      {"position below the range", 20, 400, 100, [](auto& b) { b.SetPosition(-3); }, 20, 400, 20, 1,
       {{SetPos, 1, 20}}},
      {"min above max is ignored", 0, 40, 10, [](auto& b) { b.SetMin(50); }, 0, 40, 10, 0, {}},
      {"max below min is ignored", 30, 40, 35, [](auto& b) { b.SetMax(20); }, 30, 40, 35, 0, {}},
      {"min raised past the position", 0, 100, 10, [](auto& b) { b.SetMin(50); }, 50, 100, 50, 1,
       {{SetRangeMin, 1, 50}, {SetPos, 1, 50}}},
      {"max lowered past the position", 0, 100, 80, [](auto& b) { b.SetMax(60); }, 0, 60, 60, 1,
       {{SetRangeMax, 1, 60}, {SetPos, 1, 60}}},
      {"min equal to max", 0, 100, 80, [](auto& b) { b.SetMin(100); }, 100, 100, 100, 1,
       {{SetRangeMin, 1, 100}, {SetPos, 1, 100}}},
      {"range change that keeps the position", 0, 100, 50, [](auto& b) { b.SetMax(70); }, 0, 70, 50, 0,
       {{SetRangeMax, 1, 70}}},
  };
  for (const TRangeCase& c : cases) {
    // The stored values and the OnChange count must not depend on the window, so each case runs
    // both ways and differs just in the messages expected.
    for (const bool window : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (window ? ", with a window" : ", without a window"));
      TRecordedTrackBar bar;
      // The arguments are position, minimum, maximum. The call comes before Window is set, so its
      // messages do not mix with those of the change under test.
      bar.SetRangeAndPosition(c.Position, c.Min, c.Max);
      // Moving from the default position 0 to the starting one may itself count as a change, so
      // the counter restarts here.
      bar.Changes = 0;
      bar.Window = window;
      c.Change(bar);
      EXPECT_EQ(bar.Min(), c.NewMin);
      EXPECT_EQ(bar.Max(), c.NewMax);
      EXPECT_EQ(bar.Position(), c.NewPosition);
      EXPECT_EQ(bar.Changes, c.Changes) << "OnChange fires without a window too";
      EXPECT_EQ(bar.Sent, window ? c.Sent : std::vector<TSent>{});
    }
  }
}

TEST(TrackBar, AnInvertedRangeRaisesTheRangeErrorAndChangesNothing) {
  TRecordedTrackBar bar;
  bar.Window = true;
  try {
    // The minimum 10 lies above the maximum 9. Unlike SetMin and SetMax, which ignore such a
    // limit, this call raises an error.
    bar.SetRangeAndPosition(5, 10, 9);
    // Reached only when nothing was thrown; it fails the test and leaves the function.
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "ﾌﾟﾛﾊﾟﾃｨ TVelTrackBar の範囲を超えています");
  }
  // The defaults 0..10 and 0 are still there, and nothing was sent or reported, so the check has
  // to come before the first store.
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 10);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_TRUE(bar.Sent.empty());
  EXPECT_EQ(bar.Changes, 0);
}

TEST(TrackBar, WindowCreationReplaysEverySettingInItsOrder) {
  TRecordedTrackBar bar;
  bar.SetThumbLength(15);
  bar.SetLineSize(3);
  bar.SetPageSize(7);
  // The maximum has to go first: the default range is 0..10, and SetMin(20) would be ignored while
  // the maximum is still 10. The position follows both limits because 100 would otherwise be
  // clamped.
  bar.SetMax(400);
  bar.SetMin(20);
  bar.SetPosition(100);
  bar.SetFrequency(10);
  EXPECT_TRUE(bar.Sent.empty()) << "without a window the setters only store";
  bar.Window = true;
  bar.ReplayIntoWindow();
  // Both limits precede the position, so the window's range already reaches 100 when SetPos
  // arrives. The limits carry 0 as their first parameter here, where the setters send 1. No
  // selection was set, so ClearSel stands in its place.
  EXPECT_EQ(bar.Sent, (std::vector<TSent>{{SetThumbLength, 15, 0},
                                          {SetLineSize, 0, 3},
                                          {SetPageSize, 0, 7},
                                          {SetRangeMin, 0, 20},
                                          {SetRangeMax, 0, 400},
                                          {ClearSel, 1, 0},
                                          {SetPos, 1, 100},
                                          {SetTicFreq, 10, 1}}));
}

TEST(TrackBar, SelectionIsClearedWhenBothEndsAreZeroAndPackedTo16BitsOtherwise) {
  TRecordedTrackBar bar;
  bar.Window = true;
  bar.SetSelStart(5);
  // 70000 is 65536 + 4464, so 4464 goes into the upper half of the parameter, with the start 5 in
  // the lower half.
  bar.SetSelEnd(70000);  // only the low 16 bits reach the window
  // The comparison is made with the full stored 70000, so this repeat adds no message.
  bar.SetSelEnd(70000);
  // A start of 0 alone does not clear the selection, because the end is still 70000. ClearSel
  // follows only from the next call, when both ends are 0.
  bar.SetSelStart(0);
  bar.SetSelEnd(0);
  EXPECT_EQ(bar.Sent, (std::vector<TSent>{{SetSel, 1, 5},
                                          {SetSel, 1, (4464 << 16) | 5},
                                          {SetSel, 1, 4464 << 16},
                                          {ClearSel, 1, 0}}));
}

TEST(TrackBar, PlainSettersSendTheirMessageOnlyWhenTheValueChanges) {
  struct TCase {
    const char* Name;
    std::function<void(TRecordedTrackBar&, std::int32_t)> Set;
    // The default of the property, so setting it is a call that changes nothing.
    std::int32_t Initial;
    TSent Expected;  // for the value 9
  };
  // The value does not travel in the same parameter everywhere: LineSize and PageSize carry it in
  // the second, ThumbLength and Frequency in the first. Frequency also sends a 1 in the second.
  const TCase cases[] = {
      {"LineSize", [](auto& b, auto v) { b.SetLineSize(v); }, 1, {SetLineSize, 0, 9}},
      {"PageSize", [](auto& b, auto v) { b.SetPageSize(v); }, 2, {SetPageSize, 0, 9}},
      {"ThumbLength", [](auto& b, auto v) { b.SetThumbLength(v); }, 20, {SetThumbLength, 9, 0}},
      {"Frequency", [](auto& b, auto v) { b.SetFrequency(v); }, 1, {SetTicFreq, 9, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordedTrackBar bar;
    bar.Window = true;
    // With a window present, an empty Sent shows that the setter compares before it sends.
    c.Set(bar, c.Initial);
    EXPECT_TRUE(bar.Sent.empty());
    c.Set(bar, 9);
    EXPECT_EQ(bar.Sent, std::vector<TSent>{c.Expected});
    EXPECT_EQ(bar.Changes, 0);
  }
}

TEST(TrackBar, ThumbLengthIsReadFromTheWindowWhileThereIsOne) {
  TRecordedTrackBar bar;
  bar.SetThumbLength(15);
  EXPECT_EQ(bar.ThumbLength(), 15);
  bar.Window = true;
  // The window's answer differs from the stored 15 on purpose, so that the getter's source can be
  // told apart.
  bar.WindowThumbLength = 18;
  EXPECT_EQ(bar.ThumbLength(), 18);
}

TEST(TrackBar, AScrollTakesTheWindowsPositionUncheckedAndAlwaysFiresOnChange) {
  TRecordedTrackBar bar;
  bar.Window = true;
  bar.WindowPosition = 999;  // outside 0..10: stored as it is
  // The new position is fetched with GetPos and bypasses the clamping that SetPosition does.
  bar.TrackBarScrolled();
  EXPECT_EQ(bar.Position(), 999);
  EXPECT_EQ(bar.Changes, 1);
  bar.TrackBarScrolled();  // the end-of-scroll notification, position unchanged
  EXPECT_EQ(bar.Changes, 2);
}

TEST(TrackBar, StyleSettingsRecreateTheWindowAndOrientationSwapsTheSize) {
  TRecordedTrackBar bar;
  bar.SetTickMarks(tmBoth);
  bar.SetTickStyle(tsManual);
  bar.SetSliderVisible(false);
  EXPECT_EQ(bar.Recreates, 3);
  // The same three values again: each setter has to compare with what is stored, since recreating
  // the window is a visible and costly step.
  bar.SetTickMarks(tmBoth);
  bar.SetTickStyle(tsManual);
  bar.SetSliderVisible(false);
  EXPECT_EQ(bar.Recreates, 3) << "unchanged values do nothing";

  bar.SetOrientation(trVertical);
  EXPECT_EQ(bar.Swaps, 1);
  EXPECT_EQ(bar.Recreates, 4);
  // While loading or updating, a change of orientation still recreates the window but leaves width
  // and height alone. Swapping them would turn a size that was already meant for the new
  // orientation.
  bar.Loading = true;
  bar.SetOrientation(trHorizontal);
  EXPECT_EQ(bar.Swaps, 1) << "layout data carries the final size";
  EXPECT_EQ(bar.Recreates, 5);
}

TEST(TrackBar, WindowAndClassStyles) {
  struct TCase {
    TTrackBarOrientation Orientation;
    TTickStyle Ticks;
    TTickMark Marks;
    bool Slider;
    std::uint32_t Style;
  };
  // The three rows share the bits 0x60. The first adds 0x01, the second 0x96 and the third 0x08,
  // so the settings simply combine into one mask.
  const TCase cases[] = {
      {trHorizontal, tsAuto, tmBottomRight, true, 0x0061},
      {trVertical, tsNone, tmTopLeft, false, 0x00F6},
      {trHorizontal, tsManual, tmBoth, true, 0x0068},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TrackBarWindowStyle(c.Orientation, c.Ticks, c.Marks, c.Slider), c.Style) << std::hex << c.Style;
  }
  // The two lowest bits are removed, 0x0008 is added and other bits such as 0x4000 pass through:
  // 0x4003 becomes 0x4008.
  EXPECT_EQ(TrackBarClassStyle(0x4003), 0x4008u);
  EXPECT_EQ(TrackBarClassStyle(0x0000), 0x0008u);
}

}  // namespace
