// The folder lister against the real file system: results arrive as messages on the window's thread, in
// natural order with subfolders after the files, without hidden entries, and an unreadable folder answers with
// nothing instead of never.

#include "saver/folder_lister_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/list_entries.h"
#include "toolkit/text_win.h"

namespace {

constexpr UINT kListed = WM_APP + 7;

// A message-only window that keeps what the lister posts.
class TListedSink {
 public:
  TListedSink() {
    FWindow = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  ~TListedSink() { DestroyWindow(FWindow); }
  HWND Window() const { return FWindow; }
  // Delivers this thread's messages until n results came or 20 s passed.
  std::vector<TFolderListed> Wait(std::size_t n) {
    std::vector<TFolderListed> got;
    const ULONGLONG end = GetTickCount64() + 20000;
    while (got.size() < n && GetTickCount64() < end) {
      MSG msg;
      while (PeekMessageW(&msg, FWindow, kListed, kListed, PM_REMOVE)) got.push_back(*TFolderLister::Take(msg.lParam));
      Sleep(10);
    }
    return got;
  }

 private:
  HWND FWindow = nullptr;
};

struct TTree {
  std::string Root;
  std::vector<std::string> Made;
  TTree() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    Root = std::string(temp) + "cinelle-lister-" + std::to_string(GetCurrentProcessId()) + "\\";
    Folder("");
  }
  ~TTree() {
    for (auto it = Made.rbegin(); it != Made.rend(); ++it) {
      SetFileAttributesA(it->c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
    }
  }
  void Folder(const std::string& name) {
    const std::string path = name.empty() ? Root.substr(0, Root.size() - 1) : Root + name;
    CreateDirectoryA(path.c_str(), nullptr);
    Made.push_back(path);
  }
  void File(const std::string& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    CloseHandle(CreateFileA((Root + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    Made.push_back(Root + name);
  }
};

TEST(FolderLister, ListsInNaturalOrderOffTheThreadAndAnswersForAMissingFolder) {
  TTree tree;
  tree.File("b.avi");
  tree.File("a10.avi");
  tree.File("a2.avi");
  tree.File("hidden.avi", FILE_ATTRIBUTE_HIDDEN);
  tree.Folder("sub");
  tree.File("sub\\c.mpg");
  tree.File("sub\\notes.txt");
  TListedSink sink;
  TFolderLister lister(sink.Window(), kListed);
  ASSERT_TRUE(lister.List(0, tree.Root, MovieFilePatterns));
  ASSERT_TRUE(lister.List(1, tree.Root + "missing\\", MovieFilePatterns));
  const std::vector<TFolderListed> got = sink.Wait(2);
  ASSERT_EQ(got.size(), 2u);
  for (const TFolderListed& listed : got) {
    if (listed.List == 0) {
      EXPECT_EQ(listed.Folder, tree.Root);
      EXPECT_EQ(listed.Files, (TStrings{tree.Root + "a2.avi", tree.Root + "a10.avi", tree.Root + "b.avi",
                                        tree.Root + "sub\\c.mpg"}));
    } else {
      EXPECT_EQ(listed.Folder, tree.Root + "missing\\");
      EXPECT_TRUE(listed.Files.empty());
    }
  }
}

}  // namespace
