// JPEG decoding over any bytes: a picture with every pixel opaque, or EPictureError; never a crash, an overrun,
// a jump out of libjpeg that skips a destructor, or an exception of another kind.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/picture_target.h"
#include "picture/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TCheckedTarget target;
  try {
    DecodeJpeg(std::span<const std::uint8_t>(data, size), target);
    target.CheckDecoded();
  } catch (const EPictureError&) {
  }
  return 0;
}
