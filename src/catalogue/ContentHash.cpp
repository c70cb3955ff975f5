#include "catalogue/ContentHash.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace discat {

namespace {

// The round of a well-known 64-bit hash: a multiplication spreads each word's bits upwards, the
// rotation brings the high ones down for the next multiplication.
constexpr std::uint64_t kPrime1 = 0x9e3779b185ebca87;
constexpr std::uint64_t kPrime2 = 0xc2b2ae3d27d4eb4f;

std::uint64_t HashRound(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// The 8-byte word of a record image at that index, read where it lies; the last one holds the
// image's final 6 bytes and zeros.
std::uint64_t WordOf(const RecordImage& image, std::size_t index) {
  const std::size_t offset = 8 * index;
  std::uint64_t word = 0;
  if (offset + 8 <= kRecordSize) {
    std::memcpy(&word, image + offset, 8);
  } else {
    std::memcpy(&word, image + offset, kRecordSize - offset);
  }
  return word;
}

}  // namespace

std::size_t ReadBufferBytes(off_t file_size) {
  const auto whole_records = static_cast<std::size_t>(file_size) / kRecordSize * kRecordSize;
  return std::clamp(whole_records, kRecordSize, kListBufferBytes);
}

void ContentHash::Add(const RecordImage& image) {
  constexpr std::size_t kWords = (kRecordSize + 7) / 8;  // 36: the last one holds 6 bytes
  static_assert(kWords % 4 == 0);
  auto [a, b, c, d] = lanes_;
  // Each word is read where it lies: a copy of the image first would cost as much as the hash.
#pragma GCC unroll 9
  for (std::size_t w = 0; w < kWords; w += 4) {
    a = HashRound(a, WordOf(image, w));
    b = HashRound(b, WordOf(image, w + 1));
    c = HashRound(c, WordOf(image, w + 2));
    d = HashRound(d, WordOf(image, w + 3));
  }
  lanes_ = {a, b, c, d};
}

std::uint64_t ContentHash::Value() const {
  return std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) +
         std::rotl(lanes_[3], 18);
}

std::optional<std::uint64_t> ContentHashOf(const std::string& path, const FileCalls& calls) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::uint64_t> result;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    ContentHash hash;
    std::vector<unsigned char> buffer(ReadBufferBytes(status.st_size));
    std::size_t filled = 0;
    while (true) {
      const ssize_t got = calls.read(fd, buffer.data() + filled, buffer.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      filled += static_cast<std::size_t>(got);
      const std::size_t whole = filled / kRecordSize * kRecordSize;
      for (std::size_t offset = 0; offset < whole; offset += kRecordSize) {
        hash.Add(*reinterpret_cast<const RecordImage*>(buffer.data() + offset));
      }
      std::memmove(buffer.data(), buffer.data() + whole, filled - whole);
      filled -= whole;
      if (got == 0) {
        result = hash.Value();
        break;
      }
    }
  }
  calls.close(fd);
  return result;
}

}  // namespace discat
