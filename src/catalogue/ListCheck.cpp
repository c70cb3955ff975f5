/*
 * Reads every record image of the list file in turn and sorts the differences a save would make
 * into three kinds, plus the bytes after the last whole record, counting each kind and keeping the
 * first record numbers of each.
 */
#include "catalogue/ListCheck.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "catalogue/ProductionRecord.h"

namespace discat {

namespace {

struct FieldPlace {
  std::size_t offset;
  std::size_t capacity;
};

// Each field is a length byte at its offset, then its capacity of text bytes.
constexpr std::array<FieldPlace, 5> kFields = {{
    {offsetof(ProductionRecord, demo_name), 80},
    {offsetof(ProductionRecord, group), 80},
    {offsetof(ProductionRecord, disk_id), 20},
    {offsetof(ProductionRecord, size), 20},
    {offsetof(ProductionRecord, comment), 80},
}};

void Note(CheckedRecords& records, long long number) {
  ++records.count;
  if (records.first.size() < kListedRecords) records.first.push_back(number);
}

}  // namespace

ListCheck CheckListFile(RecordReader& list) {
  ListCheck check;
  check.records = list.RecordCount();
  // A 600-byte file holds 2 whole records (572 bytes), leaving 28 trailing bytes.
  check.trailing_bytes = static_cast<long long>(list.Stamp().size) -
                         list.RecordCount() * static_cast<long long>(kRecordSize);
  RecordImage image;
  while (list.Position() < list.RecordCount()) {
    list.Read(image);
    // Read has already advanced Position, so records are numbered from 1.
    const long long number = list.Position();
    bool long_length = false;
    bool bytes_after = false;
    for (const FieldPlace& field : kFields) {
      const std::size_t length = image[field.offset];
      long_length |= length > field.capacity;
      const unsigned char* text = image + field.offset + 1;
      // The min makes an over-long length scan nothing: length 90 in an 80-byte field leaves an
      // empty range.
      bytes_after |= std::any_of(text + std::min(length, field.capacity), text + field.capacity,
                                 [](unsigned char byte) { return byte != 0; });
    }
    if (long_length) Note(check.long_lengths, number);
    if (image[kRecordSize - 1] != 1) Note(check.shown_bytes, number);
    if (bytes_after) Note(check.bytes_after_text, number);
  }
  list.Close();
  return check;
}

}  // namespace discat
