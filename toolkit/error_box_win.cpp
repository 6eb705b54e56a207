#include "toolkit/error_box_win.h"

#include <utility>

#include "toolkit/text_win.h"

namespace {

TErrorBox& CurrentBox() {
  static TErrorBox box;
  return box;
}

}  // namespace

TErrorBox SetErrorBox(TErrorBox box) { return std::exchange(CurrentBox(), std::move(box)); }

void ShowException(const std::exception& e) noexcept {
  constexpr UINT style = MB_OK | MB_ICONERROR;
  try {
    const std::wstring text = Utf8ToWide(e.what());
    if (const TErrorBox& box = CurrentBox()) {
      box(text, ApplicationTitle, style);
    } else {
      MessageBoxW(GetActiveWindow(), text.c_str(), ApplicationTitle, style);
    }
  } catch (const std::exception&) {
    // The box is the last resort: with no memory left for the text there is nothing better to show.
    MessageBoxW(nullptr, L"", ApplicationTitle, style);
  }
}
