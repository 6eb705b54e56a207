/*
 * Reads settings files whole and saves them through a temporary file that is synced and then
 * renamed over the target. When the folder refuses the temporary file or the rename and the target
 * exists, ReplaceWholeFile hands the bytes to RewriteOpenFile, which gives RewriteInPlace the open
 * file and a place for its copy. RecoverTornFile builds the same pair for a load, so both must get
 * the copy's name from CopyFileNameFor. The two test settings are plain globals that later saves
 * consult.
 */
#include "settings/ini_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/ini_rewrite.h"
#include "settings/ini_text.h"

namespace cinelle::settings {
namespace {

// Obeyed by WriteAll and TPosixSettingsFile::WriteAt but not by TPosixCopyPlace::Write, so a
// limited rewrite in place still stores its copy in full.
std::optional<std::size_t> gWriteLimit;
bool gFolderRefusesNewFiles = false;

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  // Returns the result of close so that a save can fail on an error reported only there. FFd
  // becomes -1 either way, which keeps the destructor from closing a number that another open may
  // have been given since.
  bool Close() {
    const bool ok = FFd < 0 || ::close(FFd) == 0;
    FFd = -1;
    return ok;
  }

 private:
  int FFd;
};

// A name beside the target that no other save of this or another process uses at the same time.
std::string TemporaryName(const std::string& fileName, unsigned attempt) {
  // The process id separates processes and the counter separates calls within one: the first call
  // in process 812 for a.ini gives a.ini.812-0-0.tmp.
  static std::atomic<unsigned> counter{0};
  return fileName + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt) + ".tmp";
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t total = bytes.size();
  // With a limit of 10 and 25 bytes given, 10 are stored and the final comparison returns false.
  if (gWriteLimit && *gWriteLimit < total) total = *gWriteLimit;
  std::size_t done = 0;
  while (done < total) {
    const ssize_t n = ::write(fd, bytes.data() + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return done == bytes.size();
}

bool ReadAllFrom(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  // Each pread names its offset, so the descriptor's own position does not matter and every call
  // starts at byte 0.
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
}

// Borrows the descriptor and never closes it: the TFd that opened it must outlive this object.
class TPosixSettingsFile final : public TOpenSettingsFile {
 public:
  explicit TPosixSettingsFile(int fd) : FFd(fd) {}
  bool ReadAll(std::string& bytes) override { return ReadAllFrom(FFd, bytes); }
  bool WriteAt(std::uint64_t offset, std::string_view bytes) override {
    const std::size_t total = gWriteLimit ? std::min(*gWriteLimit, bytes.size()) : bytes.size();
    for (std::size_t done = 0; done < total;) {
      const ssize_t n = ::pwrite(FFd, bytes.data() + done, total - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return total == bytes.size();
  }
  bool SetSize(std::uint64_t size) override { return ::ftruncate(FFd, static_cast<off_t>(size)) == 0; }
  bool Flush() override { return ::fsync(FFd) == 0; }

 private:
  int FFd;
};

std::string CopyFolder() {
  const char* local = std::getenv("LOCALAPPDATA");
  if (local != nullptr && *local != '\0') return std::string(local) + "/Cinelle";
  const char* home = std::getenv("HOME");
  // An empty LOCALAPPDATA counts as unset; without HOME as well, the folder is
  // /tmp/.local/share/Cinelle.
  return std::string(home != nullptr ? home : "/tmp") + "/.local/share/Cinelle";
}

class TPosixCopyPlace final : public TCopyPlace {
 public:
  explicit TPosixCopyPlace(std::string name) : FName(std::move(name)) {}
  bool Write(std::string_view bytes) override {
    std::error_code ignored;  // a folder that cannot be made fails the open below
    std::filesystem::create_directories(FName.substr(0, FName.find_last_of('/')), ignored);
    // The name Read opens changes only by the rename below, so a write that fails midway leaves an
    // earlier copy as it was.
    const std::string temporary = FName + ".tmp";
    TFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!out.Valid()) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(out.Get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done != bytes.size() || ::fsync(out.Get()) != 0 || !out.Close() ||
        ::rename(temporary.c_str(), FName.c_str()) != 0) {
      ::unlink(temporary.c_str());
      return false;
    }
    return true;
  }
  bool Read(std::string& bytes) override {
    TFd in(::open(FName.c_str(), O_RDONLY | O_CLOEXEC));
    return in.Valid() && ReadAllFrom(in.Get(), bytes);
  }
  void Remove() override { ::unlink(FName.c_str()); }

 private:
  std::string FName;
};

TWriteResult RewriteOpenFile(const std::string& fileName, std::string_view bytes) {
  TFd target(::open(fileName.c_str(), O_RDWR | O_CLOEXEC));
  if (!target.Valid()) return TWriteResult::CannotCreate;
  TPosixSettingsFile file(target.Get());
  TPosixCopyPlace copy(CopyFileNameFor(fileName));
  return RewriteInPlace(file, copy, bytes);
}

}  // namespace

std::string CopyFileNameFor(const std::string& fileName) {
  char full[PATH_MAX];
  // Resolving links and relative parts gives one file the same copy name whichever path leads to
  // it. When realpath fails, the name is used as given.
  const std::string path = ::realpath(fileName.c_str(), full) != nullptr ? std::string(full) : fileName;
  return CopyFolder() + "/" + CopyNameFor(path);
}

void RecoverTornFile(const std::string& fileName, std::string& bytes) {
  TPosixCopyPlace copy(CopyFileNameFor(fileName));
  TFd target(::open(fileName.c_str(), O_RDWR | O_CLOEXEC));
  // Wraps -1 when the open failed, but RestoreTornFile then gets a null pointer instead of this
  // object.
  TPosixSettingsFile file(target.Get());
  RestoreTornFile(target.Valid() ? &file : nullptr, copy, bytes);
}

const TCodePage& SystemCodePage() {
  // Lives until the process ends, so a store may keep a pointer to it.
  static const TUtf8CodePage utf8;
  return utf8;
}

TReadResult ReadWholeFile(const std::string& fileName, std::string& bytes) {
  bytes.clear();
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return TReadResult::Missing;
  TFd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return TReadResult::CannotOpen;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  for (;;) {
    // Read into the buffer while it has room, then through a small one: the file may have changed size since
    // stat, and growing the large buffer just to learn that the end is reached would copy it once more.
    char more[4096];
    // A 10-byte file fills the buffer in one read, and the next, through the small one, returns 0.
    // Had it grown to 12, that read would append 2 bytes; had it shrunk to 6, the resize after the
    // loop cuts the buffer to 6.
    const bool full = done == bytes.size();
    const ssize_t n = full ? ::read(fd.Get(), more, sizeof more)
                           : ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      return TReadResult::CannotOpen;
    }
    if (n == 0) break;
    if (full) bytes.append(more, static_cast<std::size_t>(n));
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return TReadResult::Read;
}

TWriteResult ReplaceWholeFile(const std::string& fileName, std::string_view bytes) {
  if (fileName.empty()) return TWriteResult::CannotCreate;

  // The target must be writable now (not read-only, not a folder); the new file keeps its permissions. A file
  // without any write permission counts as read-only even for root, who could open it all the same.
  mode_t mode = 0666;
  // Also records that the target exists, which decides below whether rewriting in place is
  // possible.
  bool keepMode = false;
  {
    // O_NONBLOCK keeps the open from waiting when the name belongs to a pipe.
    TFd target(::open(fileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (target.Valid()) {
      struct stat st {};
      if (::fstat(target.Get(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
        return TWriteResult::CannotCreate;
      }
      mode = st.st_mode & 07777;
      keepMode = true;
    } else if (errno != ENOENT) {
      return TWriteResult::CannotCreate;
    }
  }

  std::string temporary;
  int raw = -1;
  for (unsigned attempt = 0; attempt < 100 && raw < 0 && !gFolderRefusesNewFiles; ++attempt) {
    temporary = TemporaryName(fileName, attempt);
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another attempt; O_EXCL makes open fail then rather than
    // reuse that file.
    if (raw < 0 && errno != EEXIST) break;
  }
  // A folder where only the file itself may be changed.
  if (raw < 0) return keepMode ? RewriteOpenFile(fileName, bytes) : TWriteResult::CannotCreate;
  TFd out(raw);
  // The umask has already trimmed the mode given to open: under 022 the new file is 0644, so a
  // target of 0664 needs this call to stay 0664.
  if (keepMode && ::fchmod(out.Get(), mode) != 0) {
    out.Close();
    ::unlink(temporary.c_str());
    return TWriteResult::CannotCreate;
  }
  if (!WriteAll(out.Get(), bytes)) {
    out.Close();
    ::unlink(temporary.c_str());
    return TWriteResult::ShortWrite;
  }
  // The data must be on the disk before the new name points at it, or a crash could leave an empty file.
  if (::fsync(out.Get()) != 0 || !out.Close()) {
    ::unlink(temporary.c_str());
    return TWriteResult::ShortWrite;
  }
  // Both names are in one folder, so the rename swaps the files in a single step and a reader
  // finds either the old text or the new.
  if (::rename(temporary.c_str(), fileName.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return keepMode ? RewriteOpenFile(fileName, bytes) : TWriteResult::CannotCreate;
  }
  return TWriteResult::Written;
}

std::string AnsiToUtf8(std::string_view ansi) { return std::string(ansi); }

void SetWriteLimitForTests(std::optional<std::size_t> limit) { gWriteLimit = limit; }

// Stays in force until called with false; meanwhile the naming loop is skipped and raw stays -1,
// which leads an existing target to RewriteOpenFile.
void SetFolderRefusesNewFilesForTests(bool refuses) { gFolderRefusesNewFiles = refuses; }

}  // namespace cinelle::settings
