/*
 * Builds small RIFF files in memory, spoils their header fields and checks the verdict that
 * JudgeAviHeaders reaches from the bytes it is given and the size of the whole file. A file grows
 * from the inside out: numbers and chunks are wrapped into lists, and Avi joins the header list,
 * the streams and the movie data under one RIFF header. Claimed sizes can be set apart from the
 * true ones, so a file may promise more than it holds. The last test passes a shortened text with
 * a separate file size, to tell a partial read from a file that really ends early.
 */
#include "media/avi_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// RIFF numbers are stored with the low byte first; shifting instead of copying memory gives that
// order on any machine.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The size field leaves out the padding byte that follows data of odd length. Three bytes of data
// give a size of 3 but a chunk of 12 bytes, so the next chunk starts at an even offset.
std::string Chunk(const std::string& id, const std::string& data) {
  std::string out = id;
  Put32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
  if (data.size() % 2) out.push_back('\0');
  return out;
}

// The four letters of the kind belong to the list's data, so they count in its size.
std::string List(const std::string& kind, const std::string& body) { return Chunk("LIST", kind + body); }

// The parts of a small AVI that the judgement reads; every field can be spoilt on its own.
struct TAviFields {
  std::uint32_t TotalFrames = 10;
  std::uint32_t MainWidth = 64, MainHeight = 48;
  bool Video = true;
  bool Audio = false;
  // Kept apart from the main header's size, because the picture size stands in two places and a
  // bad value in either one has to be noticed.
  std::uint32_t FormatWidth = 64, FormatHeight = 48;
  std::uint32_t MovieListSize = 0;  // 0: the true size
  std::uint32_t RiffSize = 0;       // 0: the true size
};

std::string Avi(const TAviFields& fields) {
  std::string avih;
  // Fourteen numbers make 56 bytes. The frame count is the fifth, 16 bytes into the data, and the
  // picture size is the ninth and tenth.
  for (std::uint32_t v :
       {40000u, 0u, 0u, 0u, fields.TotalFrames, 0u, 1u, 0u, fields.MainWidth, fields.MainHeight, 0u, 0u, 0u, 0u}) {
    Put32(avih, v);
  }
  std::string streams;
  if (fields.Video) {
    std::string strh = "vidsMSVC";
    while (strh.size() < 56) strh.push_back('\0');
    std::string strf;
    // The height goes out as its raw 32 bits, so a negative one for a top-down picture can be
    // passed through the unsigned field.
    for (std::uint32_t v : {40u, fields.FormatWidth, fields.FormatHeight, 0x00100001u, 0u, 0u, 0u, 0u, 0u, 0u}) {
      Put32(strf, v);
    }
    streams += List("strl", Chunk("strh", strh) + Chunk("strf", strf));
  }
  if (fields.Audio) {
    std::string strh = "auds";
    while (strh.size() < 56) strh.push_back('\0');
    streams += List("strl", Chunk("strh", strh) + Chunk("strf", std::string(16, '\1')));
  }
  const std::string hdrl = List("hdrl", Chunk("avih", avih) + streams);
  std::string movi = List("movi", Chunk("00dc", std::string(6, '\2')));
  if (fields.MovieListSize != 0) {
    std::string size;
    Put32(size, fields.MovieListSize);
    // Bytes 4 to 7 hold the list's size, right after "LIST". Just the claim is overwritten; the
    // data keeps its true length.
    movi.replace(4, 4, size);
  }
  std::string file = "RIFF";
  // The leading 4 counts the "AVI " letters; "RIFF" and the size field itself are not part of the
  // size.
  Put32(file, fields.RiffSize != 0 ? fields.RiffSize : static_cast<std::uint32_t>(4 + hdrl.size() + movi.size()));
  return file + "AVI " + hdrl + movi;
}

// Passing the text's own length as the file size says that nothing was left unread.
TAviVerdict Judge(const std::string& file) { return JudgeAviHeaders(file, file.size()); }

struct TCase {
  const char* Name;
  TAviFields Fields;
  TAviVerdict Expected;
};

