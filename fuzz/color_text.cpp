// The colour text: TextToColor over any bytes gives a colour or EConvertError and nothing else, and a colour it
// gives (and any 32-bit colour) comes back from TextToColor(ColorToText(colour)).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "settings/settings_file.h"

namespace {

void CheckRoundTrip(TColor color) {
  const std::string text = ColorToText(color);
  TColor back = 0;
  try {
    back = TextToColor(text);
  } catch (const EConvertError&) {
    fuzz::Fail("ColorToText wrote a text TextToColor refuses: " + fuzz::Escaped(text));
  }
  fuzz::Check(back == color, "colour " + std::to_string(color) + " written as " + text + " read back as " +
                                 std::to_string(back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    CheckRoundTrip(TextToColor(text));
  } catch (const EConvertError& e) {
    fuzz::Check(e.Text() == text, "the conversion error does not hold the text");
  }
  if (size >= sizeof(TColor)) {
    TColor color = 0;
    std::memcpy(&color, data, sizeof color);
    CheckRoundTrip(color);
  }
  return 0;
}
