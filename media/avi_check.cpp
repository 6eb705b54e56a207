#include "media/avi_check.h"

#include <optional>

namespace {

std::uint32_t U32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint64_t Magnitude(std::uint32_t raw) {
  const auto value = static_cast<std::int32_t>(raw);
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                   : static_cast<std::uint64_t>(value);
}

bool TooLarge(std::uint32_t width, std::uint32_t height) {
  return Magnitude(width) * Magnitude(height) > kMaxMoviePixels;
}

struct TChunk {
  std::string_view Id;
  std::uint32_t Size;
  std::size_t Data;  // offset of the data in the file
};

// What was learnt of the headers; a field stays empty when the headers did not say.
struct TFindings {
  std::optional<std::uint32_t> TotalFrames;
  bool VideoStream = false;
  bool Oversized = false;
  bool Implausible = false;
  bool HeadersSeen = false;  // a header list lay wholly inside head
};

class TParser {
 public:
  TParser(std::string_view head, std::uint64_t fileSize) : FHead(head), FFileSize(fileSize) {}

  TFindings Run() {
    const std::uint64_t riffEnd = 8 + std::uint64_t{U32(FHead, 4)};
    if (Implausible(riffEnd)) FFound.Implausible = true;
    Walk(12, riffEnd, 0);
    return FFound;
  }

 private:
  // A chunk that ends past the end of the file is a file cut short, and plays as far as it goes; one that also
  // ends past 2 GiB, where the player's signed 32-bit file offsets turn negative, is a corrupt size.
  bool Implausible(std::uint64_t chunkEnd) const { return chunkEnd > FFileSize && chunkEnd > 0x7FFFFFFFu; }

  // The chunks between begin and end (file offsets); lists named hdrl and strl are entered.
  void Walk(std::uint64_t begin, std::uint64_t end, int depth) {
    std::uint64_t at = begin;
    bool streamIsVideo = false;
    // Offsets stay 64-bit: declared sizes reach 4 GiB, which a 32-bit size_t would wrap.
    while (at + 8 <= end && at + 8 <= FHead.size()) {
      const auto offset = static_cast<std::size_t>(at);
      const TChunk chunk{FHead.substr(offset, 4), U32(FHead, offset + 4), offset + 8};
      const std::uint64_t chunkEnd = chunk.Data + std::uint64_t{chunk.Size};
      if (Implausible(chunkEnd)) FFound.Implausible = true;
      if (chunk.Id == "LIST" && chunk.Size >= 4 && chunk.Data + 4 <= FHead.size() && depth < 2) {
        const std::string_view kind = FHead.substr(chunk.Data, 4);
        if (kind == "hdrl" || kind == "strl") Walk(chunk.Data + 4, chunkEnd, depth + 1);
        if (kind == "hdrl" && chunkEnd <= FHead.size()) FFound.HeadersSeen = true;
      } else if (depth > 0) {
        Inspect(chunk, streamIsVideo);
      }
      at = chunkEnd + (chunk.Size & 1);
    }
  }

  // A header chunk inside hdrl or strl. A strf belongs to the strh before it.
  void Inspect(const TChunk& chunk, bool& streamIsVideo) {
    const auto available = [&](std::size_t bytes) { return chunk.Size >= bytes && chunk.Data + bytes <= FHead.size(); };
    if (chunk.Id == "avih" && available(40)) {
      FFound.TotalFrames = U32(FHead, chunk.Data + 16);
      if (TooLarge(U32(FHead, chunk.Data + 32), U32(FHead, chunk.Data + 36))) FFound.Oversized = true;
    } else if (chunk.Id == "strh" && available(4)) {
      streamIsVideo = FHead.substr(chunk.Data, 4) == "vids";
      if (streamIsVideo) FFound.VideoStream = true;
    } else if (chunk.Id == "strf" && streamIsVideo && available(12)) {
      if (TooLarge(U32(FHead, chunk.Data + 4), U32(FHead, chunk.Data + 8))) FFound.Oversized = true;
    }
  }

  std::string_view FHead;
  std::uint64_t FFileSize;
  TFindings FFound;
};

}  // namespace

TAviVerdict JudgeAviHeaders(std::string_view head, std::uint64_t fileSize) {
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "AVI ") return avNotAvi;
  const TFindings found = TParser(head, fileSize).Run();
  if (found.Oversized || found.Implausible) return avRefused;
  if (found.TotalFrames && *found.TotalFrames == 0) return avWineFault;
  // Headers that head holds whole, or a file that head holds whole, must show a frame count and a video stream.
  if ((found.HeadersSeen || head.size() >= fileSize) && (!found.TotalFrames || !found.VideoStream)) return avWineFault;
  return avAcceptable;
}
