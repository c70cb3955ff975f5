// The journal reader on arbitrary bytes: it must never fail or read past its input, and what it
// reads must replay onto a catalogue of the journal's record count without an index outside the
// list. The entries read are written again and must read back the same, each one whole. Counts
// above a few thousand records are left unreplayed, to keep each run short.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/Journal.h"
#include "catalogue/ProductionList.h"

namespace {

constexpr std::int64_t kMostRecordsReplayed = 4096;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<discat::JournalContents> contents = discat::ReadJournal(bytes);
  if (!contents) return 0;
  Check(contents->good_size <= size);
  Check(contents->damaged == (contents->good_size != size));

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
