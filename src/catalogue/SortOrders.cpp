#include "catalogue/SortOrders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <future>
#include <string_view>
#include <system_error>
#include <thread>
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

// Sorts the range: the left part of every pass before its right part, as a recursion into the
// left part followed by a loop over the right one would do. The right parts wait on a stack of
// our own instead of the call stack, so no input, however unlucky its splits, can exhaust it.
// One large right part may go to the second thread instead; the parts of a range never touch
// each other's entries, so they come out the same wherever they are sorted.
template <typename Watch, typename SecondThread>
void SortRange(std::vector<SortEntry>& entries, Range range, Comparison compare, Watch& watch,
               SecondThread& second_thread) {
  std::vector<Range> waiting_right_parts;
  while (true) {
    const Parts parts = Partition(entries, range, compare, watch);
    if (HasSeveralEntries(parts.right) && !second_thread.Take(parts.right)) {
      waiting_right_parts.push_back(parts.right);
    }
    if (HasSeveralEntries(parts.left)) {
      range = parts.left;
    } else if (!waiting_right_parts.empty()) {
      range = waiting_right_parts.back();
      waiting_right_parts.pop_back();
    } else {
      break;
    }
  }
}

// Below this many entries a part is not worth a thread of its own.
constexpr int kEntriesForSecondThread = 1 << 16;

// Starts the work on a thread of its own; an invalid future when no thread is to be had, and
// the caller does the work itself.
template <typename Work>
std::future<void> StartBeside(Work work) {
  try {
    return std::async(std::launch::async, std::move(work));
  } catch (const std::system_error&) {
    return {};
  }
}

// Where no second thread helps: every part stays on this thread.
struct NoSecondThread {
  bool Take(Range) { return false; }
};

// The second of the machine's two cores: it takes the first right part of at least
// kEntriesForSecondThread entries and sorts it with a watch of its own. Only the three orders of
// the catalogue go there, whose comparisons only read the records. Wait() passes on what ended
// the second thread's sort, a stop among it; the destructor waits for a thread still running, so
// that the entries outlive it.
template <typename Watch>
class SecondThread {
 public:
  SecondThread(std::vector<SortEntry>& entries, Comparison compare, const Watch& watch)
      : entries_(entries), compare_(compare), watch_(watch) {}
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;

  bool Take(Range range) {
    if (sorting_.valid() || range.last - range.first + 1 < kEntriesForSecondThread) return false;
    sorting_ = StartBeside([this, range] {
      NoSecondThread none;
      SortRange(entries_, range, compare_, watch_, none);
    });
    return sorting_.valid();
  }
  void Wait() {
    if (sorting_.valid()) sorting_.get();
  }

 private:
  std::vector<SortEntry>& entries_;
  Comparison compare_;
  Watch watch_;
  std::future<void> sorting_;
};

bool ComparesOnlyRecords(Comparison compare) {
  return compare == CompareByName || compare == CompareByGroup || compare == CompareByDiskId;
}

// Reads the keys of records first to end - 1 into their entries.
template <typename Watch>
void ReadKeys(const std::vector<ProductionRecord*>& records, std::vector<SortEntry>& entries,
              std::size_t first, std::size_t end, Comparison compare, Watch& watch) {
  for (std::size_t k = first; k < end; ++k) {
    const std::size_t ahead = k + kPrefetchDistance;
    if (ahead < end) PrefetchRecord(records[ahead]);
    entries[k] = EntryOf(records[k], compare);
    watch.AfterEntry();
  }
}

// The records lie scattered after a sort, so reading their keys waits on memory; the second
// half is read on the second thread when there is one.
template <typename Watch>
void ReadAllKeys(const std::vector<ProductionRecord*>& records, std::vector<SortEntry>& entries,
                 Comparison compare, Watch& watch, bool two_threads) {
  const std::size_t count = records.size();
  const std::size_t half = count / 2;
  std::future<void> second_half;
  if (two_threads && half >= kEntriesForSecondThread) {
    second_half =
        StartBeside([&records, &entries, half, count, compare, own_watch = watch]() mutable {
          ReadKeys(records, entries, half, count, compare, own_watch);
        });
  }
  ReadKeys(records, entries, 0, second_half.valid() ? half : count, compare, watch);
  if (second_half.valid()) second_half.get();
}

// The entries are sorted apart from the list and written back only at the end, so a sort that
// the watch stops leaves the list as it was.
template <typename Watch>
void SortWatched(ProductionList& list, Comparison compare, Watch& watch) {
  std::vector<ProductionRecord*>& records = list.Entries();
  if (records.empty()) return;
  const bool two_threads = ComparesOnlyRecords(compare) && std::thread::hardware_concurrency() > 1;
  std::vector<SortEntry> entries(records.size());
  ReadAllKeys(records, entries, compare, watch, two_threads);
  const Range all{0, static_cast<int>(entries.size()) - 1};
  if (two_threads) {
    SecondThread<Watch> second_thread(entries, compare, watch);
    SortRange(entries, all, compare, watch, second_thread);
    second_thread.Wait();
  } else {
    NoSecondThread none;
    SortRange(entries, all, compare, watch, none);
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
