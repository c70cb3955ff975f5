// The content hash of the list file: what tells whether a file whose time stamp changed still
// holds the records this program read or wrote.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/FileCalls.h"
#include "catalogue/ProductionRecord.h"

namespace discat {

// A 64-bit hash of record images in file order, to tell whether a file whose time stamp changed
// still holds the bytes this program read or wrote (a backup or sync tool touches files without
// changing them). The 8-byte words of a record go round-robin into four lanes, so that a million
// records hash in a few tens of milliseconds; each step is a bijection of its lane (an addition,
// a rotation, a multiplication by an odd number), and so is the sum that joins the lanes, so a
// change in any one word always changes the result. It is no defence against a file made to
// collide on purpose, and needs none. Its values are kept in journals and compared with files on
// disk, so it never changes.
class ContentHash {
 public:
  void Add(const RecordImage& image);
  std::uint64_t Value() const;

 private:
  std::array<std::uint64_t, 4> lanes_ = {0x60ea27eeadc0b5d6, 0xc2b2ae3d27d4eb4f, 0x0,
                                         0x61c8864e7a143579};
};

// The hash of the whole records in the file at path now, or nothing when it cannot be read.
std::optional<std::uint64_t> ContentHashOf(const std::string& path,
                                           const FileCalls& calls = FileCalls::System());

// The most bytes the list file is read or written with at once.
inline constexpr std::size_t kListBufferBytes = kRecordSize * 4096;

// The bytes a buffer for reading a list file of this size needs: no more than the records it
// holds, so that a small catalogue costs no megabyte, and at least one record.
std::size_t ReadBufferBytes(off_t file_size);

}  // namespace discat
