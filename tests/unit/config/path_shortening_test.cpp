#include "config/path_shortening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform.h"

namespace {

// Every byte one pixel wide, so a width limit is a byte count.
int ByteWidth(std::string_view text) { return static_cast<int>(text.size()); }

struct TShortenCase {
  const char* Path;
  int Width;
  const char* Expected;
};

TEST(MinimizeName, DropsFoldersThenDriveThenEllipsis) {
  const TShortenCase cases[] = {
      {"C:\\alpha\\beta\\gamma\\movie.avi", 100, "C:\\alpha\\beta\\gamma\\movie.avi"},
      {"C:\\alpha\\beta\\gamma\\movie.avi", 29, "C:\\alpha\\beta\\gamma\\movie.avi"},  // just fits
      {"C:\\alpha\\beta\\gamma\\movie.avi", 28, "C:\\...\\beta\\gamma\\movie.avi"},
      {"C:\\alpha\\beta\\gamma\\movie.avi", 26, "C:\\...\\gamma\\movie.avi"},
      {"C:\\alpha\\beta\\gamma\\movie.avi", 21, "C:\\...\\movie.avi"},
      {"C:\\alpha\\beta\\gamma\\movie.avi", 15, "...\\movie.avi"},
      {"C:\\alpha\\beta\\gamma\\movie.avi", 12, "movie.avi"},
      {"C:\\alpha\\beta\\gamma\\movie.avi", 3, "movie.avi"},  // the bare name even when still too wide
      {"C:\\movie.avi", 11, "movie.avi"},  // no folder: the drive and its root go together
      {"\\\\server\\share\\m.avi", 17, "\\...\\share\\m.avi"},
      {"\\\\server\\share\\m.avi", 15, "\\...\\m.avi"},
      {"\\\\server\\share\\m.avi", 9, "...\\m.avi"},
      {"ab\\cd\\m.avi", 10, "...\\m.avi"},
      {"ab\\cd\\m.avi", 8, "m.avi"},
      {"movie.avi", 1, "movie.avi"},
      {"", 0, ""},
      {"C:\\.abcd\\bbbbbb\\m.avi", 20, "C:\\...\\bbbbbb\\m.avi"},  // a folder beginning with "."
  };

  for (const TShortenCase& c : cases) {
    SCOPED_TRACE(std::string(c.Path) + " in " + std::to_string(c.Width));
    EXPECT_EQ(MinimizeName(c.Path, c.Width, ByteWidth), c.Expected);
  }
}

TEST(MinimizeName, MeasuresEveryCandidateWithTheGivenFunction) {
  std::vector<std::string> measured;
  const auto width = [&](std::string_view text) {
    measured.emplace_back(text);
    return static_cast<int>(text.size());
  };
  EXPECT_EQ(MinimizeName("C:\\a\\b\\m.avi", 9, width), "...\\m.avi");
  const std::vector<std::string> expected = {"C:\\a\\b\\m.avi", "C:\\...\\b\\m.avi", "C:\\...\\m.avi", "...\\m.avi"};
  EXPECT_EQ(measured, expected);
}

class MinimizeNameShiftJis : public testing::Test {
 protected:
  void SetUp() override { cinelle::platform::SetCodePageForTests(932); }
  void TearDown() override { cinelle::platform::SetCodePageForTests(1252); }
};

TEST_F(MinimizeNameShiftJis, ATrailByteBackslashIsPartOfItsCharacter) {
  // "表" is 0x95 0x5C and "ソ" 0x83 0x5C: neither second byte separates folders.
  const std::string hyo = "\x95\x5C";
  const std::string so = "\x83\x5C";
  const std::string path = "C:\\" + hyo + "xyz\\" + so + so + "\\" + hyo + ".avi";
  EXPECT_EQ(MinimizeName(path, 20, ByteWidth), path);
  EXPECT_EQ(MinimizeName(path, 19, ByteWidth), "C:\\...\\" + so + so + "\\" + hyo + ".avi");
  EXPECT_EQ(MinimizeName(path, 13, ByteWidth), "C:\\...\\" + hyo + ".avi");
  EXPECT_EQ(MinimizeName(path, 10, ByteWidth), "...\\" + hyo + ".avi");
  EXPECT_EQ(MinimizeName(path, 9, ByteWidth), hyo + ".avi");
}

TEST(MinimizeName, WithoutShiftJisTheSameBytesSeparateFolders) {
  const std::string path = "C:\\x\x95\\y.avi";  // in code page 1252 0x95 is a character of its own
  EXPECT_EQ(MinimizeName(path, 10, ByteWidth), "...\\y.avi");
}

}  // namespace

namespace {

// A folder entry keeps its trailing backslash, and its last folder stays as a file's name would.
TEST(MinimizeEntry, AFolderEntryShortensLikeAFileWithItsLastFolderAsTheName) {
  const TShortenCase cases[] = {
      {"C:\\Videos\\2026\\", 100, "C:\\Videos\\2026\\"},
      {"C:\\Videos\\2026\\", 15, "C:\\Videos\\2026\\"},  // just fits
      {"C:\\Videos\\2026\\", 14, "C:\\...\\2026\\"},
      {"C:\\Videos\\2026\\", 11, "...\\2026\\"},
      {"C:\\Videos\\2026\\", 3, "2026\\"},
      {"D:\\", 1, "D:\\"},
      {"C:\\Videos\\clip.avi", 15, "C:\\...\\clip.avi"},  // files as before
  };
  for (const auto& c : cases) EXPECT_EQ(MinimizeEntry(c.Path, c.Width, ByteWidth), c.Expected) << c.Path << " " << c.Width;
}

}  // namespace
