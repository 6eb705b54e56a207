#pragma once
// Exceptions that carry the system's own message texts, shared by the portable logic and the toolkit.
// The window-procedure trampoline shows what() in the standard error box, so what() is the whole message.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

// An operation that the object's current state does not allow (a range whose maximum lies below its minimum,
// a buddy window already bound elsewhere ...).
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces each "%s" of a message pattern, in order, by the next argument; surplus "%s" stay as they are.
inline std::string FormatMessageText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string result;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
      result += *next++;
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}
