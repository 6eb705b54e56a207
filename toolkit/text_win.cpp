/*
 * Converts strings between UTF-16 and two byte code pages, UTF-8 and the system's ANSI page. The
 * public functions only choose the page; ToWide and FromWide call the system twice, first for the
 * size and then to fill a string of that size.
 */
#include "toolkit/text_win.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace {

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::length_error("text too long");
  return static_cast<int>(size);
}

std::wstring ToWide(UINT codePage, std::string_view text) {
  // The system rejects a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  // With an explicit length no terminator is counted: the UTF-8 bytes C3 A9 give 1. A failed call
  // gives 0, hence an empty string.
  const int needed = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(needed), L'\0');
  if (needed > 0) MultiByteToWideChar(codePage, 0, text.data(), length, result.data(), needed);
  return result;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(needed), '\0');
  if (needed > 0) WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), needed, nullptr, nullptr);
  return result;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) { return ToWide(CP_UTF8, text); }
std::string WideToUtf8(std::wstring_view text) { return FromWide(CP_UTF8, text); }
std::wstring AnsiToWide(std::string_view text) { return ToWide(CP_ACP, text); }
std::string WideToAnsi(std::wstring_view text) { return FromWide(CP_ACP, text); }
