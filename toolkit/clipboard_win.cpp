/*
 * Reads and writes clipboard text as CF_TEXT in global memory, each under a lock object that
 * closes the clipboard on every return path.
 */
#include "toolkit/clipboard_win.h"

#include <windows.h>

#include <cstring>

namespace {

// OpenClipboard / CloseClipboard.
class TClipboardLock {
 public:
  TClipboardLock() : FOpen(OpenClipboard(nullptr) != FALSE) {}
  ~TClipboardLock() {
    if (FOpen) CloseClipboard();
  }
  TClipboardLock(const TClipboardLock&) = delete;
  TClipboardLock& operator=(const TClipboardLock&) = delete;
  explicit operator bool() const { return FOpen; }

 private:
  bool FOpen;
};

}  // namespace

std::string ClipboardText() {
  TClipboardLock lock;
  if (!lock) return {};
  const HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) return {};
  const auto* text = static_cast<const char*>(GlobalLock(data));
  if (!text) return {};
  // The length is bounded by the block's size, in case another program left no terminating NUL.
  std::string result(text, strnlen(text, GlobalSize(data)));
  GlobalUnlock(data);
  return result;
}

bool SetClipboardText(std::string_view text) {
  TClipboardLock lock;
  if (!lock) return false;
  EmptyClipboard();
  const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!data) return false;
  auto* buffer = static_cast<char*>(GlobalLock(data));
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  GlobalUnlock(data);
  // On success the system owns the block and it must not be freed here; on failure it is still
  // ours.
  if (!SetClipboardData(CF_TEXT, data)) {
    GlobalFree(data);
    return false;
  }
  return true;
}
