#pragma once
// A look at an AVI file's headers before the system's player is given the file. Wine's AVI player brings down
// the process that opens a file whose headers declare no frames, no video stream, a picture larger than any
// screen, or a chunk that ends both past the end of the file and past 2 GiB; the saver refuses such a file the way
// it drops a file no device opens. The last two no system can play, and they are refused everywhere; the first two
// play elsewhere (a sound-only AVI plays its sound on Windows), so they are refused only where the program runs on
// Wine. Files that are not RIFF AVI are left to the system.

#include <cstdint>
#include <string_view>

// avWineFault: headers only Wine's AVI player falls over (no frames, no video stream, headers the file ends in);
// avRefused: headers no system plays (an absurd picture size, sizes far past the file).
enum class TAviVerdict : std::uint8_t { avNotAvi, avAcceptable, avWineFault, avRefused };
using enum TAviVerdict;

// The most pixels a movie picture may declare (16384 x 16384), the bound the picture decoders keep too.
inline constexpr std::uint64_t kMaxMoviePixels = std::uint64_t{1} << 28;

// head: the file's first bytes (all of it when the file is short); fileSize: the whole file's size. Headers
// cut off by the end of head, when the file goes on beyond it, are not held against the file.
TAviVerdict JudgeAviHeaders(std::string_view head, std::uint64_t fileSize);

// How many leading bytes JudgeAviHeaders wants to see.
inline constexpr std::size_t kAviHeadBytes = 256 * 1024;

// Whether a file with this verdict is kept from every player, where onWine tells whether the program runs on Wine.
constexpr bool AviRefused(TAviVerdict verdict, bool onWine) {
  return verdict == avRefused || (onWine && verdict == avWineFault);
}
