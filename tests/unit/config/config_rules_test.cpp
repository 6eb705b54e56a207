/*
 * Checks which controls of the settings dialog are enabled for given settings. Each rule yields
 * pairs of a control's name and its new state, and TEnabledStates applies them to the states that
 * the real layout starts with. AfterLoad applies all the rules in the order of loading; a rule
 * applied after that stands for a click in the open dialog.
 */
#include "config/config_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/config_layout.h"

namespace {

// The enabled state of every control of the settings dialog, starting from the layout.
class TEnabledStates {
 public:
  TEnabledStates() {
    for (const TControlEntry& c : ConfigFormLayout().Controls) FStates[std::string(c.Name)] = !c.State.Disabled;
  }
  // An unknown name ends this call with a fatal failure and skips the rest of the rule, but the
  // calling test runs on. ASSERT needs a function that returns void.
  void Apply(const TEnablings& rule) {
    for (const TEnabling& e : rule) {
      auto it = FStates.find(std::string(e.Control));
      ASSERT_NE(it, FStates.end()) << "the rule names " << e.Control << ", which the layout does not have";
      // The last rule to name a control wins, so the order of the calls matters.
      it->second = e.Enabled;
    }
  }
  // at() throws for a name that is not in the layout, where the map's own operator[] would need a
  // changeable map and would add a false entry.
  bool operator[](const std::string& name) const { return FStates.at(name); }

 private:
  std::map<std::string, bool> FStates;
};

// What LoadSettings ends with: the two list rules, then size, background, timing.
struct TLoaded {
  // The tests name only the fields that differ from these defaults, and must name them in this
  // order, as designated initialisers require.
  bool SaveSize = true;
  bool ScreenSize = false;
  bool UseImage = false;
  bool ImageTimer = false;
  std::size_t Movies = 0;
  std::size_t Images = 0;
};

TEnabledStates AfterLoad(const TLoaded& s) {
  TEnabledStates states;
  states.Apply(MovieListRule(s.Movies));
  // This rule knows only the number of pictures. BackgroundRule has to follow it, so that the
  // buttons of the picture list go off when pictures are not used.
  states.Apply(ImageListRule(s.Images));
  states.Apply(SizeRule(s.SaveSize, s.ScreenSize));
  states.Apply(BackgroundRule(s.UseImage, s.Images, s.ImageTimer));
  states.Apply(TimingRule(s.UseImage, s.ImageTimer));
  return states;
}

TEST(EnablingRules, DefaultsLeaveOnlyTheUseCheckBoxTheGroupsAndTheColourOnThePicturePage) {
  const TEnabledStates s = AfterLoad({});
  for (const char* off : {"Image_ListBox", "ImageAdd_Button", "ImageChange_Button", "ImageDelete_Button",
                          "RamdomImage_CheckBox", "ImageCenter_RadioButton", "ImageArrange_RadioButton",
                          "ImageMagnify_RadioButton", "ChangeTiming_RadioButton", "ImageTimer_RadioButton",
                          "ImageTimer_UpDownEdit", "ImageTimer_Label", "MovieDelete_Button", "MovieChange_Button",
                          "RamdomMovie_CheckBox", "ScreenSize_TrackBarEx", "ScreenSize_Label"}) {
    EXPECT_FALSE(s[off]) << off;
  }
  for (const char* on : {"UseImage_CheckBox", "Image_GroupBox", "ImagePos_GroupBox", "ImageTiming_GroupBox",
                         "Color_Panel", "Color_Button", "Color_Label", "MovieAdd_Button", "Movie_ListBox",
                         "SaveSize_TrackBarEx", "SaveSize_Label", "OK_Button"}) {
    EXPECT_TRUE(s[on]) << on;
  }
}

TEST(EnablingRules, SizeSlidersFollowTheSizeChoice) {
  const struct {
    bool Save, Screen;
    bool SaveOn, ScreenOn;
  } cases[] = {
      {true, false, true, false},
      {false, true, false, true},
      {false, false, false, false},  // random size, or no button at all
      {true, true, true, false},     // both stored checked: the screen pair stays off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Save << c.Screen);
    const TEnabledStates s = AfterLoad({.SaveSize = c.Save, .ScreenSize = c.Screen});
    EXPECT_EQ(s["SaveSize_TrackBarEx"], c.SaveOn);
    EXPECT_EQ(s["SaveSize_Label"], c.SaveOn);
    EXPECT_EQ(s["ScreenSize_TrackBarEx"], c.ScreenOn);
    EXPECT_EQ(s["ScreenSize_Label"], c.ScreenOn);
  }
}

TEST(EnablingRules, ListButtonsFollowTheNumberOfEntries) {
  // One entry is enough to delete; changing the order or playing at random needs two. The numbers
  // cover both sides of each limit.
  for (std::size_t n : {0u, 1u, 2u, 5u}) {
    SCOPED_TRACE(n);
    const TEnabledStates s = AfterLoad({.UseImage = true, .Movies = n, .Images = n});
    for (const char* prefix : {"Movie", "Image"}) {
      const std::string p = prefix;
      EXPECT_EQ(s[p + "Delete_Button"], n >= 1);
      EXPECT_EQ(s[p + "Change_Button"], n >= 2);
      EXPECT_EQ(s["Ramdom" + p + "_CheckBox"], n >= 2);
    }
  }
}

TEST(EnablingRules, WithoutPicturesTheirListStaysOffWhateverItHolds) {
  // Three pictures and the timer would enable all of these controls if UseImage were set.
  const TEnabledStates s = AfterLoad({.UseImage = false, .ImageTimer = true, .Images = 3});
  EXPECT_FALSE(s["ImageDelete_Button"]);
  EXPECT_FALSE(s["ImageChange_Button"]);
  EXPECT_FALSE(s["RamdomImage_CheckBox"]);
  EXPECT_FALSE(s["ImageTimer_RadioButton"]);
  EXPECT_FALSE(s["ImageTimer_UpDownEdit"]);
  EXPECT_FALSE(s["ImageTimer_Label"]);
}

TEST(EnablingRules, CheckingUseImageWithTheTimerChosenEnablesTheIntervalToo) {
  TEnabledStates s = AfterLoad({.UseImage = false, .ImageTimer = true, .Images = 1});
  // No TimingRule follows here, so BackgroundRule must enable the interval by itself. With one
  // picture the order button stays off.
  s.Apply(BackgroundRule(true, 1, true));  // the click on the check box
  EXPECT_TRUE(s["ImageTimer_RadioButton"]);
  EXPECT_TRUE(s["ImageTimer_UpDownEdit"]);
  EXPECT_TRUE(s["ImageTimer_Label"]);
  EXPECT_TRUE(s["ImageDelete_Button"]);
  EXPECT_FALSE(s["ImageChange_Button"]);
  // Only the interval goes off; the radio button must stay on, or the timer could not be chosen
  // again.
  s.Apply(TimingRule(true, false));  // then "映像の切り替わり時"
  EXPECT_FALSE(s["ImageTimer_UpDownEdit"]);
  EXPECT_FALSE(s["ImageTimer_Label"]);
  EXPECT_TRUE(s["ImageTimer_RadioButton"]);
}

}  // namespace
