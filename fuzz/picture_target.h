#pragma once
// The pixel target of the picture fuzzers: it refuses more than 1 Mi pixels the way a target out of memory
// does (pictures of up to 2^28 pixels are valid, but a run-length bitmap or a JPEG of a few bytes can declare
// them, and filling a gigabyte for every such input would leave no time to fuzz), and it checks that the decoder
// asks once and fills every pixel opaque.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "picture/picture_decode.h"

namespace fuzz {

class TCheckedTarget final : public TPixelTarget {
 public:
  std::uint32_t* Allocate(std::int32_t width, std::int32_t height) override {
    Check(++FCalls == 1, "the decoder asked for pixels twice");
    Check(width > 0 && height > 0, "the decoder asked for " + std::to_string(width) + " x " + std::to_string(height));
    if (std::int64_t{width} * height > (std::int64_t{1} << 20)) {
      throw EPictureError(TPictureFault::System, "more pixels than the fuzzer gives");
    }
    // Filled with a value no decoder writes, so that a pixel left alone shows.
    FPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0x00C0FFEEu);
    return FPixels.data();
  }

  // After a decoder returned: every pixel written, and opaque.
  void CheckDecoded() const {
    Check(FCalls == 1, "the decoder returned without asking for pixels");
    for (const std::uint32_t pixel : FPixels) Check((pixel >> 24) == 0xFF, "a pixel is not opaque");
  }

 private:
  int FCalls = 0;
  std::vector<std::uint32_t> FPixels;
};

}  // namespace fuzz
