// The journal reader on arbitrary bytes: it must never fail or read past its input, and what it
// reads must replay onto a catalogue of the journal's record count without an index outside the
// list. The entries read are written again and must read back the same. Counts above a few
// thousand records are left unreplayed, to keep each run short.
//
// Input: byte 0 chooses whether the checksums are left as they are (even) or put right first
// (odd), so that the fuzzer also reaches the entries' contents and their replay; the rest is the
// journal.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/Journal.h"
#include "catalogue/ProductionList.h"

namespace {

constexpr std::int64_t kMostRecordsReplayed = 4096;
// Magic, version, hash, count and start time come before the path's length.
constexpr std::size_t kPathLengthAt = 8 + 4 + 8 + 8 + 8;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::uint64_t Integer(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) {
    value |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  }
  return value;
}

// Writes the checksum of bytes [start, at) at at, where it fits.
bool PutChecksum(std::string& bytes, std::size_t start, std::size_t at) {
  if (at + 8 > bytes.size()) return false;
  const std::uint64_t checksum =
      discat::JournalChecksum(std::string_view(bytes).substr(start, at - start));
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>((checksum >> (8 * i)) & 0xff);
  return true;
}

void RepairChecksums(std::string& bytes) {
  if (bytes.size() < kPathLengthAt + 2) return;
  std::size_t at = kPathLengthAt + 2 + Integer(bytes, kPathLengthAt, 2);
  if (!PutChecksum(bytes, 0, at)) return;
  at += 8;
  while (at + 4 <= bytes.size()) {
    const std::size_t end = at + 4 + Integer(bytes, at, 4);
    if (end < at || !PutChecksum(bytes, at, end)) return;
    at = end + 8;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) RepairChecksums(bytes);
  const std::optional<discat::JournalContents> contents = discat::ReadJournal(bytes);
  if (!contents) return 0;
  Check(contents->good_size <= bytes.size());
  Check(contents->damaged == (contents->good_size != bytes.size()));

  std::string again = discat::EncodeJournalHeader(contents->base);
  for (const discat::JournalEntry& entry : contents->entries) {
    again += discat::EncodeJournalEntry(entry);
  }
  const std::optional<discat::JournalContents> reread = discat::ReadJournal(again);
  Check(reread.has_value() && !reread->damaged && reread->entries == contents->entries);

  if (contents->base.record_count > kMostRecordsReplayed) return 0;
  discat::ProductionList list;
  for (std::int64_t i = 0; i < contents->base.record_count; ++i) list.Add(list.NewRecord());
  discat::ReplayJournal(list, contents->entries);
  for (const discat::ProductionRecord* record : list.Entries()) {
    Check(record->demo_name.length <= 80 && record->disk_id.length <= 20);
  }
  return 0;
}
