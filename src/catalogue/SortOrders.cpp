#include "catalogue/SortOrders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "codepage/CodePage1250.h"

namespace discat {

namespace {

// Ordinal order of two 8-bit texts: bytes compared as unsigned values, the first difference
// decides, and a text that is the beginning of a longer one sorts first. Fold maps each byte
// before it is compared.
template <typename Fold>
int CompareOrdinal(std::string_view first, std::string_view second, Fold fold) {
  const std::size_t common = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char a = fold(static_cast<unsigned char>(first[i]));
    const unsigned char b = fold(static_cast<unsigned char>(second[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (first.size() == second.size()) return 0;
  return first.size() < second.size() ? -1 : 1;
}

const std::array<unsigned char, 256>& kUpper = cp1250::UpperTable();

int CompareUpperCased(std::string_view first, std::string_view second) {
  return CompareOrdinal(first, second, [](unsigned char byte) { return kUpper[byte]; });
}

int CompareExactly(std::string_view first, std::string_view second) {
  return CompareOrdinal(first, second, [](unsigned char byte) { return byte; });
}

// The start of a key as the sort keeps it beside the record: its first bytes, folded as the
// comparison folds them and read as big-endian numbers, and its length. Keys that differ in
// those bytes are ordered like the numbers; a key no longer than the bytes kept is known whole.
constexpr std::uint8_t kUnknownLength = 0xFF;  // no field is that long

template <std::size_t Words, typename Fold>
void KeepStart(std::string_view key, Fold fold, std::uint64_t (&words)[Words],
               std::uint8_t& length) {
  for (std::size_t i = 0; i < 8 * Words; ++i) {
    const unsigned char byte = i < key.size() ? fold(static_cast<unsigned char>(key[i])) : 0;
    words[i / 8] = (words[i / 8] << 8) | byte;
  }
  length = static_cast<std::uint8_t>(key.size());
}

// The order of two keys from their kept starts (-1, 0 or +1), or kRecordsNeeded. Bytes past a
// short key are zeros, so two keys whose kept bytes are equal and which are both known whole
// differ only in length: the shorter is the beginning of the longer.
constexpr int kRecordsNeeded = 2;

template <std::size_t Words>
inline int CompareStarts(const std::uint64_t (&first)[Words], std::uint8_t first_length,
                         const std::uint64_t (&second)[Words], std::uint8_t second_length) {
  for (std::size_t w = 0; w < Words; ++w) {
    if (first[w] != second[w]) return first[w] < second[w] ? -1 : 1;
  }
  if (first_length > 8 * Words || second_length > 8 * Words) return kRecordsNeeded;
  if (first_length == second_length) return 0;
  return first_length < second_length ? -1 : 1;
}

// An entry as the sort moves it: the record with the start of its keys, so that most
// comparisons never touch the records, which lie scattered in memory. The results are those of
// the comparison itself, so the sort makes the same swaps either way.
struct SortEntry {
  std::uint64_t first_key[2] = {};
  std::uint64_t second_key[2] = {};  // the demo name within a group; unused by the other orders
  ProductionRecord* record = nullptr;
  std::uint8_t first_length = kUnknownLength;
  std::uint8_t second_length = kUnknownLength;
};

SortEntry EntryOf(ProductionRecord* record, Comparison compare) {
  const auto upper = [](unsigned char byte) { return kUpper[byte]; };
  SortEntry entry;
  entry.record = record;
  if (compare == CompareByName) {
    KeepStart(record->demo_name.View(), upper, entry.first_key, entry.first_length);
  } else if (compare == CompareByGroup) {
    KeepStart(record->group.View(), upper, entry.first_key, entry.first_length);
    KeepStart(record->demo_name.View(), upper, entry.second_key, entry.second_length);
  } else if (compare == CompareByDiskId) {
    KeepStart(
        record->disk_id.View(), [](unsigned char byte) { return byte; }, entry.first_key,
        entry.first_length);
  }
  return entry;
}

inline int CompareEntries(const SortEntry& first, const SortEntry& second, Comparison compare) {
  const int by_first_key =
      CompareStarts(first.first_key, first.first_length, second.first_key, second.first_length);
  if (by_first_key == kRecordsNeeded) return compare(*first.record, *second.record);
  if (by_first_key != 0 || compare != CompareByGroup) return by_first_key;
  const int by_second_key =
      CompareStarts(first.second_key, first.second_length, second.second_key, second.second_length);
  return by_second_key == kRecordsNeeded ? compare(*first.record, *second.record) : by_second_key;
}

// A range of entries still to be sorted, both ends included; empty or a single entry when
// first >= last.
struct Range {
  int first;
  int last;
};

struct Parts {
  Range left;
  Range right;
};

// How a sort learns that it should stop. A sort that may not be stopped looks at nothing.
struct Unstoppable {
  void AfterComparison() {}
  void AfterEntry() {}
};

// Thrown through the sort's loops to end it at once; the sort's own entry point catches it.
struct SortStopped {};

// Looks at the stop flag after every so many comparisons or entries read.
class StopFlagWatch {
 public:
  explicit StopFlagWatch(const std::atomic<bool>& stop) : stop_(stop) { LookAtFlag(); }
  void AfterComparison() { CountStep(); }
  void AfterEntry() { CountStep(); }

 private:
  void CountStep() {
    if (--steps_until_look_ > 0) return;
    steps_until_look_ = SortControl::kComparisonsBetweenLooks;
    LookAtFlag();
  }
  void LookAtFlag() const {
    if (stop_.load(std::memory_order_relaxed)) throw SortStopped{};
  }

  const std::atomic<bool>& stop_;
  int steps_until_look_ = SortControl::kComparisonsBetweenLooks;
};

// One pass over the range: scans inwards from both ends around the record in the middle, which
// stays the pivot even when a swap moves it, and swaps each pair found on the wrong sides (also
// an entry with itself). The entries of the left part then sort no later than the pivot and
// those of the right part no earlier.
template <typename Watch>
Parts Partition(std::vector<SortEntry>& entries, Range range, Comparison compare, Watch& watch) {
  const auto compare_with_pivot = [&](int k, const SortEntry& pivot) {
    const int result = CompareEntries(entries[static_cast<std::size_t>(k)], pivot, compare);
    watch.AfterComparison();
    return result;
  };
  int i = range.first;
  int j = range.last;
  const SortEntry pivot = entries[static_cast<std::size_t>((range.first + range.last) / 2)];
  do {
    while (compare_with_pivot(i, pivot) < 0) ++i;
    while (compare_with_pivot(j, pivot) > 0) --j;
    if (i <= j) {
      std::swap(entries[static_cast<std::size_t>(i)], entries[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  return {{range.first, j}, {i, range.last}};
}

bool HasSeveralEntries(Range range) {
  return range.first < range.last;
}

}  // namespace

int CompareByName(const ProductionRecord& first, const ProductionRecord& second) {
  return CompareUpperCased(first.demo_name.View(), second.demo_name.View());
}

int CompareByGroup(const ProductionRecord& first, const ProductionRecord& second) {
  const int by_group = CompareUpperCased(first.group.View(), second.group.View());
  if (by_group != 0) return by_group;
  return CompareByName(first, second);
}

int CompareByDiskId(const ProductionRecord& first, const ProductionRecord& second) {
  return CompareExactly(first.disk_id.View(), second.disk_id.View());
}

namespace {

// The left part of every pass is sorted before its right part, as a recursion into the left
// part followed by a loop over the right one would do. The right parts wait on a stack of our
// own instead of the call stack, so no input, however unlucky its splits, can exhaust it. The
// entries are sorted apart from the list and written back only at the end, so a sort that the
// watch stops leaves the list as it was.
template <typename Watch>
void SortWatched(ProductionList& list, Comparison compare, Watch& watch) {
  std::vector<ProductionRecord*>& records = list.Entries();
  if (records.empty()) return;
  std::vector<SortEntry> entries;
  entries.reserve(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::size_t ahead = k + kPrefetchDistance;
    if (ahead < records.size()) PrefetchRecord(records[ahead]);
    entries.push_back(EntryOf(records[k], compare));
    watch.AfterEntry();
  }
  std::vector<Range> waiting_right_parts;
  Range range{0, static_cast<int>(entries.size()) - 1};
  while (true) {
    const Parts parts = Partition(entries, range, compare, watch);
    if (HasSeveralEntries(parts.right)) waiting_right_parts.push_back(parts.right);
    if (HasSeveralEntries(parts.left)) {
      range = parts.left;
    } else if (!waiting_right_parts.empty()) {
      range = waiting_right_parts.back();
      waiting_right_parts.pop_back();
    } else {
      break;
    }
  }
  for (std::size_t k = 0; k < entries.size(); ++k) records[k] = entries[k].record;
}

}  // namespace

void SortList(ProductionList& list, Comparison compare) {
  Unstoppable never;
  SortWatched(list, compare, never);
}

bool SortList(ProductionList& list, Comparison compare, const SortControl& control) {
  if (control.stop == nullptr) {
    SortList(list, compare);
    return true;
  }
  try {
    StopFlagWatch watch(*control.stop);
    SortWatched(list, compare, watch);
  } catch (const SortStopped&) {
    return false;
  }
  return true;
}

}  // namespace discat
