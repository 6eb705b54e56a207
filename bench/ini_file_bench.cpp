// One writing pass of the INI store over a large settings file (load, one lookup, save) against reading and
// writing the same bytes plainly. Argument: the size in megabytes (10,000 list entries per megabyte).
// scripts/bench-ini prints the ratios store/plain and 2 MB/1 MB. The files lie in CINELLE_BENCH_DIR when it is set
// (a tmpfs shows the store's own work without the disk), else in the temporary folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace {

constexpr char kSection[] = "UserName=taro";

// A section as the dialog writes it, with a movie list of 10,000 entries of 100 bytes (quotes and comma
// included) per megabyte.
TDialogSettings LargeSettings(int megabytes) {
  TDialogSettings settings;
  for (int i = 0; i < 10000 * megabytes; ++i) {
    char entry[128];
    std::snprintf(entry, sizeof entry, "C:\\Movies\\Collection %04d\\Clip %06d recorded on holiday at the seaside.avi",
                  i / 100, i);
    std::string path = entry;
    path.resize(97, '_');
    settings.MovieFiles.push_back(path);
  }
  return settings;
}

std::filesystem::path BenchFolder() {
  const char* folder = std::getenv("CINELLE_BENCH_DIR");
  return folder != nullptr && *folder != '\0' ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
}

class TBenchFile {
 public:
  explicit TBenchFile(int megabytes) {
    const std::string name = "cinelle-bench-" + std::to_string(::getpid()) + "-" + std::to_string(megabytes) + ".ini";
    FPath = (BenchFolder() / name).string();
    TMemIniFile ini(FPath);
    WriteDialogSettings(ini, kSection, LargeSettings(megabytes));
    Size = std::filesystem::file_size(FPath);
  }
  ~TBenchFile() { std::filesystem::remove(FPath); }
  TBenchFile(const TBenchFile&) = delete;
  TBenchFile& operator=(const TBenchFile&) = delete;

  std::string ReadPlain() const {
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes(Size, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) throw std::runtime_error("read failed");
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
  }

  void WritePlain(const std::string& bytes, bool sync = false) const {
    const int fd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("write failed");
    }
    if (sync) ::fsync(fd);
    ::close(fd);
  }

  std::string FPath;
  std::size_t Size = 0;
};

void Store(benchmark::State& state) {
  const TBenchFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TMemIniFile ini(file.FPath);
    std::string movies = ini.ReadText(kSection, "MovieFiles", "");
    benchmark::DoNotOptimize(movies);
    ini.SaveFile();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.Size));
  state.counters["file_bytes"] = static_cast<double>(file.Size);
}

void Plain(benchmark::State& state) {
  const TBenchFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string bytes = file.ReadPlain();
    benchmark::DoNotOptimize(bytes);
    file.WritePlain(bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.Size));
  state.counters["file_bytes"] = static_cast<double>(file.Size);
}

// Plain I/O that, like the store's save, waits until the bytes are on the disk.
void PlainSynced(benchmark::State& state) {
  const TBenchFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string bytes = file.ReadPlain();
    benchmark::DoNotOptimize(bytes);
    file.WritePlain(bytes, true);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.Size));
  state.counters["file_bytes"] = static_cast<double>(file.Size);
}

BENCHMARK(Store)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Plain)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainSynced)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
