// The saver's preview of an MP4 (a movie only Media Foundation plays) inside a host window the size of the
// Display control panel's small monitor: the movie's picture shows, scaled into it.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "settings/settings_file.h"
#include "toolkit/handles_win.h"

namespace {

using namespace std::chrono_literals;

std::string WinPath(std::string unixPath) {
  for (char& c : unixPath) {
    if (c == '/') c = '\\';
  }
  return "Z:" + unixPath;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The canonical trees deliver into dist/ of the sources, every other tree into its own dist/.
std::string BuiltSaver() {
  const std::string own = WinPath(CINELLE_BINARY_DIR "/dist/x64/Cinelle.scr");
  return FileExists(own) ? own : WinPath(CINELLE_SOURCE_DIR "/dist/x64/Cinelle.scr");
}

template <typename TDone>
bool PumpUntil(TDone done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90; }

TEST(MfPreview, ShowsAnMp4ScaledIntoTheHostWindow) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "cinelle-mf-preview-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string exe = folder + "\\Cinelle.scr";
  const std::string ini = folder + "\\Cinelle.ini";
  ASSERT_TRUE(CopyFileA(BuiltSaver().c_str(), exe.c_str(), FALSE));
  const std::string text = "[" + SettingsSection() + "]\r\nMovieFiles=" +
                           WinPath(CINELLE_BINARY_DIR "/test-fixtures/mf/h264.mp4") + "\r\nColor=clWhite\r\n";
  {
    const TFileGuard file(CreateFileA(ini.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  }

  TWindowGuard host(CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 200, 150, 152, 112,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(host);
  std::string line = "\"" + exe + "\" /p " + std::to_string(reinterpret_cast<INT_PTR>(host.get()));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  const TKernelHandle process(pi.hProcess);

  // The red clip, scaled by the preview's ratio, lies at the host's centre; around it the window's white.
  const TWindowDC screen(nullptr);
  const POINT centre{200 + 76, 150 + 56};
  COLORREF seen = 0;
  EXPECT_TRUE(PumpUntil([&] { return Reddish(seen = GetPixel(screen.get(), centre.x, centre.y)); }, 60s))
      << "the centre of the preview showed 0x" << std::hex << seen;
  // Scaled: a corner of the host shows the background, not the movie.
  EXPECT_FALSE(Reddish(GetPixel(screen.get(), 200 + 4, 150 + 4)));

  DestroyWindow(host.release());
  EXPECT_EQ(WaitForSingleObject(process.get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0))
      << "the preview outlived its host";
  if (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process.get(), 1);
  DeleteFileA(exe.c_str());
  DeleteFileA(ini.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
