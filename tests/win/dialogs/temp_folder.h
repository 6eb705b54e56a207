/*
 * Creates a directory on construction, lets tests fill it, and records each path it hands out so
 * that the destructor can delete them. Files go first, then subfolders, then the directory itself,
 * because RemoveDirectory takes only empty ones.
 */
#pragma once
// A folder of real files under the temporary folder, removed again with the object.

#include <windows.h>

#include <string>
#include <vector>

namespace dialogs_test {

class TTempFolder {
 public:
  TTempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test programs running at the same time apart, and the counter does so
    // for objects within one program.
    Path = std::string(temp) + "cinelle-dialogs-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++Counter);
    CreateDirectoryA(Path.c_str(), nullptr);
  }
  ~TTempFolder() {
    for (const std::string& f : Files) DeleteFileA(f.c_str());
    for (const std::string& f : Folders) RemoveDirectoryA(f.c_str());
    RemoveDirectoryA(Path.c_str());
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // A file of the given content; its full path.
  std::string Add(const std::string& name, const std::string& content = {}) {
    const std::string full = Path + "\\" + name;
    HANDLE file = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
      CloseHandle(file);
    }
    // Recorded even if the file could not be created; deleting a missing file merely fails.
    Files.push_back(full);
    return full;
  }
  std::string AddFolder(const std::string& name) {
    const std::string full = Path + "\\" + name;
    CreateDirectoryA(full.c_str(), nullptr);
    Folders.push_back(full);
    return full;
  }

  std::string Path;
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
  static inline int Counter = 0;
};

}  // namespace dialogs_test
