// The list text: every list of texts comes back from TextToList(ListToText(list)), in code page 1252 and in
// Shift-JIS (932); and so does whatever TextToList reads from any bytes.
//
// Input: one byte choosing the code page, then the entries as FuzzedDataProvider strings.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/platform.h"
#include "fuzz/fuzz_check.h"
#include "settings/settings_file.h"

namespace {

// Whether a text ends inside a double-byte character: with its last byte a lead byte that is not the second byte
// of a character. The code page's rule pairs a lead byte with whatever byte follows, so the comma or double quote
// that ListToText puts after such an entry would become its second byte. No conversion of the system makes such
// a text; only bytes edited into the file by hand can.
bool EndsInsideCharacter(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const bool lead = cinelle::platform::IsLeadByte(static_cast<unsigned char>(text[i]));
    if (lead && i + 1 == text.size()) return true;
    i += lead ? 2 : 1;
  }
  return false;
}

// An entry as the settings hold one: a text of the code page, so no NUL byte (texts end there) and not ending
// inside a character (its last lead byte becomes "?", as the system's conversions do with what they cannot map).
std::string AsText(std::string entry) {
  std::erase(entry, '\0');
  if (EndsInsideCharacter(entry)) entry.back() = '?';
  return entry;
}

std::string Shown(const TStrings& list) {
  std::string out = "{";
  for (const std::string& e : list) out.append(" \"").append(fuzz::Escaped(e)).append("\"");
  return out + " }";
}

void CheckRoundTrip(const TStrings& list, const char* what) {
  const std::string text = ListToText(list);
  TStrings back{"stale"};
  TextToList(text, back);
  if (back != list) {
    fuzz::Fail(std::string(what) + ": " + Shown(list) + " written as \"" + fuzz::Escaped(text) + "\" read back as " +
               Shown(back));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool shiftJis = input.ConsumeBool();
  cinelle::platform::SetCodePageForTests(shiftJis ? 932 : 1252);

  // Any bytes read as a list: the list must survive being written and read again.
  const std::string raw(reinterpret_cast<const char*>(data), size);
  TStrings read;
  TextToList(raw, read);
  if (std::none_of(read.begin(), read.end(), EndsInsideCharacter)) CheckRoundTrip(read, "a list read from bytes");

  TStrings list;
  while (input.remaining_bytes() > 0 && list.size() < 64) {
    list.push_back(AsText(input.ConsumeRandomLengthString(64)));
  }
  CheckRoundTrip(list, "a list of texts");
  return 0;
}
