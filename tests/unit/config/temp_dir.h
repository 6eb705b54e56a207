/*
 * TTempDir creates a randomly named folder and deletes it with its contents on destruction, while
 * ReadFile and WriteFile work in binary so that tests can compare exact bytes, line ends included.
 */
#pragma once
// A folder of its own for a test, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace config_test {

class TTempDir {
 public:
  TTempDir() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      FPath = std::filesystem::temp_directory_path() / ("cinelle-config-" + std::to_string(seed()));
      // False means the name already exists, so another is tried and tests never share a folder.
      if (std::filesystem::create_directory(FPath)) return;
    }
    ADD_FAILURE() << "no temporary folder";
  }
  ~TTempDir() {
    // The error_code overload reports failures without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  std::string File(const std::string& name) const { return (FPath / name).string(); }

 private:
  std::filesystem::path FPath;
};

inline std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

}  // namespace config_test
