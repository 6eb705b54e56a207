/*
 * Describes three dialogs as constant tables, one row per control, and hands each table out
 * together with the dialog's name, caption and size. A row gives the control's name, class and
 * parent, its position and size within that parent, its tab order, caption, extra state and the
 * name of its click or change handler. Parents and handlers are plain strings, so the compiler
 * does not notice a misspelled one; names must agree with the form's handler table and with the
 * strings used elsewhere, such as those in the enabling rules. A parent's row stands before the
 * rows of its children.
 */
#include "config/config_layout.h"

#include <array>

namespace {

using enum TControlClass;

// Presets for states that several rows share, so a change here reaches each row that uses the
// preset. The using-enum above puts the control classes into this same namespace, so a preset
// cannot take the name of an enumerator: RightLabel, not Label. Checked marks the first radio
// button of each of the three choices in the settings dialog.
constexpr TControlState Checked{.Checked = true};
// Used for the order-change buttons that have nothing to act on at the start: the destination list
// is still empty and nothing has been moved.
constexpr TControlState Disabled{.Disabled = true};
// Shared by the two file lists of the settings dialog and both order-change lists. The
// order-change logic collects a set of selected lines, so its lists depend on MultiSelect to move
// more than one entry at a time.
constexpr TControlState MultiList{.MultiSelect = true, .ItemHeight = 12};
// Keeps the percent sign in place while the number changes length: the text ends at x = 372 + 24 =
// 396 for "20%" as well as for "400%".
constexpr TControlState RightLabel{.RightAligned = true};
constexpr TControlState UiGothic{.FontHeight = 12, .FontFace = "MS UI Gothic"};
constexpr TControlState AutoLabel{.AutoSize = true};
// Designated initializers must follow the order in which TControlState declares its fields, so a
// new one cannot simply be added at the end of the braces.
constexpr TControlState LinkLabel{.Underline = true, .FontColor = 0xFF0000, .Cursor = 1, .AutoSize = true};

// Coordinates count from the parent: in Moview_GroupBox the list ends at 16 + 297 = 313 and the
// buttons start at 320. Spellings such as "RamdomMovie_CheckBox" are keys that the enabling rules
// repeat, so rename them in both places. Each radio choice has a group box of its own, and radio
// buttons that share a handler are told apart by their checked state, not by the handler name.
// Monitors_Label ends at 156 + 76 = 232, just before its combo box at 234, whose caption holds one
// choice per line.
constexpr TControlEntry ConfigControls[] = {
    {"PageControl2", PageControl, "", 6, 6, 435, 339, 0, "", {}, ""},
    {"Movie_TabSheet", TabSheet, "PageControl2", 0, 0, 0, 0, -1, "映像", {}, ""},
    {"Back_TabSheet", TabSheet, "PageControl2", 0, 0, 0, 0, -1, "背景", {}, ""},
    {"OK_Button", Button, "", 161, 350, 88, 21, 1, "OK", {.Default = true}, "OK_ButtonClick"},
    {"Cancel_Button", Button, "", 256, 350, 88, 21, 2, "キャンセル", {.Cancel = true}, "Cancel_ButtonClick"},
    {"Button1", Button, "", 352, 350, 88, 21, 3, "バージョン情報", {}, "Button1Click"},

    {"Moview_GroupBox", GroupBox, "Movie_TabSheet", 8, 8, 409, 121, 0, "再生ファイルの指定", {}, ""},
    {"Movie_ListBox", ListBox, "Moview_GroupBox", 16, 16, 297, 73, 0, "", MultiList, ""},
    {"MovieAdd_Button", Button, "Moview_GroupBox", 320, 16, 81, 20, 1, "追加", UiGothic, "MovieAdd_ButtonClick"},
    {"MovieChange_Button", Button, "Moview_GroupBox", 320, 40, 81, 20, 2, "順変更", {}, "MovieChange_ButtonClick"},
    {"MovieDelete_Button", Button, "Moview_GroupBox", 320, 64, 81, 20, 3, "削除", {}, "MovieDelete_ButtonClick"},
    {"RamdomMovie_CheckBox", CheckBox, "Moview_GroupBox", 16, 96, 161, 17, 4, "再生時はランダム順に行う", {}, ""},
    {"MovieFolder_Button", Button, "Moview_GroupBox", 320, 88, 81, 20, 5, "フォルダ追加", {},
     "MovieFolder_ButtonClick"},
    {"Play_GroupBox", GroupBox, "Movie_TabSheet", 8, 136, 409, 169, 1, "再生方法の指定", {}, ""},
    {"SaveSize_RadioButton", RadioButton, "Play_GroupBox", 16, 16, 137, 17, 0, "記録サイズを元に指定", Checked,
     "PlaySize_RadioButtonClick"},
    {"ScreenSize_RadioButton", RadioButton, "Play_GroupBox", 16, 64, 137, 17, 1, "画面サイズを元に指定", {},
     "PlaySize_RadioButtonClick"},
    {"RamdomSize_RadioButton", RadioButton, "Play_GroupBox", 16, 112, 177, 17, 2, "再生サイズをランダムに指定", {},
     "PlaySize_RadioButtonClick"},
    {"SaveSize_TrackBarEx", TrackBar, "Play_GroupBox", 32, 32, 337, 25, 3, "",
     {.Min = 20, .Max = 400, .Position = 100, .Frequency = 10, .ThumbLength = 15}, "SaveSize_TrackBarExChange"},
    {"ScreenSize_TrackBarEx", TrackBar, "Play_GroupBox", 32, 80, 337, 25, 4, "",
     {.Min = 20, .Max = 100, .Position = 50, .Frequency = 2, .ThumbLength = 15}, "ScreenSize_TrackBarExChange"},
    {"SaveSize_Label", Label, "Play_GroupBox", 372, 36, 24, 12, -1, "100%", RightLabel, ""},
    {"ScreenSize_Label", Label, "Play_GroupBox", 372, 84, 24, 12, -1, "100%", RightLabel, ""},
    {"Bevel2", Bevel, "Play_GroupBox", 16, 136, 377, 9, -1, "", {.BevelShape = TBevelShape::TopLine}, ""},
    {"RamdomPos_CheckBox", CheckBox, "Play_GroupBox", 16, 144, 161, 17, 5, "再生位置をランダムにする", {}, ""},
    {"Mute_CheckBox", CheckBox, "Play_GroupBox", 176, 144, 89, 17, 6, "ミュート再生", {}, ""},
    {"Continue_CheckBox", CheckBox, "Play_GroupBox", 272, 144, 129, 17, 7, "前回の続きから再生", {}, ""},
    // Beside the first size choice, the one free row of the page wide enough for its longest line; the height is
    // the dropped list's.
    {"Monitors_Label", Label, "Play_GroupBox", 156, 18, 76, 12, -1, "複数モニター", {}, ""},
    {"Monitors_ComboBox", ComboBox, "Play_GroupBox", 234, 12, 167, 100, 8,
     "モニターごとに別の映像\n全モニターに同じ映像\n全体に1つの映像", {}, ""},

    {"UseImage_CheckBox", CheckBox, "Back_TabSheet", 8, 8, 137, 17, 0, "背景に画像を利用する", {},
     "UseImage_CheckBoxClick"},
    {"Image_GroupBox", GroupBox, "Back_TabSheet", 8, 32, 409, 121, 1, "画像ファイルの指定", {}, ""},
    {"Image_ListBox", ListBox, "Image_GroupBox", 16, 16, 297, 73, 0, "", MultiList, ""},
    {"ImageAdd_Button", Button, "Image_GroupBox", 320, 16, 81, 20, 1, "追加", UiGothic, "ImageAdd_ButtonClick"},
    {"ImageChange_Button", Button, "Image_GroupBox", 320, 40, 81, 20, 2, "順変更", {}, "ImageChange_ButtonClick"},
    {"ImageDelete_Button", Button, "Image_GroupBox", 320, 64, 81, 20, 3, "削除", {}, "ImageDelete_ButtonClick"},
    {"RamdomImage_CheckBox", CheckBox, "Image_GroupBox", 16, 96, 161, 17, 4, "描画時はランダム順に行う", {}, ""},
    {"ImageFolder_Button", Button, "Image_GroupBox", 320, 88, 81, 20, 5, "フォルダ追加", {},
     "ImageFolder_ButtonClick"},
    {"ImagePos_GroupBox", GroupBox, "Back_TabSheet", 8, 160, 409, 41, 2, "画像の位置", {}, ""},
    {"ImageCenter_RadioButton", RadioButton, "ImagePos_GroupBox", 16, 16, 81, 17, 0, "中央に表示", Checked, ""},
    {"ImageArrange_RadioButton", RadioButton, "ImagePos_GroupBox", 136, 16, 81, 17, 1, "並べて表示", {}, ""},
    {"ImageMagnify_RadioButton", RadioButton, "ImagePos_GroupBox", 256, 16, 97, 17, 2, "拡大して表示", {}, ""},
    {"ImageTiming_GroupBox", GroupBox, "Back_TabSheet", 8, 208, 409, 67, 3, "画像の切り換えるタイミング", {}, ""},
    {"ChangeTiming_RadioButton", RadioButton, "ImageTiming_GroupBox", 16, 16, 129, 17, 0, "映像の切り替わり時",
     Checked, "TimingChange_RadioButtonClick"},
    {"ImageTimer_RadioButton", RadioButton, "ImageTiming_GroupBox", 16, 40, 113, 17, 1, "一定時間経過時", {},
     "TimingChange_RadioButtonClick"},
    {"ImageTimer_UpDownEdit", UpDownEdit, "ImageTiming_GroupBox", 264, 38, 97, 20, 2, "",
     {.Min = 5, .Max = 3600, .Position = 5, .Increment = 1, .Wrap = false}, ""},
    {"ImageTimer_Label", Label, "ImageTiming_GroupBox", 368, 42, 24, 12, -1, "秒毎", {}, ""},
    {"Color_Label", Label, "Back_TabSheet", 212, 286, 72, 12, -1, "現在の背景色", {}, ""},
    {"Color_Panel", Panel, "Back_TabSheet", 288, 284, 41, 16, 5, "", {}, ""},
    {"Color_Button", Button, "Back_TabSheet", 336, 282, 81, 20, 4, "変更", {}, "Color_ButtonClick"},
};

// The empty parent puts these controls directly on the dialog. The starting states fit a filled
// source and an empty destination. OKBtn has both a handler, which writes the new order, and a
// modal result; CancelBtn has only the modal result, so cancelling leaves the handed list as it
// was. The button is named ExAllBtn but its handler ExcAllBtnClick, and both spellings are needed
// for the binding by name.
constexpr TControlEntry DualListControls[] = {
    {"SrcLabel", Label, "", 8, 8, 145, 16, -1, "転送元リスト :", {}, ""},
    {"DstLabel", Label, "", 192, 8, 145, 16, -1, "転送先リスト :", {}, ""},
    {"SrcList", ListBox, "", 8, 24, 144, 185, 0, "", MultiList, ""},
    {"DstList", ListBox, "", 192, 24, 144, 185, 1, "", MultiList, ""},
    {"IncludeBtn", SpeedButton, "", 160, 32, 24, 24, -1, ">", {}, "IncludeBtnClick"},
    {"IncAllBtn", SpeedButton, "", 160, 64, 24, 24, -1, ">>", {}, "IncAllBtnClick"},
    {"ExcludeBtn", SpeedButton, "", 160, 96, 24, 24, -1, "<", Disabled, "ExcludeBtnClick"},
    {"ExAllBtn", SpeedButton, "", 160, 128, 24, 24, -1, "<<", Disabled, "ExcAllBtnClick"},
    {"OKBtn", Button, "", 101, 220, 75, 21, 2, "OK", {.Default = true, .ModalResult = 1}, "OKBtnClick"},
    {"CancelBtn", Button, "", 181, 220, 75, 21, 3, "キャンセル", {.Cancel = true, .ModalResult = 2}, ""},
    {"ResetBtn", Button, "", 261, 220, 75, 21, 4, "初期化", Disabled, "ResetBtnClick"},
};

// The texts come from the constants in config_layout.h, so a new version or address is entered
// there. The single button carries Cancel as well as ModalResult 1, so Esc closes the dialog with
// the same result as a click. Only the two link labels and no other label here have a click
// handler.
constexpr TControlEntry VersionControls[] = {
    {"Bevel1", Bevel, "", 10, 8, 296, 109, -1, "", {.BevelShape = TBevelShape::Box}, ""},
    {"Image1", Image, "", 35, 24, 32, 32, -1, "", {.AutoSize = true}, ""},
    {"TitleLabel", Label, "", 99, 24, 135, 12, -1, ProductTitle, {.Bold = true, .AutoSize = true}, ""},
    {"VersionLabel", Label, "", 99, 40, 65, 12, -1, VersionText, AutoLabel, ""},
    {"Copy_Text", Label, "", 99, 56, 182, 13, -1, RightsNotice, {.FontHeight = 13, .AutoSize = true}, ""},
    {"MailTitle_Label", Label, "", 35, 76, 34, 12, -1, "E-mail", AutoLabel, ""},
    {"Mail_Label", Label, "", 99, 76, 108, 12, -1, MailAddress, LinkLabel, "Mail_LabelClick"},
    {"HomePageTitle_Label", Label, "", 35, 92, 54, 12, -1, "HomePage", AutoLabel, ""},
    {"HomePage_Label", Label, "", 99, 92, 172, 12, -1, HomePageAddress, LinkLabel, "HomePage_LabelClick"},
    {"OK_Button", Button, "", 114, 123, 88, 21, 0, "OK", {.Cancel = true, .ModalResult = 1}, ""},
};

}  // namespace

// The layout is a function-local static: it is set up once, and the returned reference stays valid
// until the program ends, so callers need not copy it.
const TFormLayout& ConfigFormLayout() {
  static const TFormLayout layout{"ConfigForm", "Cinelleの設定", 451, 376, 12, ConfigControls};
  return layout;
}

const TFormLayout& DualListDlgLayout() {
  static const TFormLayout layout{"DualListDlg", "順変更ダイアログ", 345, 248, 12, DualListControls};
  return layout;
}

const TFormLayout& VersionFormLayout() {
  static const TFormLayout layout{"VersionForm", "バージョン情報", 316, 149, 12, VersionControls};
  return layout;
}
