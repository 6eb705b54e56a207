// The AVI header judgement: any bytes, as the whole file or as the head of a longer one (also past 2 and 4 GiB),
// get a verdict without a fault, and the verdict "not an AVI" goes with exactly the files that do not start as
// one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "media/avi_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view head(reinterpret_cast<const char*>(data), size);
  const TAviVerdict whole = JudgeAviHeaders(head, size);
  const bool looksAvi = size >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "AVI ";
  fuzz::Check((whole == avNotAvi) == !looksAvi, "not-an-AVI verdict on " + fuzz::Escaped(head.substr(0, 12)));
  for (const std::uint64_t longer :
       {std::uint64_t{size} + 1, std::uint64_t{0x80000000u}, std::uint64_t{0x1'0000'0000}}) {
    const TAviVerdict verdict = JudgeAviHeaders(head, longer);
    fuzz::Check((verdict == avNotAvi) == !looksAvi, "verdict changed kind with the file size");
  }
  return 0;
}
