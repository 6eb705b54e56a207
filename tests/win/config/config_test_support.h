#pragma once
// What the settings-dialog tests share: the settings file of this test binary (beside its executable, in the
// section of the user running Wine), and a second thread that works a modal dialog of the test thread through
// messages, as a user would.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings_file.h"

namespace config_test {

inline std::string IniFile() { return SettingsFileName(); }

inline bool IniExists() { return GetFileAttributesA(IniFile().c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::string ReadIni() {
  std::ifstream in(IniFile(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteIni(const std::string& text) {
  SetFileAttributesA(IniFile().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::ofstream out(IniFile(), std::ios::binary | std::ios::trunc);
  out << text;
}

inline void RemoveIni() {
  SetFileAttributesA(IniFile().c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(IniFile().c_str());
}

// "[section]" and the lines, as the store writes a section.
inline std::string Section(const std::vector<std::string>& lines, const std::string& name = SettingsSection()) {
  std::string text = "[" + name + "]\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\r\n";
}

// A visible top-level window of the given class that the thread owns, or nullptr.
inline HWND FindThreadWindow(DWORD thread, const std::wstring& className) {
  struct TSearch {
    const std::wstring* Class;
    HWND Found = nullptr;
  } search{&className};
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(data);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (*s->Class == name && IsWindowVisible(window)) {
          s->Found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The child windows of a window whose class and text match, in creation order (empty text: any).
inline std::vector<HWND> Children(HWND parent, const std::wstring& className, const std::wstring& text = L"") {
  struct TSearch {
    const std::wstring* Class;
    const std::wstring* Text;
    std::vector<HWND> Found;
  } search{&className, &text, {}};
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(data);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        wchar_t caption[128] = {};
        GetWindowTextW(window, caption, 128);
        if (*s->Class == name && (s->Text->empty() || *s->Text == caption)) s->Found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// Works the first visible window of the class that the test thread shows, from a second thread; the test thread
// meanwhile runs the modal loop. Join() answers whether the window was found and worked.
class TModalDriver {
 public:
  TModalDriver(std::wstring className, std::function<void(HWND)> work)
      : FThread([this, className = std::move(className), work = std::move(work), owner = GetCurrentThreadId()] {
          const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
          while (std::chrono::steady_clock::now() < end) {
            if (const HWND window = FindThreadWindow(owner, className)) {
              work(window);
              FDone = true;
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~TModalDriver() {
    if (FThread.joinable()) FThread.join();
  }
  TModalDriver(const TModalDriver&) = delete;
  TModalDriver& operator=(const TModalDriver&) = delete;
  bool Join() {
    FThread.join();
    return FDone;
  }

 private:
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

}  // namespace config_test