TEST(AviCheck, HeadersThatWouldBringDownThePlayerAreRefused) {
  // A picture of 16384 x 16384 passes and one more row is refused. The height -480 passes as 480
  // rows stored top down, while 0x80000000 has no positive counterpart in 32 bits. A claimed size
  // past the end of the file is accepted as a file cut short, unless it also goes past 2 GiB.
  const std::vector<TCase> cases = {
      {"plain movie", {}, avAcceptable},
      {"no frames", {.TotalFrames = 0}, avWineFault},
      {"sound only", {.Video = false, .Audio = true}, avWineFault},
      {"sound and video", {.Audio = true}, avAcceptable},
      {"main header 0x7FFFFFFF square", {.MainWidth = 0x7FFFFFFF, .MainHeight = 0x7FFFFFFF}, avRefused},
      {"format 65535 square", {.FormatWidth = 65535, .FormatHeight = 65535}, avRefused},
      {"format 16384 square, the bound", {.FormatWidth = 16384, .FormatHeight = 16384}, avAcceptable},
      {"format one row past the bound", {.FormatWidth = 16384, .FormatHeight = 16385}, avRefused},
      {"top-down picture", {.FormatHeight = static_cast<std::uint32_t>(-480)}, avAcceptable},
      {"most negative width", {.FormatWidth = 0x80000000u, .FormatHeight = 0xFFFFFFFFu}, avRefused},
      {"0 x 0 picture", {.MainWidth = 0, .MainHeight = 0, .FormatWidth = 0, .FormatHeight = 0}, avAcceptable},
      {"movie list past the file and past 2 GiB", {.MovieListSize = 0xFFFFFF00u}, avRefused},
      {"file size past the file and past 2 GiB", {.RiffSize = 0xFFFFFFF0u}, avRefused},
      {"movie list past the end of the file (cut short)", {.MovieListSize = 100000}, avAcceptable},
      {"file size past the end of the file (cut short)", {.RiffSize = 5000000}, avAcceptable},
  };
  for (const TCase& c : cases) EXPECT_EQ(Judge(Avi(c.Fields)), c.Expected) << c.Name;
}

TEST(AviCheck, OtherFilesAreLeftToTheSystem) {
  // The s suffix keeps the zero bytes; converted from a plain literal, the text would end at the
  // first of them.
  const std::string wave = "RIFF\x24\0\0\0WAVEfmt "s;
  // The last entry has the RIFF letters and a size but ends before the type, so nothing marks it
  // as an AVI.
  for (const std::string& file :
       {std::string(), "not a movie at all"s, std::string("\0\0\x01\xBA", 4) + "mpeg", wave, "RIFF\x04\0\0\0"s}) {
    EXPECT_EQ(Judge(file), avNotAvi) << file.size() << " bytes";
  }
}

TEST(AviCheck, HeadersCutOffAreHeldAgainstTheFileOnlyWhenTheFileEndsThere) {
  const std::string file = Avi({});
  // The main header's data starts at byte 32, after 12 bytes of RIFF header, 12 of list header and
  // 8 of chunk header. Forty bytes therefore stop short of the frame count at byte 48.
  const std::string cut = file.substr(0, 40);  // inside the main header
  EXPECT_EQ(JudgeAviHeaders(cut, file.size() + 5000), avAcceptable) << "a head shorter than the file";
  // The same forty bytes as before; only the file size differs, and now there is nothing left that
  // could still supply the frame count.
  EXPECT_EQ(JudgeAviHeaders(cut, cut.size()), avWineFault) << "a file that ends in its headers";
  // A file whose frame count lies in the part that was read is judged on it even when the rest was not read.
  const std::string noFrames = Avi({.TotalFrames = 0});
  // Eighty bytes include the frame count at 48 to 51 but not the end of the main header at 88, so
  // the zero has to be judged before the header is complete.
  EXPECT_EQ(JudgeAviHeaders(noFrames.substr(0, 80), noFrames.size() + 5000), avWineFault);
}

}  // namespace
