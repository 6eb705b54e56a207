#pragma once
// The settings file's bytes as the store's text and back. A file without a byte-order mark is ANSI text, taken
// byte for byte. A file that opens with the mark of UTF-8, UTF-16 LE or UTF-16 BE (as Notepad saves when asked)
// is converted to the ANSI code page for the store and back to its own encoding, mark included, when saved.
//
// A text the store cannot keep whole is still read as far as it goes, so that the saver starts with the settings
// that survive; the store then refuses to save it (see TMemIniFile::SaveFile). That is: a NUL byte (a NUL code
// unit in UTF-16), an odd byte count in UTF-16, a UTF-8 sequence that is not valid, and a character that does not
// come back unchanged from the ANSI code page.

#include <string>
#include <string_view>

namespace cinelle::settings {

// The ANSI code page of the system. Windows answers with CP_ACP; the native build with UTF-8, which is what its
// file names are. Both conversions fill `out` as well as they can (a replacement for what has no equivalent) and
// say whether the conversion was exact.
class TCodePage {
 public:
  virtual ~TCodePage() = default;
  virtual bool ToWide(std::string_view ansi, std::u16string& out) const = 0;
  virtual bool FromWide(std::u16string_view wide, std::string& out) const = 0;
};

// UTF-8 as a code page: exact for valid UTF-8 and for UTF-16 without lone surrogates.
class TUtf8CodePage final : public TCodePage {
 public:
  bool ToWide(std::string_view ansi, std::u16string& out) const override;
  bool FromWide(std::u16string_view wide, std::string& out) const override;
};

enum class TFileEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

struct TFileText {
  TFileEncoding Encoding = TFileEncoding::Ansi;
  std::string Text;   // ANSI bytes, without the mark; NUL bytes stay where they were
  bool Whole = true;  // false: saving it would lose or change bytes of the file
};

TFileText DecodeFileText(std::string bytes, const TCodePage& codePage);

// The file bytes for a store text; false (and `bytes` undefined) when the text does not convert exactly.
bool EncodeFileText(std::string_view text, TFileEncoding encoding, const TCodePage& codePage, std::string& bytes);

}  // namespace cinelle::settings
