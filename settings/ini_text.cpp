/*
 * Converts the raw bytes of a settings file to text in the caller's code page and back, keeping
 * the encoding the file came in. Decoding picks the encoding from the mark at the start, brings a
 * marked body to UTF-16 and takes it from there to the code page; encoding goes the other way
 * through the same UTF-16 step. Text without a mark passes through unconverted in both directions.
 * Loss is reported, not hidden: Whole turns false on decoding, and encoding returns false.
 */
#include "settings/ini_text.h"

#include <cstdint>
#include <utility>

namespace cinelle::settings {
namespace {

// None of the marks contains a NUL, so each view, measured up to the terminator, covers its whole
// mark.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char16_t kReplacement = 0xFFFD;

// Where char is signed, a byte such as 0xEF would widen to a negative value and break the range
// tests and shifts.
unsigned Byte(char c) { return static_cast<unsigned char>(c); }

void AppendUtf16(std::u16string& out, std::uint32_t code) {
  if (code < 0x10000) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    // U+1F600 leaves 0xF600 here, which splits into 0x3D and 0x200 and gives the pair D83D DE00.
    // The code must not be above U+10FFFF, which Utf8Sequence ensures.
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

// The length of the valid UTF-8 sequence at text[i] and its code point; 0 when it is not valid (overlong forms,
// surrogates and code points past U+10FFFF included), so that decoding and encoding again gives the same bytes.
std::size_t Utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& code) {
  const unsigned lead = Byte(text[i]);
  std::size_t length = 0;
  std::uint32_t least = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    // Continuation bytes (80 to BF), C0 and C1, which could only begin overlong forms, and F5
    // upwards, which would pass U+10FFFF, cannot lead a sequence.
    return 0;
  }
  // A sequence cut off by the end of the text is invalid. The subtraction cannot wrap as long as i
  // lies inside the text.
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned next = Byte(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // The lead byte alone does not exclude everything: E0 80 80 decodes to 0, below the least of
  // 0x800, and F4 90 80 80 to 0x110000.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The UTF-16 code units of the bytes after the mark; an odd last byte is dropped.
std::u16string Units(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned first = Byte(bytes[i]);
    const unsigned second = Byte(bytes[i + 1]);
    // The bytes 41 00 become 0x0041 in little-endian order and 0x4100 in big-endian order.
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first)));
  }
  return units;
}

void AppendUnits(std::string& bytes, std::u16string_view units, bool bigEndian) {
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
}

// Wide text to ANSI, exact only when the ANSI text also converts back to the very same units: a code page's
// best-fit mapping ("Ａ" to "A") would otherwise change bytes of the file at the next save.
bool WideToAnsi(std::u16string_view wide, const TCodePage& codePage, std::string& ansi) {
  // On failure ansi stays as FromWide filled it, and DecodeFileText still hands that text out with
  // Whole false.
  if (!codePage.FromWide(wide, ansi)) return false;
  std::u16string back;
  return codePage.ToWide(ansi, back) && back == wide;
}

}  // namespace

bool TUtf8CodePage::ToWide(std::string_view ansi, std::u16string& out) const {
  out.clear();
  out.reserve(ansi.size());
  bool exact = true;
  for (std::size_t i = 0; i < ansi.size();) {
    std::uint32_t code = 0;
    const std::size_t length = Utf8Sequence(ansi, i, code);
    if (length == 0) {
      // Only one byte is skipped, so decoding picks up again at the next one: 41 FF 42 gives A,
      // U+FFFD, B and a false result.
      out.push_back(kReplacement);
      exact = false;
      ++i;
    } else {
      AppendUtf16(out, code);
      i += length;
    }
  }
  return exact;
}

bool TUtf8CodePage::FromWide(std::u16string_view wide, std::string& out) const {
  out.clear();
  out.reserve(wide.size());
  bool exact = true;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    std::uint32_t code = wide[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      // The increment consumes the low half too: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (wide[++i] - 0xDC00u);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form.
      code = kReplacement;
      exact = false;
    }
    AppendUtf8(out, code);
  }
  return exact;
}

TFileText DecodeFileText(std::string bytes, const TCodePage& codePage) {
  TFileText result;
  std::u16string wide;
  if (bytes.starts_with(kUtf8Mark)) {
    result.Encoding = TFileEncoding::Utf8;
    result.Whole = TUtf8CodePage().ToWide(std::string_view(bytes).substr(kUtf8Mark.size()), wide);
  } else if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
    const bool bigEndian = bytes.starts_with(kUtf16BeMark);
    result.Encoding = bigEndian ? TFileEncoding::Utf16Be : TFileEncoding::Utf16Le;
    const std::string_view body = std::string_view(bytes).substr(2);
    // An odd length means half a code unit is left at the end, which Units drops.
    result.Whole = body.size() % 2 == 0;
    wide = Units(body, bigEndian);
  } else {
    result.Text = std::move(bytes);
    result.Whole = result.Text.find('\0') == std::string::npos;
    return result;
  }
  // Whole is only ever lowered from here on, so a loss found while decoding the body is not
  // forgotten when this step succeeds.
  if (!WideToAnsi(wide, codePage, result.Text)) result.Whole = false;
  if (wide.find(u'\0') != std::u16string::npos) result.Whole = false;
  return result;
}

bool EncodeFileText(std::string_view text, TFileEncoding encoding, const TCodePage& codePage, std::string& bytes) {
  bytes.clear();
  if (encoding == TFileEncoding::Ansi) {
    bytes = text;
    return true;
  }
  std::u16string wide;
  std::string back;
  // The text must come back as it is, or the file would not hold what the store holds.
  if (!codePage.ToWide(text, wide) || !codePage.FromWide(wide, back) || back != text) return false;
  switch (encoding) {
    case TFileEncoding::Utf8: {
      bytes = kUtf8Mark;
      std::string utf8;
      // Fails on an unpaired surrogate. The mark is already in bytes by then, so a caller must not
      // use bytes after a false result.
      if (!TUtf8CodePage().FromWide(wide, utf8)) return false;
      bytes += utf8;
      return true;
    }
    case TFileEncoding::Utf16Le:
    case TFileEncoding::Utf16Be: {
      const bool bigEndian = encoding == TFileEncoding::Utf16Be;
      bytes = bigEndian ? kUtf16BeMark : kUtf16LeMark;
      AppendUnits(bytes, wide, bigEndian);
      return true;
    }
    case TFileEncoding::Ansi:
      break;
  }
  return true;
}

}  // namespace cinelle::settings
