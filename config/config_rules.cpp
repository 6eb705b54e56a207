/*
 * Turns choices and list lengths into control names paired with an enabled flag, without touching
 * a window. A control missing from a result keeps its state, and the names must match the layout
 * letter for letter.
 */
#include "config/config_rules.h"

TEnablings SizeRule(bool saveSizeChecked, bool screenSizeChecked) {
  // Keeps at most one slider on: if both flags arrive true, the recorded size wins and screen is
  // false.
  const bool screen = screenSizeChecked && !saveSizeChecked;
  return {{"SaveSize_TrackBarEx", saveSizeChecked},
          {"SaveSize_Label", saveSizeChecked},
          {"ScreenSize_TrackBarEx", screen},
          {"ScreenSize_Label", screen}};
}

// With pictures in use, one entry and the timer unchecked, delete is on while order, random and
// the interval are off.
TEnablings BackgroundRule(bool useImage, std::size_t imageCount, bool imageTimerChecked) {
  return {{"Image_ListBox", useImage},
          {"ImageAdd_Button", useImage},
          {"ImageFolder_Button", useImage},
          {"ImageCenter_RadioButton", useImage},
          {"ImageArrange_RadioButton", useImage},
          {"ImageMagnify_RadioButton", useImage},
          {"ChangeTiming_RadioButton", useImage},
          {"ImageTimer_RadioButton", useImage},
          {"ImageDelete_Button", useImage && imageCount >= 1},
          {"ImageChange_Button", useImage && imageCount >= 2},
          {"RamdomImage_CheckBox", useImage && imageCount >= 2},
          {"ImageTimer_UpDownEdit", useImage && imageTimerChecked},
          {"ImageTimer_Label", useImage && imageTimerChecked}};
}

// Repeats the background rule's condition for the interval, so both rules agree.
TEnablings TimingRule(bool useImage, bool imageTimerChecked) {
  const bool on = useImage && imageTimerChecked;
  return {{"ImageTimer_UpDownEdit", on}, {"ImageTimer_Label", on}};
}

TEnablings MovieListRule(std::size_t movieCount) {
  return {{"MovieDelete_Button", movieCount >= 1},
          {"MovieChange_Button", movieCount >= 2},
          {"RamdomMovie_CheckBox", movieCount >= 2}};
}

TEnablings ImageListRule(std::size_t imageCount) {
  return {{"ImageDelete_Button", imageCount >= 1},
          {"ImageChange_Button", imageCount >= 2},
          {"RamdomImage_CheckBox", imageCount >= 2}};
}
