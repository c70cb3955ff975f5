// The catalogue line: one record, the same 286 bytes in memory and in "discat.lst".
//
// Layout (offsets in bytes, no alignment gaps, no header in the file):
//   0  demo_name length (0..80)   1  demo_name characters (80)
//  81  group length (0..80)      82  group characters (80)
// 162  disk_id length (0..20)   163  disk_id characters (20)
// 183  size length (0..20)      184  size characters (20)
// 204  comment length (0..80)   205  comment characters (80)
// 285  shown (1 shown, 0 hidden by the filters; always written as 1)
//
// Each text is a length-prefixed short string in Windows-1250; only as many characters as its
// length byte gives belong to it, the bytes after them carry no meaning and no terminating zero.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace discat {

inline constexpr std::size_t kRecordSize = 286;

// A record as its 286 bytes in the list file.
using RecordImage = unsigned char[kRecordSize];

template <std::size_t Capacity>
struct ShortString {
  static constexpr std::size_t kCapacity = Capacity;

  std::uint8_t length;
  char chars[Capacity];

  // The text at its stored length. A length byte above the capacity (possible only in a raw
  // file image, never in a record in memory) is read as the capacity.
  std::string_view View() const {
    return {chars, length < Capacity ? std::size_t{length} : Capacity};
  }
};

struct ProductionRecord {
  ShortString<80> demo_name;
  ShortString<80> group;
  ShortString<20> disk_id;
  ShortString<20> size;
  ShortString<80> comment;
  std::uint8_t shown;
};

static_assert(sizeof(ProductionRecord) == kRecordSize);
static_assert(alignof(ProductionRecord) == 1);
static_assert(offsetof(ProductionRecord, demo_name) == 0);
static_assert(offsetof(ProductionRecord, group) == 81);
static_assert(offsetof(ProductionRecord, disk_id) == 162);
static_assert(offsetof(ProductionRecord, size) == 183);
static_assert(offsetof(ProductionRecord, comment) == 204);
static_assert(offsetof(ProductionRecord, shown) == 285);

// Stores source into the field, keeping at most the field's capacity: the length byte says how
// many characters were kept, and the field's remaining character bytes are left as they are.
template <std::size_t Capacity>
void CopyField(ShortString<Capacity>& destination, std::string_view source) {
  const std::size_t n = source.size() < Capacity ? source.size() : Capacity;
  destination.length = static_cast<std::uint8_t>(n);
  std::copy_n(source.data(), n, destination.chars);
}

// Asks the processor for a record's bytes ahead of their use. Once a catalogue is sorted, its
// records lie scattered over memory, and a loop over all of them waits for each one in turn
// unless the next ones are on their way.
inline void PrefetchRecord(const ProductionRecord* record) {
  const char* bytes = reinterpret_cast<const char*>(record);
  for (std::size_t offset = 0; offset < kRecordSize; offset += 64) {
    __builtin_prefetch(bytes + offset);
  }
}

// How many records ahead a loop over the catalogue prefetches.
inline constexpr int kPrefetchDistance = 8;

// Makes a field read whole from a file hold what CopyField would have stored of it into a new
// record: a length byte above the capacity is cut to the capacity, and the bytes after the text
// are zeros.
template <std::size_t Capacity>
void KeepFieldText(ShortString<Capacity>& field) {
  const std::size_t n = field.View().size();
  field.length = static_cast<std::uint8_t>(n);
  std::fill(field.chars + n, field.chars + Capacity, char{0});
}

// KeepFieldText for the five texts of a record read whole from a file; shown is not touched.
void KeepRecordTexts(ProductionRecord& record);

// The five texts of a line, in the order of the grid's columns 1 to 5.
struct LineTexts {
  std::string_view demo_name;
  std::string_view group;
  std::string_view disk_id;
  std::string_view size;
  std::string_view comment;

  friend bool operator==(const LineTexts&, const LineTexts&) = default;
};

// The five texts of a line held as strings of their own, in the same order.
using LineStrings = std::array<std::string, 5>;
LineStrings StringsOf(const LineTexts& texts);
LineTexts ViewOf(const LineStrings& strings);

// The five texts of a record, pointing into it; a length byte above its field's capacity (a raw
// file image) gives the field's first characters.
LineTexts TextsOf(const ProductionRecord& record);

// Writes the five texts into the record with CopyField, each cut to its field's width.
void CopyLineTexts(ProductionRecord& record, const LineTexts& texts);

// Copies the five texts of source into destination with CopyField; a length byte of source above
// its field's capacity (a raw file image) gives the field's first characters. shown is not
// touched.
void CopyRecordTexts(ProductionRecord& destination, const ProductionRecord& source);

}  // namespace discat
