// Keeps a file open sharing nothing, so that no other program can open it, until the process is ended.
//   hold_file <path>     prints "held" once the file is open; exit code 1 when it cannot be opened
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: hold_file <path>\n", stderr);
    return 2;
  }
  HANDLE file = CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  // Ended from outside; the system closes the handle with the process.
  for (;;) Sleep(INFINITE);
}
