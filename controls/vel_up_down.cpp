/*
 * Keeps a 32-bit position within its limits and turns a number into text by a pattern. The setters
 * and Step share the three fields of the value, and the caller learns from their results whether
 * to refresh or which arrow to report. Formatting keeps no state: the pattern is cut into
 * sections, the value's sign picks one, and that section is read twice, first to measure its
 * placeholders and then to write the text.
 */
#include "controls/vel_up_down.h"

#include <cstdlib>
#include <vector>

bool TUpDownValue::SetPosition(std::int32_t value) {
  if (value == Position) return false;
  if (value > Max) {
    value = Max;
  } else if (value < Min) {
    value = Min;
  }
  Position = value;
  return true;
}

void TUpDownValue::SetMax(std::int32_t value) {
  if (value == Max) return;
  Max = value;
  if (value < Position) Position = value;
}

void TUpDownValue::SetMin(std::int32_t value) {
  if (value == Min) return;
  Min = value;
  if (Position < value) Position = value;
}

std::optional<TUDBtnType> TUpDownValue::Step(std::int16_t reported, std::int32_t increment, bool wrap) {
  const std::int32_t old = Position;
  // In 64 bits: a step past the end of the 32-bit range is still "beyond the limit".
  std::int64_t next = Position;
  if (reported > UpDownRestPosition) {
    next += increment;
  } else if (reported < UpDownRestPosition) {
    next -= increment;
  }
  // With Min 0, Max 100 and wrap on, 95 plus 10 gives 105, which becomes 0; the excess is dropped,
  // and the arrow is btPrev because 0 is below 95.
  if (next > Max) {
    next = wrap ? Min : Max;
  } else if (next < Min) {
    next = wrap ? Max : Min;
  }
  Position = static_cast<std::int32_t>(next);
  if (Position < old) return btPrev;
  if (Position > old) return btNext;
  return std::nullopt;
}

namespace {

// The sections of a pattern, split at ";" outside quotes.
std::vector<std::string_view> Sections(std::string_view format) {
  std::vector<std::string_view> result;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      result.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  // Pushed even when empty, so the result has at least one entry and the caller may read
  // sections[0].
  result.push_back(format.substr(start));
  return result;
}

// Example: "#,##0.00" with 1234567 gives "1,234,567.00".
std::string ApplySection(std::string_view section, std::uint64_t magnitude, bool minus) {
  // Integer part: placeholders before the first "." outside quotes; the leftmost "0" fixes the minimum digits.
  std::size_t fromFirstZero = 0;
  bool seenZero = false;
  bool grouping = false;
  bool decimals = false;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '.') {
      decimals = true;
    } else if (!decimals && (c == '0' || c == '#')) {
      if (c == '0') seenZero = true;
      if (seenZero) ++fromFirstZero;
    } else if (!decimals && c == ',') {
      grouping = true;
    }
  }
  // Zero has no digits unless a "0" placeholder asks for one: "#" gives an empty text, "000" gives
  // "000".
  std::string digits = magnitude == 0 && fromFirstZero == 0 ? std::string() : std::to_string(magnitude);
  if (digits.size() < fromFirstZero) digits.insert(0, fromFirstZero - digits.size(), '0');
  if (grouping) {
    // Works from the right, so a comma already inserted never shifts the places still to come.
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, ',');
  }

  std::string result = minus ? "-" : "";
  std::size_t placeholder = 0;
  bool afterPoint = false;
  quote = 0;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        result += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (afterPoint) {
      if (c == '0') {
        result += '0';  // a whole number has only zero decimals
      } else if (c != '#') {
        result += c;
      }
    } else if (c == '.') {
      afterPoint = true;
      // The point appears only if a "0" follows it: "0.##" with 5 gives "5".
      if (section.find('0', i) != std::string_view::npos) result += '.';
    } else if (c == '0' || c == '#') {
      // Every digit not placed by a later placeholder goes out at the first one.
      if (++placeholder == 1) result += digits;
    } else if (c != ',') {
      result += c;
    }
  }
  return result;
}

}  // namespace

std::string FormatUpDownText(std::string_view format, std::int32_t value) {
  if (format.empty()) return std::to_string(value);
  const std::vector<std::string_view> sections = Sections(format);
  // Widened before the sign is dropped, because the magnitude of the smallest 32-bit value,
  // 2147483648, does not fit in 32 bits.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(value)));
  // A negative section supplies its own sign: -5 with "0;(0)" gives "(5)", while "0" alone gives
  // "-5".
  if (value < 0 && sections.size() > 1 && !sections[1].empty()) return ApplySection(sections[1], magnitude, false);
  if (value == 0 && sections.size() > 2 && !sections[2].empty()) return ApplySection(sections[2], magnitude, false);
  return ApplySection(sections[0], magnitude, value < 0);
}
