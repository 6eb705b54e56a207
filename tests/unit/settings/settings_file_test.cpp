/*
 * Checks how settings text becomes values and back: list and colour texts first, then whole
 * sections of an INI file as read and written for the saver and for the dialog. Most section tests
 * write raw bytes into a temporary folder, run one pass, and compare either the filled fields or
 * the exact bytes left on disk. A counting store takes the place of the file where the order of
 * writes and the save matters. Run mode, code page, module name, login name and write limit are
 * process-wide, so a test that changes one has to put a usable value back before the next test
 * runs.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "app/platform.h"
#include "app/run_mode.h"
#include "settings/ini_io.h"
#include "tests/unit/settings/temp_files.h"

namespace {

using settings_test::ReadBytes;
using settings_test::TempDir;
using settings_test::WriteBytes;

// Sets the top bit and adds the index, so index 13 gives 0x8000000D. The sum is unsigned and
// TColor takes negative values, hence the cast: without it the braced table entries below would be
// narrowing conversions.
constexpr TColor SystemColor(unsigned index) { return static_cast<TColor>(0x80000000u + index); }

// ---- list text ----

struct ListCase {
  TStrings list;
  std::string text;
};

// Only a list whose text is exactly what the writer produces belongs here, since the same pair is
// checked in both directions. Texts that the reader merely tolerates go into the next test.
class ListTextBothWays : public testing::TestWithParam<ListCase> {};

TEST_P(ListTextBothWays, WritesAndReadsBack) {
  const ListCase& c = GetParam();
  EXPECT_EQ(ListToText(c.list), c.text);
  // The old entry makes a reader that appends instead of replacing fail, even for the empty text,
  // where the result must be an empty list.
  TStrings read{"stale entry"};
  TextToList(c.text, read);
  EXPECT_EQ(read, c.list);
}

// A space, comma, quote or control byte puts an entry in quotes, and a quote inside is doubled:
// a"b becomes "a""b". Backslashes need nothing. A list holding one empty string is written as a
// pair of quotes, because the empty text already stands for the list with no entries.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListTextBothWays,
    testing::Values(ListCase{{}, ""}, ListCase{{""}, "\"\""},
                    ListCase{{"C:\\My Movies\\a.avi", "C:\\b.avi"}, "\"C:\\My Movies\\a.avi\",C:\\b.avi"},
                    ListCase{{"say \"hi\""}, "\"say \"\"hi\"\"\""}, ListCase{{"a\"b"}, "\"a\"\"b\""},
                    ListCase{{"a,b", "c"}, "\"a,b\",c"}, ListCase{{"tab\there"}, "\"tab\there\""},
                    ListCase{{"a", "", "b"}, "a,,b"}, ListCase{{"", "x"}, ",x"},
                    // A bare empty last entry would be a comma at the end, which reads as nothing.
                    ListCase{{"a", ""}, "a,\"\""}, ListCase{{"", ""}, ",\"\""},
                    // Bytes above 0x7F are no control bytes: a Shift-JIS path is written unquoted.
                    ListCase{{"C:\\\x93\xae\x89\xe6\\\x95\\.avi"}, "C:\\\x93\xae\x89\xe6\\\x95\\.avi"}));

TEST(TextToList, ReadsWhatListToTextNeverWrites) {
  struct Case {
    std::string text;
    TStrings list;
  };
  // Blanks separate entries just as commas do, and control bytes before an entry are skipped like
  // blanks. A closing quote ends its entry, so "a"x,y has three entries; a quote left open runs to
  // the end of the text. A NUL ends the text, which is why that case passes an explicit length of
  // 3. The literal "\x1f" "a" is split because the a would otherwise be read as another
  // hexadecimal digit.
  for (const Case& c : {Case{"  a , b  ", {"a", "b"}}, Case{"a b", {"a", "b"}}, Case{"a,", {"a"}},
                        Case{",a", {"", "a"}}, Case{"\"a\"x,y", {"a", "x", "y"}}, Case{"\"a\" , b", {"a", "b"}},
                        Case{"\"un\"\"closed", {"un\"closed"}}, Case{std::string("a\0b", 3), {"a"}},
                        Case{"\x01\x1f" "a", {"a"}}, Case{",", {""}}}) {
    TStrings list;
    TextToList(c.text, list);
    EXPECT_EQ(list, c.list) << c.text;
  }
}

#ifndef _WIN32
class ShiftJis : public testing::Test {
 protected:
  void SetUp() override { cinelle::platform::SetCodePageForTests(932); }
  // The code page outlives the fixture, so it goes back to a single-byte one; otherwise later
  // tests would join a high byte with the quote, comma or backslash after it.
  void TearDown() override { cinelle::platform::SetCodePageForTests(1252); }
};

TEST_F(ShiftJis, ByteAfterALeadByteIsPartOfTheCharacter) {
  // 0x81 is a lead byte in code page 932, so the comma after it belongs to the character.
  EXPECT_EQ(ListToText({"\x81,"}), "\x81,");
  TStrings list;
  // In the quoted entry 0x81 takes the first closing-looking quote as its second byte, so only the
  // last quote ends the entry. In the first entry the comma after 0x81 is text and the comma after
  // x separates.
  TextToList("\x81,x,\"\x81\"\"", list);
  EXPECT_EQ(list, (TStrings{"\x81,x", "\x81\""}));

  // With single-byte text the same bytes change meaning: the comma is a separator again, so the
  // writer has to quote it and the reader splits at it.
  cinelle::platform::SetCodePageForTests(1252);
  EXPECT_EQ(ListToText({"\x81,"}), "\"\x81,\"");
  TextToList("\x81,x", list);
  EXPECT_EQ(list, (TStrings{"\x81", "x"}));
}
#endif

// ---- colour text ----

TEST(ColorToText, FirstNameOrDollarAndEightDigits) {
  struct Case {
    TColor color;
    const char* text;
  };
  // The low byte is red, so 0x0000FF is clRed, and one step off a named value falls back to
  // digits. System colours have names up to index 24; index 25 is written as $80000019. The value
  // -1 shows that all 32 bits are written, without a sign.
  for (const Case& c : {Case{0x000000, "clBlack"}, Case{0x0000FF, "clRed"}, Case{0x808080, "clGray"},
                        Case{0xC0C0C0, "clSilver"}, Case{0xFFFFFF, "clWhite"}, Case{SystemColor(0), "clScrollBar"},
                        Case{SystemColor(13), "clHighlight"}, Case{SystemColor(15), "clBtnFace"},
                        Case{SystemColor(24), "clInfoBk"}, Case{clNone, "clNone"}, Case{0x123456, "$00123456"},
                        Case{0x0000FE, "$000000FE"}, Case{SystemColor(25), "$80000019"}, Case{-1, "$FFFFFFFF"}}) {
    EXPECT_EQ(ColorToText(c.color), c.text);
    EXPECT_EQ(TextToColor(c.text), c.color) << c.text;
  }
  // Covers the system colours the table leaves out. It proves that each has a text that leads back
  // to it, but not which name is used.
  for (unsigned i = 0; i <= 24; ++i) EXPECT_EQ(TextToColor(ColorToText(SystemColor(i))), SystemColor(i)) << i;
}

TEST(TextToColor, NamesInAnyCaseAndIntegerTexts) {
  // A number may have leading blanks or a plus sign, and a dollar sign marks hexadecimal digits of
  // either case. The next test shows the limits of this tolerance.
  for (const char* red : {"clRed", "CLRED", "clred", "cLrEd", "255", "$FF", "$000000ff", " 255", "+255"}) {
    EXPECT_EQ(TextToColor(red), 0x0000FF) << red;
  }
  EXPECT_EQ(TextToColor("-1"), -1);
}

TEST(TextToColor, AnythingElseIsAConversionError) {
  // Blanks are accepted before a number but not after it, and a sign may not precede the dollar
  // sign. The 0x prefix is refused here, although the integer key Monitors accepts it further
  // down.
  for (const char* bad : {"0xFF", "clPink", "", "255 ", "clRed ", "$", "-$1"}) {
    try {
      TextToColor(bad);
      // A non-fatal failure, so the loop goes on to the remaining texts.
      ADD_FAILURE() << "accepted " << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), std::string("'") + bad + "' は整数ではありません");
      EXPECT_EQ(e.Text(), bad);
    }
  }
}

// ---- custom colours ----

TEST(CustomColors, DefaultTextGivesSixteenWhites) {
  TStrings list;
  TextToList(DefaultCustomColorsText, list);
  TCustomColors expected;
  expected.fill(0xFFFFFF);
  EXPECT_EQ(CustomColorsFromList(list), expected);
}

TEST(CustomColors, SlotsFromFirstNamedEntryEmptyOrMissingIsMinusOne) {
  // The slot is the letter's distance from A, so ColorP fills slot 15. Names match in any case and
  // the first match wins: colora=123456 hides ColorA=654321. The value FFFFFFFF is read as 32 bits
  // and so is also -1, the same as a slot with no entry.
  const TStrings list{"colora=123456", "ColorA=654321", "ColorB=", "ColorC", "ColorD=FFFFFFFF", "Other=1",
                      "ColorP=0000ff"};
  const TCustomColors colors = CustomColorsFromList(list);
  EXPECT_EQ(colors[0], 0x123456);
  EXPECT_EQ(colors[1], -1);
  EXPECT_EQ(colors[2], -1);  // an entry without "=" has no name
  EXPECT_EQ(colors[3], -1);
  for (std::size_t slot = 4; slot < 15; ++slot) EXPECT_EQ(colors[slot], -1) << slot;
  EXPECT_EQ(colors[15], 0x0000FF);
}

TEST(CustomColors, ValueThatIsNoHexadecimalNumberIsAConversionError) {
  try {
    CustomColorsFromList({"ColorA=FFFFFF", "ColorB=zz"});
    FAIL() << "accepted zz";
  } catch (const EConvertError& e) {
    // The message shows a dollar sign that the list does not contain: it is put before the value,
    // and the whole is then converted as a colour number. That is also why a blank before the
    // digits fails here, as it ends up behind the dollar sign.
    EXPECT_STREQ(e.what(), "'$zz' は整数ではありません");
  }
  EXPECT_THROW(CustomColorsFromList({"ColorA= FF"}), EConvertError);
  // Nine digits need more than 32 bits, so the value is refused rather than cut.
  EXPECT_THROW(CustomColorsFromList({"ColorA=1FFFFFFFF"}), EConvertError);
}

TEST(CustomColors, WrittenBackInPlaceOrAppendedWithSixDigitsAtLeast) {
  // Entries already there keep their position but take the standard spelling, so colorb=0 becomes
  // ColorB=000012. Foreign entries stay, and slots without an entry are appended in slot order.
  // Six digits is a minimum: -1 needs eight and is written as FFFFFFFF, which reads back as -1.
  TStrings list{"Other=1", "colorb=0", "ColorA=000000"};
  TCustomColors colors;
  colors.fill(0xFFFFFF);
  colors[0] = 0x00FF00;
  colors[1] = 0x12;
  colors[15] = -1;
  CustomColorsToList(colors, list);
  EXPECT_EQ(ListToText(list),
            "Other=1,ColorB=000012,ColorA=00FF00,ColorC=FFFFFF,ColorD=FFFFFF,ColorE=FFFFFF,ColorF=FFFFFF,"
            "ColorG=FFFFFF,ColorH=FFFFFF,ColorI=FFFFFF,ColorJ=FFFFFF,ColorK=FFFFFF,ColorL=FFFFFF,ColorM=FFFFFF,"
            "ColorN=FFFFFF,ColorO=FFFFFF,ColorP=FFFFFFFF");
  EXPECT_EQ(CustomColorsFromList(list), colors);
}

// ---- the passes ----

constexpr char kSection[] = "UserName=taro";

// Saves the global run mode before changing it and restores it at the end of the scope, also when
// an exception leaves it. Guards may be nested, because the inner one restores the outer one's
// mode first. Copying is deleted since each copy would restore the mode once more.
class RunModeGuard {
 public:
  explicit RunModeGuard(TRunMode mode) : FSaved(RunMode) { RunMode = mode; }
  ~RunModeGuard() { RunMode = FSaved; }
  RunModeGuard(const RunModeGuard&) = delete;
  RunModeGuard& operator=(const RunModeGuard&) = delete;

 private:
  TRunMode FSaved;
};

class SettingsPass : public testing::Test {
 protected:
  void Given(const std::string& sectionBody) { WriteBytes(FFile, std::string("[") + kSection + "]\r\n" + sectionBody); }

  // The pass starts from the caller's values, so a test can plant a value such as -7 and see
  // whether the pass touched that field. The file is opened anew on each call and reflects what
  // the test wrote last.
  TSaverSettings ReadSaver(TSaverSettings settings = {}) {
    const TMemIniFile ini(FFile);
    ReadSaverSettings(ini, kSection, settings, FMovies, FImages);
    return settings;
  }

  TDialogSettings ReadDialog(TDialogSettings settings = {}) {
    const TMemIniFile ini(FFile);
    ReadDialogSettings(ini, kSection, settings);
    return settings;
  }

  TempDir FDir;
  // Built from FDir, so FDir has to be declared first: members are initialised in order of
  // declaration.
  std::string FFile = FDir.File("Cinelle.ini");
  // Both lists start with an entry so that a pass that fails to replace them is noticed.
  TStrings FMovies{"stale"};
  TStrings FImages{"stale"};
  // Tests run as the saver unless they nest another guard; the mode decides whether MutePlay is
  // honoured.
  RunModeGuard FMode{rmSaver};
};

TEST_F(SettingsPass, NoFileGivesTheDefaults) {
  TSaverSettings untouched;
  untouched.ScreenSizeRate = -7;
  const TSaverSettings saver = ReadSaver(untouched);
  TSaverSettings expected;
  expected.PlaySize = psSaveSize;
  expected.SaveSizeRate = 100;
  expected.ScreenSizeRate = -7;  // not read with the recorded-size rule
  expected.Color = clBlack;
  expected.ImagePos = ipCenter;
  expected.ImageTiming = itMovieChange;
  expected.Timer = 60;
  EXPECT_EQ(saver, expected);
  EXPECT_TRUE(FMovies.empty());
  EXPECT_TRUE(FImages.empty());

  // Unlike the saver pass, the dialog pass must overwrite these values with defaults even when
  // there is no file to read.
  TDialogSettings dirty;
  dirty.MovieFiles = {"stale"};
  dirty.SaveSize = false;
  dirty.Timer = 5;
  EXPECT_EQ(ReadDialog(dirty), TDialogSettings{});
  const TDialogSettings defaults;
  EXPECT_EQ(defaults.SaveSizeRate, 100);
  EXPECT_EQ(defaults.Timer, 60);
  EXPECT_EQ(defaults.Color, clBlack);
  EXPECT_EQ(ShownRadioButton({defaults.SaveSize, defaults.ScreenSize, defaults.RandomSize}), 0);
  EXPECT_EQ(ShownRadioButton({defaults.ImageCenter, defaults.ImageArrange, defaults.ImageMagnify}), 0);
  EXPECT_EQ(ShownRadioButton({defaults.ChangeTiming, defaults.TimerTiming}), 0);
  // Reading must not create the file.
  EXPECT_FALSE(std::filesystem::exists(FFile));
}

TEST_F(SettingsPass, DialogOkOnNoFileWritesOneSectionOfTwentyKeysInOrderAndMonitorsLast) {
  TMemIniFile ini(FFile);
  WriteDialogSettings(ini, kSection, TDialogSettings{});
  // The bytes are compared while ini still exists, so they come from the save inside
  // WriteDialogSettings and not from a destructor. The empty line at the end follows a newly
  // created section; files whose sections already exist get none, as the later tests show.
  EXPECT_EQ(ReadBytes(FFile),
            "[UserName=taro]\r\nMovieFiles=\r\nRamdomMovie=0\r\nMutePlay=0\r\nContinue=0\r\nSaveSize=1\r\n"
            "ScreenSize=0\r\nRamdomSize=0\r\nSaveSizeRate=100\r\nScreenSizeRate=100\r\nRandomPos=0\r\n"
            "UseImage=0\r\nImageFiles=\r\nRamdomImage=0\r\nColor=clBlack\r\nImageCenter=1\r\nImageArrange=0\r\n"
            "ImageMagnify=0\r\nChangeTiming=1\r\nTimerTiming=0\r\nTimer=60\r\nMonitors=0\r\n\r\n");
}

TEST_F(SettingsPass, MonitorsReadsAsTheThreeModesAndAnythingElseAsEachMonitorItsOwn) {
  const struct {
    const char* Line;  // nullptr: no key
    TMonitorMode Mode;
  } cases[] = {{nullptr, mmEachOwn}, {"Monitors=0", mmEachOwn},  {"Monitors=1", mmSameMovie},
               {"Monitors=2", mmSpanAll}, {"Monitors=3", mmEachOwn}, {"Monitors=-1", mmEachOwn},
               {"Monitors=two", mmEachOwn}, {"Monitors=0x2", mmSpanAll}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line ? c.Line : "no key");
    WriteBytes(FFile, std::string("[UserName=taro]\r\nTimer=30\r\n") + (c.Line ? std::string(c.Line) + "\r\n" : ""));
    EXPECT_EQ(ReadSaver(TSaverSettings{}).Monitors, c.Mode);
    TDialogSettings dialog;
    // A planted value outside the three modes. The dialog must receive the number of the mode in
    // effect, so Monitors=3 does not reach it as 3.
    dialog.Monitors = 7;
    EXPECT_EQ(ReadDialog(dialog).Monitors, static_cast<std::int32_t>(c.Mode));
  }
}

TEST_F(SettingsPass, DialogSettingsReadBackAsWritten) {
  TDialogSettings written;
  written.MovieFiles = {"C:\\My Movies\\a.avi", "C:\\b.avi"};
  written.RandomMovie = written.MutePlay = written.ContinuePlay = true;
  written.SaveSize = false;
  written.RandomSize = true;
  written.SaveSizeRate = 400;
  written.ScreenSizeRate = 20;
  written.RandomPos = written.UseImage = written.RandomImage = true;
  // One empty string, not an empty list. It survives the trip only because the list text writes it
  // as a pair of quotes.
  written.ImageFiles = {""};
  written.Color = 0x123456;
  written.ImageCenter = false;
  written.ImageMagnify = true;
  written.ChangeTiming = false;
  written.TimerTiming = true;
  written.Timer = 3600;
  written.Monitors = 2;
  {
    // The inner scope ends the writer's life before the file is opened again for reading.
    TMemIniFile ini(FFile);
    WriteDialogSettings(ini, kSection, written);
  }
  EXPECT_EQ(ReadDialog(), written);
}

struct GroupCase {
  const char* name;
  const char* body;
  TPlaySize size;
  std::int32_t saveRate;  // -7: not read
  std::int32_t screenRate;
  int dialogShows;
};

// The same three keys are read under two rules. The saver tests them in order and stops at the
// first true one, taking random size when none is; ShownRadioButton gives the index of the last
// true one, or -1. With SaveSize=1 and ScreenSize=1 the saver uses the recorded size while the
// dialog shows button 1.
class SizeGroup : public SettingsPass, public testing::WithParamInterface<GroupCase> {};

TEST_P(SizeGroup, SaverTakesFirstTrueMemberDialogShowsLast) {
  const GroupCase& c = GetParam();
  Given(std::string(c.body) + "SaveSizeRate=1000\r\nScreenSizeRate=50\r\n");
  TSaverSettings untouched;
  // The saver reads only the rate that belongs to its choice: SaveSizeRate for the recorded size,
  // ScreenSizeRate for the other two. The rate left at -7 proves that the other key was not looked
  // at.
  untouched.SaveSizeRate = untouched.ScreenSizeRate = -7;
  const TSaverSettings saver = ReadSaver(untouched);
  EXPECT_EQ(saver.PlaySize, c.size);
  EXPECT_EQ(saver.SaveSizeRate, c.saveRate);
  EXPECT_EQ(saver.ScreenSizeRate, c.screenRate);
  const TDialogSettings dialog = ReadDialog();
  EXPECT_EQ(ShownRadioButton({dialog.SaveSize, dialog.ScreenSize, dialog.RandomSize}), c.dialogShows);
}

// An absent SaveSize counts as true, and so does one that is not a number, as in SaveSize=yes.
// That is why the first and last cases give the saver the recorded size.
INSTANTIATE_TEST_SUITE_P(
    Members, SizeGroup,
    testing::Values(GroupCase{"Absent", "", psSaveSize, 1000, -7, 0},
                    GroupCase{"AllZero", "SaveSize=0\r\nScreenSize=0\r\n", psRandomSize, -7, 50, -1},
                    GroupCase{"TwoOnes", "SaveSize=1\r\nScreenSize=1\r\n", psSaveSize, 1000, -7, 1},
                    GroupCase{"Second", "SaveSize=0\r\nScreenSize=1\r\n", psScreenSize, -7, 50, 1},
                    GroupCase{"Third", "SaveSize=0\r\nRamdomSize=1\r\n", psRandomSize, -7, 50, 2},
                    GroupCase{"NoNumberIsDefault", "SaveSize=yes\r\nScreenSize=1\r\n", psSaveSize, 1000, -7, 1}),
    [](const testing::TestParamInfo<GroupCase>& param) { return std::string(param.param.name); });

TEST_F(SettingsPass, LayoutAndTimingGroups) {
  struct Case {
    const char* body;
    TImagePos pos;
    TImageTiming timing;
    int layoutShown;
    int timingShown;
  };
  // ImageCenter and ChangeTiming count as true when absent, the other members as false. With no
  // member true the saver ends at the last choice, ipMagnify or itTimer, while the dialog shows no
  // button. With ImageArrange and ImageMagnify both set, the saver takes the former and the dialog
  // shows the latter, index 2.
  for (const Case& c :
       {Case{"", ipCenter, itMovieChange, 0, 0},
        Case{"ImageCenter=0\r\nImageArrange=0\r\nChangeTiming=0\r\n", ipMagnify, itTimer, -1, -1},
        Case{"ImageCenter=1\r\nImageArrange=1\r\nChangeTiming=1\r\nTimerTiming=1\r\n", ipCenter, itMovieChange, 1, 1},
        Case{"ImageCenter=0\r\nImageArrange=1\r\nImageMagnify=1\r\n", ipArrange, itMovieChange, 2, 0},
        Case{"ImageCenter=0\r\nImageMagnify=1\r\nChangeTiming=0\r\nTimerTiming=1\r\n", ipMagnify, itTimer, 2, 1}}) {
    Given(c.body);
    const TSaverSettings saver = ReadSaver();
    EXPECT_EQ(saver.ImagePos, c.pos) << c.body;
    EXPECT_EQ(saver.ImageTiming, c.timing) << c.body;
    const TDialogSettings dialog = ReadDialog();
    EXPECT_EQ(ShownRadioButton({dialog.ImageCenter, dialog.ImageArrange, dialog.ImageMagnify}), c.layoutShown)
        << c.body;
    EXPECT_EQ(ShownRadioButton({dialog.ChangeTiming, dialog.TimerTiming}), c.timingShown) << c.body;
  }
}

TEST_F(SettingsPass, SaverReadsEveryKeyAndMutesOnlyAsTheSaver) {
  // Continue=yes is not a number and gives the default, false. PrevImage has a blank after the
  // equals sign, which belongs to the value and must be kept.
  Given(
      "MovieFiles=\"C:\\My Movies\\a.avi\",C:\\b.avi\r\nRamdomMovie=1\r\nMutePlay=1\r\nContinue=yes\r\n"
      "PrevMovie=C:\\b.avi\r\nPrevImage= C:\\p.bmp\r\nPrevMoviePos=1234\r\nRandomPos=1\r\nUseImage=1\r\n"
      "ImageFiles=C:\\p.bmp\r\nRamdomImage=1\r\nColor=clred\r\nTimer=1\r\n");
  const TSaverSettings saver = ReadSaver();
  EXPECT_EQ(FMovies, (TStrings{"C:\\My Movies\\a.avi", "C:\\b.avi"}));
  EXPECT_EQ(FImages, (TStrings{"C:\\p.bmp"}));
  EXPECT_TRUE(saver.MovieFiles.empty());  // the lists went to the lists given
  EXPECT_TRUE(saver.RandomMovie);
  EXPECT_TRUE(saver.MutePlay);
  EXPECT_FALSE(saver.ContinuePlay);
  EXPECT_EQ(saver.PrevMovie, "C:\\b.avi");
  EXPECT_EQ(saver.PrevImage, " C:\\p.bmp");
  EXPECT_EQ(saver.PrevMoviePos, 1234);
  EXPECT_TRUE(saver.RandomPos);
  EXPECT_TRUE(saver.UseImage);
  EXPECT_TRUE(saver.RandomImage);
  EXPECT_EQ(saver.Color, 0x0000FF);
  EXPECT_EQ(saver.Timer, 1);

  for (const TRunMode mode : {rmPreview, rmConfigModal, rmConfigStandalone}) {
    // Overrides the fixture's saver mode for one round. The file still says MutePlay=1, so the
    // false result comes from the mode alone.
    RunModeGuard guard(mode);
    EXPECT_FALSE(ReadSaver().MutePlay);
  }
}

TEST_F(SettingsPass, BadColourEndsTheReadingAtColor) {
  // Every key after Color has a value that differs from what the test plants or the structure
  // starts with, so a pass that read on would show. Keys read before Color have already taken
  // effect: after EConvertError a caller holds partly filled settings.
  Given(
      "MovieFiles=m.avi\r\nUseImage=1\r\nImageFiles=p.bmp\r\nRamdomImage=1\r\nColor=clPink\r\n"
      "ImageCenter=0\r\nImageArrange=1\r\nImageMagnify=1\r\nChangeTiming=0\r\nTimerTiming=1\r\nTimer=5\r\n");
  TSaverSettings saver;
  saver.Color = 0x123456;
  saver.Timer = -7;
  try {
    const TMemIniFile ini(FFile);
    // Called directly rather than through ReadSaver, whose copy of the settings would be lost when
    // the exception leaves it.
    ReadSaverSettings(ini, kSection, saver, FMovies, FImages);
    FAIL() << "clPink was taken for a colour";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'clPink' は整数ではありません");
  }
  EXPECT_EQ(FMovies, TStrings{"m.avi"});
  EXPECT_EQ(FImages, TStrings{"p.bmp"});
  EXPECT_TRUE(saver.UseImage);
  EXPECT_TRUE(saver.RandomImage);
  EXPECT_EQ(saver.Color, 0x123456);
  EXPECT_EQ(saver.ImagePos, ipCenter);
  EXPECT_EQ(saver.ImageTiming, itMovieChange);
  EXPECT_EQ(saver.Timer, -7);

  TDialogSettings dialog;
  dialog.Color = 0x123456;
  dialog.ImageArrange = false;
  dialog.TimerTiming = false;
  dialog.Timer = -7;
  const TMemIniFile ini(FFile);
  // The dialog pass follows the same order and also stops at Color, leaving the layout, timing and
  // timer fields as they were.
  EXPECT_THROW(ReadDialogSettings(ini, kSection, dialog), EConvertError);
  EXPECT_EQ(dialog.ImageFiles, TStrings{"p.bmp"});
  EXPECT_TRUE(dialog.RandomImage);
  EXPECT_EQ(dialog.Color, 0x123456);
  EXPECT_TRUE(dialog.ImageCenter);
  EXPECT_FALSE(dialog.ImageArrange);
  EXPECT_FALSE(dialog.TimerTiming);
  EXPECT_EQ(dialog.Timer, -7);
}

constexpr char kOtherContent[] =
    "[UserName=jiro]\r\nMovieFiles=x.avi\r\nColor=clRed\r\n"
    "[UserName=taro]\r\nPrevMovie=old.avi\r\nCustomColors=ColorA=FFFFFF\r\nExtra=keep\r\nMovieFiles=old.avi\r\n"
    "; a comment, kept where it stands\r\n"
    "[Other]\r\nk=v\r\n";

TEST_F(SettingsPass, DialogOkKeepsEveryKeyAndSectionItDoesNotWrite) {
  WriteBytes(FFile, kOtherContent);
  TDialogSettings settings;
  settings.MovieFiles = {"new.avi"};
  {
    TMemIniFile ini(FFile);
    WriteDialogSettings(ini, kSection, settings);
  }
  // MovieFiles is replaced where it stood. Keys new to the section go after its last key, in the
  // order they are written, and before the comment line that follows.
  EXPECT_EQ(ReadBytes(FFile),
            "[UserName=jiro]\r\nMovieFiles=x.avi\r\nColor=clRed\r\n"
            "[UserName=taro]\r\nPrevMovie=old.avi\r\nCustomColors=ColorA=FFFFFF\r\nExtra=keep\r\n"
            "MovieFiles=new.avi\r\nRamdomMovie=0\r\nMutePlay=0\r\nContinue=0\r\nSaveSize=1\r\nScreenSize=0\r\n"
            "RamdomSize=0\r\nSaveSizeRate=100\r\nScreenSizeRate=100\r\nRandomPos=0\r\nUseImage=0\r\n"
            "ImageFiles=\r\nRamdomImage=0\r\nColor=clBlack\r\nImageCenter=1\r\nImageArrange=0\r\nImageMagnify=0\r\n"
            "ChangeTiming=1\r\nTimerTiming=0\r\nTimer=60\r\nMonitors=0\r\n"
            "; a comment, kept where it stands\r\n"
            "[Other]\r\nk=v\r\n");
}

TEST_F(SettingsPass, ResumeStateKeepsEveryKeyAndSectionItDoesNotWrite) {
  WriteBytes(FFile, kOtherContent);
  {
    TMemIniFile ini(FFile);
    // The path has a space yet is written without quotes, since PrevMovie is a single text and not
    // a list. An empty image and a position of -1 are stored as given, so a previous value cannot
    // linger.
    WriteResumeState(ini, kSection, "C:\\My Movies\\a.avi", "", -1);
  }
  EXPECT_EQ(ReadBytes(FFile),
            "[UserName=jiro]\r\nMovieFiles=x.avi\r\nColor=clRed\r\n"
            "[UserName=taro]\r\nPrevMovie=C:\\My Movies\\a.avi\r\nCustomColors=ColorA=FFFFFF\r\nExtra=keep\r\n"
            "MovieFiles=old.avi\r\nPrevImage=\r\nPrevMoviePos=-1\r\n"
            "; a comment, kept where it stands\r\n"
            "[Other]\r\nk=v\r\n");
}

TEST_F(SettingsPass, FailedSaveWritesNothing) {
  // The folder does not exist, so the file cannot be created. The check on FDir.Names() below
  // shows that neither the folder nor any other file was left behind.
  const std::string missing = FDir.File("no-such-folder") + "/Cinelle.ini";
  TMemIniFile resume(missing);
  EXPECT_THROW(WriteResumeState(resume, kSection, "a.avi", "b.bmp", 1), EFCreateError);
  TMemIniFile dialog(missing);
  EXPECT_THROW(WriteDialogSettings(dialog, kSection, TDialogSettings{}), EFCreateError);
  EXPECT_TRUE(FDir.Names().empty());

#ifndef _WIN32
  WriteBytes(FFile, kOtherContent);
  TMemIniFile ini(FFile);
  // Makes the save break off while writing. The old file must keep its exact bytes, and no
  // half-written file may remain next to it.
  cinelle::settings::SetWriteLimitForTests(100);
  EXPECT_THROW(WriteDialogSettings(ini, kSection, TDialogSettings{}), EWriteError);
  // The limit is process-wide and would make later saves fail. The check before it is an EXPECT,
  // which lets the test reach this line even when it fails.
  cinelle::settings::SetWriteLimitForTests(std::nullopt);
  EXPECT_EQ(ReadBytes(FFile), kOtherContent);
  EXPECT_EQ(FDir.Names(), std::vector<std::string>{"Cinelle.ini"});
#endif
}

// A store whose n-th write fails, to see what the passes do when a write before SaveFile fails.
class TFailingStore final : public TCustomIniFile {
 public:
  // Writes count from 1, so 0 means that no write fails.
  explicit TFailingStore(int failingWrite) : TCustomIniFile("unused.ini"), FFailingWrite(failingWrite) {}
  std::string ReadText(std::string_view, std::string_view, std::string_view defaultValue) const override {
    return std::string(defaultValue);
  }
  void WriteText(std::string_view, std::string_view key, std::string_view) override {
    // The count goes up before the comparison, so Writes() includes the attempt that failed.
    if (++FWrites == FFailingWrite) throw std::runtime_error("write of " + std::string(key) + " failed");
  }
  void SaveFile() override { ++FSaves; }
  int Writes() const { return FWrites; }
  int Saves() const { return FSaves; }

 private:
  int FFailingWrite;
  int FWrites = 0;
  int FSaves = 0;
};

TEST(SettingsPassFailure, ResumeStateIsSavedEvenWhenAWriteFailed) {
  // There are three writes. After a failure no further write is tried, yet SaveFile still runs
  // once before the exception reaches the caller. With the second failing, the first key is saved
  // and the third is not attempted.
  for (int failing = 1; failing <= 3; ++failing) {
    TFailingStore store(failing);
    EXPECT_THROW(WriteResumeState(store, kSection, "a.avi", "b.bmp", 1), std::runtime_error);
    EXPECT_EQ(store.Writes(), failing);
    EXPECT_EQ(store.Saves(), 1) << failing;
  }
}

TEST(SettingsPassFailure, DialogSettingsAreSavedOnlyWhenAllTwentyOneWritesSucceeded) {
  // Failing at the very last write is the strictest case: twenty keys have been accepted and still
  // nothing may be saved. The dialog's settings go to disk as a whole, unlike the resume state.
  TFailingStore last(21);
  EXPECT_THROW(WriteDialogSettings(last, kSection, TDialogSettings{}), std::runtime_error);
  EXPECT_EQ(last.Saves(), 0);
  TFailingStore none(0);
  WriteDialogSettings(none, kSection, TDialogSettings{});
  EXPECT_EQ(none.Writes(), 21);
  EXPECT_EQ(none.Saves(), 1);
}

#ifndef _WIN32
// ---- the file and section of this process (native stand-ins for the module and login names) ----

class ProcessSettings : public testing::Test {
 protected:
  // The tests replace these process-wide values and do not restore them on their own, so this runs
  // after each of them.
  void TearDown() override {
    cinelle::platform::SetModuleFileNameForTests("/opt/cinelle/Cinelle.scr");
    cinelle::platform::SetLoginNameForTests("taro");
    cinelle::platform::SetCodePageForTests(1252);
  }
};

TEST_F(ProcessSettings, FileNameReplacesOrAppendsTheExtension) {
  struct Case {
    unsigned codePage;
    const char* module;
    const char* ini;
  };
  // A dot counts as the start of an extension only when no separator follows it, so a dot in a
  // folder name leads to appending. In the last two cases the bytes are the same: under 932 the
  // dot is in the file name and the rest is replaced, under 1252 the final backslash puts the dot
  // in a folder name and .ini is added at the end.
  for (const Case& c : {Case{1252, "/opt/cinelle/Cinelle.scr", "/opt/cinelle/Cinelle.ini"},
                        Case{1252, "C:\\WINDOWS\\SYSTEM\\Cinelle.scr", "C:\\WINDOWS\\SYSTEM\\Cinelle.ini"},
                        Case{1252, "C:\\a.b\\c.d.scr", "C:\\a.b\\c.d.ini"},
                        Case{1252, "C:\\a.b\\Cinelle", "C:\\a.b\\Cinelle.ini"},
                        Case{1252, "/a.b/Cinelle", "/a.b/Cinelle.ini"}, Case{1252, "C:Cinelle", "C:Cinelle.ini"},
                        Case{1252, "C:\\a\\.scr", "C:\\a\\.ini"},
                        // The second byte of a double-byte character can be 0x5C and is no separator.
                        Case{932, "C:\\a\\x.\x95\\", "C:\\a\\x.ini"},
                        Case{1252, "C:\\a\\x.\x95\\", "C:\\a\\x.\x95\\.ini"}}) {
    cinelle::platform::SetCodePageForTests(c.codePage);
    cinelle::platform::SetModuleFileNameForTests(c.module);
    EXPECT_EQ(SettingsFileName(), c.ini) << c.module;
  }
}

TEST_F(ProcessSettings, SectionFromTheLoginName) {
  cinelle::platform::SetLoginNameForTests("taro");
  EXPECT_EQ(SettingsSection(), "UserName=taro");
  cinelle::platform::SetLoginNameForTests("");
  EXPECT_EQ(SettingsSection(), "DefaultUser");
}

// A file with a hole of NUL bytes (another user's section, here) still starts the saver with the user's settings;
// the dialog reads them too and then says that it will not save, and the saver's close writes nothing.
TEST_F(ProcessSettings, AFileReadInPartStartsTheSaverAndTheDialogSaysItWillNotSave) {
  using namespace std::string_literals;
  TempDir dir;
  cinelle::platform::SetModuleFileNameForTests(dir.File("Cinelle.scr"));
  cinelle::platform::SetLoginNameForTests("taro");
  const std::string file = dir.File("Cinelle.ini");
  // The s suffix keeps the NUL bytes; as a plain literal the text would end at the first one when
  // turned into a string.
  const std::string stored =
      "[UserName=hanako]\r\nTimer=\0\0\0\0\r\n[UserName=taro]\r\nMovieFiles=a.avi\r\nTimer=30\r\n"s;
  WriteBytes(file, stored);
  RunModeGuard mode(rmSaver);
  TSaverSettings saver;
  ReadSaverSettings(saver);
  EXPECT_EQ(saver.MovieFiles, TStrings{"a.avi"});
  EXPECT_EQ(saver.Timer, 30);
  TDialogSettings dialog;
  // The exception comes after the fields are filled, as the timer of 30 shows, so a caller that
  // catches it can still use the settings.
  EXPECT_THROW(ReadDialogSettings(dialog), EFPartlyReadError);
  EXPECT_EQ(dialog.Timer, 30);
  EXPECT_THROW(WriteResumeState("a.avi", "", 5), EFPartlyReadError);
  EXPECT_EQ(ReadBytes(file), stored);
}

TEST_F(ProcessSettings, PassesUseTheFileBesideTheExecutableAndTheUsersSection) {
  TempDir dir;
  cinelle::platform::SetModuleFileNameForTests(dir.File("Cinelle.scr"));
  const std::string file = dir.File("Cinelle.ini");
  WriteBytes(file, "[UserName=taro]\r\nMovieFiles=a.avi,b.avi\r\nTimer=30\r\n");

  // A login name that differs in case reaches the same section.
  cinelle::platform::SetLoginNameForTests("TARO");
  RunModeGuard mode(rmSaver);
  TStrings movies;
  TStrings images{"stale"};
  TSaverSettings saver;
  ReadSaverSettings(saver, movies, images);
  EXPECT_EQ(movies, (TStrings{"a.avi", "b.avi"}));
  EXPECT_TRUE(images.empty());
  EXPECT_EQ(saver.Timer, 30);
  // This overload puts the two lists into the settings themselves, while the one above fills the
  // lists it is given.
  ReadSaverSettings(saver);
  EXPECT_EQ(saver.MovieFiles, (TStrings{"a.avi", "b.avi"}));

  TDialogSettings dialog;
  ReadDialogSettings(dialog);
  EXPECT_EQ(dialog.Timer, 30);
  dialog.Timer = 45;
  WriteDialogSettings(dialog);
  WriteResumeState("b.avi", "", 7);
  // Without a login name the state goes to DefaultUser, which is not in the file yet and is added
  // at the end.
  cinelle::platform::SetLoginNameForTests("");
  WriteResumeState("c.avi", "p.bmp", 8);
  // The order of keys reflects the order of calls: MovieFiles and Timer stay in their old places,
  // the dialog's other keys follow, and the resume keys come after Monitors because they were
  // written later.
  EXPECT_EQ(ReadBytes(file),
            "[UserName=taro]\r\nMovieFiles=a.avi,b.avi\r\nTimer=45\r\nRamdomMovie=0\r\nMutePlay=0\r\nContinue=0\r\n"
            "SaveSize=1\r\nScreenSize=0\r\nRamdomSize=0\r\nSaveSizeRate=100\r\nScreenSizeRate=100\r\nRandomPos=0\r\n"
            "UseImage=0\r\nImageFiles=\r\nRamdomImage=0\r\nColor=clBlack\r\nImageCenter=1\r\nImageArrange=0\r\n"
            "ImageMagnify=0\r\nChangeTiming=1\r\nTimerTiming=0\r\nMonitors=0\r\nPrevMovie=b.avi\r\nPrevImage=\r\n"
            "PrevMoviePos=7\r\n"
            "[DefaultUser]\r\nPrevMovie=c.avi\r\nPrevImage=p.bmp\r\nPrevMoviePos=8\r\n\r\n");
}
#endif

}  // namespace
