#include "saver/folder_lister_win.h"

#include "app/list_entries.h"
#include "saver/folder_expansion.h"
#include "toolkit/handles_win.h"
#include "toolkit/text_win.h"

namespace {

// Reads folders with the wide API and gives the names in the ANSI code page, as the lists hold paths. A name
// the code page cannot spell could not be opened through the list's path either: it is left out. Hidden and
// system entries are left out as Explorer leaves them out, and so are folders that are reparse points (links
// and junctions), which can lead back into the tree.
class TWinDirectoryReader final : public TDirectoryReader {
 public:
  explicit TWinDirectoryReader(const std::atomic<bool>& stop) : FStop(stop) {}

  bool Read(const std::string& folder, TStrings& files, TStrings& folders) override {
    const std::wstring pattern = AnsiToWide(folder) + L"*";
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
      // Nothing matched at all (an empty drive root) is an empty folder only where the folder is there.
      if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
      const DWORD attributes = GetFileAttributesW(AnsiToWide(folder).c_str());
      return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
      std::string ansi;
      if (!Spell(name, ansi)) continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) folders.push_back(std::move(ansi));
      } else {
        files.push_back(std::move(ansi));
      }
    } while (!FStop.load() && FindNextFileW(find, &found));
    FindClose(find);
    return true;
  }

  bool Stopped() const override { return FStop.load(); }

 private:
  static bool Spell(std::wstring_view name, std::string& ansi) {
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), static_cast<int>(name.size()),
                                      nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    ansi.assign(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), static_cast<int>(name.size()), ansi.data(), n,
                        nullptr, &lossy);
    return !lossy;
  }

  const std::atomic<bool>& FStop;
};

struct TListingJob {
  std::shared_ptr<std::atomic<bool>> Stop;
  HWND Window;
  UINT Message;
  std::unique_ptr<TFolderListed> Result;
  std::string Patterns;
};

DWORD WINAPI ListingThread(LPVOID parameter) {
  std::unique_ptr<TListingJob> job(static_cast<TListingJob*>(parameter));
  try {
    TWinDirectoryReader reader(*job->Stop);
    job->Result->Files = ListFolder(job->Result->Folder, TNameFilter(job->Patterns), reader);
  } catch (const std::exception&) {
    // Out of memory on a huge tree: the entry fails like a folder that cannot be read.
    job->Result->Files.clear();
  }
  if (job->Stop->load()) return 0;
  if (PostMessageW(job->Window, job->Message, 0, reinterpret_cast<LPARAM>(job->Result.get()))) {
    job->Result.release();  // the window owns it now
  }
  return 0;
}

}  // namespace

TFolderLister::~TFolderLister() { FStop->store(true); }

bool TFolderLister::List(int list, const std::string& folder, std::string_view patterns) {
  auto job = std::make_unique<TListingJob>();
  job->Stop = FStop;
  job->Window = FWindow;
  job->Message = FMessage;
  job->Result = std::make_unique<TFolderListed>();
  job->Result->List = list;
  job->Result->Folder = folder;
  job->Patterns = std::string(patterns);
  // A small stack: the walk keeps its folders on the heap.
  const TKernelHandle thread(CreateThread(nullptr, 64 * 1024, ListingThread, job.get(),
                                          STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return false;
  job.release();  // the thread owns it now
  return true;
}
