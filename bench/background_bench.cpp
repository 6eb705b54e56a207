// The two costs of one background change that grow with the picture and the screen, each against its yardstick:
//  - Jpeg/Loader: a large JPEG (CINELLE_BENCH_JPEG, made by scripts/bench-background) read and decoded by the
//    picture loader's decoder into 32-bit pixels, against Jpeg/Djpeg, libjpeg-turbo's own command-line decoder
//    run on the same file (output discarded). Jpeg/LoaderFreshMemory decodes into fresh memory each time, as a
//    change does, and Jpeg/FreshPages is the first touch of that much fresh memory alone;
//  - Tile/Bitmap: the tile bitmap of a 7680 x 2160 virtual screen filled from a 300 x 200 picture, against
//    Tile/Memcpy, a plain copy of the same number of bytes.
// scripts/bench-background prints the ratios.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "saver/background.h"
#include "picture/picture_decode.h"

extern char** environ;

namespace {

double Milliseconds(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }
double CpuMilliseconds(const rusage& u) { return Milliseconds(u.ru_utime) + Milliseconds(u.ru_stime); }

// CPU time per iteration beside the wall clock: on a busy machine it is the steadier of the two, and for the
// command-line decoder it is the child's own.
benchmark::Counter PerIteration(double milliseconds) {
  return benchmark::Counter(milliseconds, benchmark::Counter::kAvgIterations);
}

std::string JpegPath() {
  const char* path = std::getenv("CINELLE_BENCH_JPEG");
  return path != nullptr ? path : "";
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The picture's pixels in memory that is mapped already and reused, as djpeg reuses its row buffers: what is
// measured is the decoding and the writing of every pixel.
class TReusedTarget final : public TPixelTarget {
 public:
  std::uint32_t* Allocate(std::int32_t width, std::int32_t height) override {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (FPixels.size() < n) FPixels.assign(n, 1);
    return FPixels.data();
  }

 private:
  std::vector<std::uint32_t> FPixels;
};

// Fresh memory for every picture, not cleared, as the loader's DIB section is: the decoding plus the first
// touch of every page.
class TFreshTarget final : public TPixelTarget {
 public:
  std::uint32_t* Allocate(std::int32_t width, std::int32_t height) override {
    FPixels = std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(width) *
                                                              static_cast<std::size_t>(height));
    return FPixels.get();
  }

 private:
  std::unique_ptr<std::uint32_t[]> FPixels;
};

template <typename TTarget>
void JpegLoader(benchmark::State& state) {
  const std::string path = JpegPath();
  if (path.empty()) {
    state.SkipWithError("CINELLE_BENCH_JPEG names no file");
    return;
  }
  TReusedTarget reused;
  // The reused memory is mapped before the clock starts.
  DecodeJpeg(ReadFile(path), reused);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    // As the loader does it: the whole file into memory, then decoded into the target.
    const std::vector<std::uint8_t> file = ReadFile(path);
    TTarget fresh;
    if constexpr (std::is_same_v<TTarget, TReusedTarget>) {
      DecodeJpeg(file, reused);
    } else {
      DecodeJpeg(file, fresh);
    }
    benchmark::ClobberMemory();
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  state.counters["cpu_ms"] = PerIteration(CpuMilliseconds(after) - CpuMilliseconds(before));
}

// What the first touch of fresh pages costs on this machine: as many bytes as the picture's pixels.
void FreshPages(benchmark::State& state) {
  constexpr std::size_t kPixels = 6000 * 4000;
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(kPixels);
    std::memset(pixels.get(), 1, kPixels * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(pixels.get());
    benchmark::ClobberMemory();
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  state.counters["cpu_ms"] = PerIteration(CpuMilliseconds(after) - CpuMilliseconds(before));
}

void JpegDjpeg(benchmark::State& state) {
  const std::string path = JpegPath();
  if (path.empty()) {
    state.SkipWithError("CINELLE_BENCH_JPEG names no file");
    return;
  }
  std::string program = "djpeg";
  std::string outfile = "-outfile";
  std::string devnull = "/dev/null";
  std::string input = path;
  char* argv[] = {program.data(), outfile.data(), devnull.data(), input.data(), nullptr};
  double cpu = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("djpeg cannot be started (libjpeg-turbo-progs)");
      return;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("djpeg failed");
      return;
    }
    cpu += CpuMilliseconds(usage);
  }
  state.counters["cpu_ms"] = PerIteration(cpu);
}

constexpr std::int32_t kScreenWidth = 7680;
constexpr std::int32_t kScreenHeight = 2160;
constexpr std::int32_t kPictureWidth = 300;
constexpr std::int32_t kPictureHeight = 200;

std::vector<std::uint32_t> Picture() {
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
  return picture;
}

// Both sides write into memory that is already mapped, so neither pays for the first touch of its pages.
std::vector<std::uint32_t> ScreenBuffer() {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 1);
}

void TileBitmapBench(benchmark::State& state) {
  const std::vector<std::uint32_t> picture = Picture();
  std::vector<std::uint32_t> screen = ScreenBuffer();
  for (auto _ : state) {
    TileBitmap(picture.data(), kPictureWidth, kPictureHeight, screen.data(), kScreenWidth, kScreenHeight);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(screen.size() * sizeof(std::uint32_t)));
}

void TileMemcpy(benchmark::State& state) {
  const std::vector<std::uint32_t> source = ScreenBuffer();
  std::vector<std::uint32_t> screen = ScreenBuffer();
  for (auto _ : state) {
    std::memcpy(screen.data(), source.data(), screen.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(screen.size() * sizeof(std::uint32_t)));
}

}  // namespace

BENCHMARK(JpegLoader<TReusedTarget>)->Name("Jpeg/Loader")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(JpegLoader<TFreshTarget>)->Name("Jpeg/LoaderFreshMemory")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(FreshPages)->Name("Jpeg/FreshPages")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(JpegDjpeg)->Name("Jpeg/Djpeg")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(TileBitmapBench)->Name("Tile/Bitmap")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TileMemcpy)->Name("Tile/Memcpy")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
