#include "settings/ini_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace cinelle::settings {
namespace {

std::optional<std::size_t> gWriteLimit;

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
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
  static std::atomic<unsigned> counter{0};
  return fileName + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt) + ".tmp";
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t total = bytes.size();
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

}  // namespace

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
  bool keepMode = false;
  {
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
  for (unsigned attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temporary = TemporaryName(fileName, attempt);
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) return TWriteResult::CannotCreate;
  TFd out(raw);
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
  if (::rename(temporary.c_str(), fileName.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return TWriteResult::CannotCreate;
  }
  return TWriteResult::Written;
}

std::string AnsiToUtf8(std::string_view ansi) { return std::string(ansi); }

void SetWriteLimitForTests(std::optional<std::size_t> limit) { gWriteLimit = limit; }

}  // namespace cinelle::settings
