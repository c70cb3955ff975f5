#include "catalogue/SortOrders.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <future>
#include <numeric>
#include <optional>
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

// One pass over the range: scans inwards from both ends around the entry in the middle, which
// stays the pivot even when a swap moves it, and swaps each pair found on the wrong sides (also
// an entry with itself). The entries of the left part then sort no later than the pivot and
// those of the right part no earlier. compare(entry, pivot) gives -1, 0 or +1.
template <typename Entry, typename Compare, typename Watch>
Parts Partition(std::vector<Entry>& entries, Range range, const Compare& compare, Watch& watch) {
  const auto compare_with_pivot = [&](int k, const Entry& pivot) {
    const int result = compare(entries[static_cast<std::size_t>(k)], pivot);
    watch.AfterComparison();
    return result;
  };
  int i = range.first;
  int j = range.last;
  const Entry pivot = entries[static_cast<std::size_t>((range.first + range.last) / 2)];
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
template <typename Entry, typename Compare, typename Watch, typename SecondThread>
void SortRange(std::vector<Entry>& entries, Range range, const Compare& compare, Watch& watch,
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

// Below this many entries a piece of work is not worth a thread of its own.
constexpr std::size_t kEntriesForSecondThread = 1 << 16;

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

// Runs first_work here and second_work on the second thread when there is one, else after
// first_work. Whatever ended the second thread's work, a stop among it, is passed on; a thread
// still running when first_work fails is waited for by the future's destructor, before the
// data it works on goes.
template <typename FirstWork, typename SecondWork>
void RunSideBySide(bool two_threads, FirstWork first_work, SecondWork second_work) {
  std::future<void> beside;
  // A copy goes to the thread, so that second_work is whole here if none could be started.
  if (two_threads) beside = StartBeside(second_work);
  first_work();
  if (beside.valid()) {
    beside.get();
  } else {
    second_work();
  }
}

// Where no second thread helps: every part stays on this thread.
struct NoSecondThread {
  bool Take(Range) { return false; }
};

// The second of the machine's two cores: it takes the first right part of at least
// kEntriesForSecondThread entries and sorts it with a watch of its own. Wait() passes on what
// ended the second thread's sort, a stop among it; the destructor waits for a thread still
// running, so that the entries outlive it.
template <typename Entry, typename Compare, typename Watch>
class SecondThread {
 public:
  SecondThread(std::vector<Entry>& entries, const Compare& compare, const Watch& watch)
      : entries_(entries), compare_(compare), watch_(watch) {}
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;

  bool Take(Range range) {
    if (sorting_.valid()) return false;
    if (static_cast<std::size_t>(range.last - range.first + 1) < kEntriesForSecondThread) {
      return false;
    }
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
  std::vector<Entry>& entries_;
  const Compare& compare_;
  Watch watch_;
  std::future<void> sorting_;
};

// Runs the quicksort over the entries, a large right part on the second thread when asked.
template <typename Entry, typename Compare, typename Watch>
void Quicksort(std::vector<Entry>& entries, const Compare& compare, Watch& watch,
               bool two_threads) {
  if (entries.empty()) return;
  const Range all{0, static_cast<int>(entries.size()) - 1};
  if (two_threads) {
    SecondThread<Entry, Compare, Watch> second_thread(entries, compare, watch);
    SortRange(entries, all, compare, watch, second_thread);
    second_thread.Wait();
  } else {
    NoSecondThread none;
    SortRange(entries, all, compare, watch, none);
  }
}

// ---- Ranks ----------------------------------------------------------------------------------
//
// The three orders of the catalogue sort by ranks: each record first gets the rank of its key
// among all keys (equal keys, equal ranks; a later key, a higher rank), and the quicksort then
// compares two 32-bit ranks where it would have compared two keys. Each comparison gives the
// same answer as the comparison of the records, so the quicksort makes the same swaps; but it
// never reads a record, which after a sort lie scattered over memory.
//
// The ranks come from a sort of the keys by any method, since equal keys get equal ranks
// whatever their order. A key is read fifteen bytes at a time: its texts one after the other,
// each cut into pieces of fifteen bytes and one last shorter piece (empty when the text's length
// is a multiple of fifteen). A piece becomes a pair of numbers: its bytes, folded as the order
// folds them, big end first and padded with zeros, then the count of bytes it holds, so that a
// text that is the beginning of a longer one sorts first; the lowest bit marks the last piece of
// the key. Two keys whose first pieces are equal have read the same texts so far, so their next
// pieces continue the same text; keys equal up to their last piece are equal. Fifteen bytes
// hold most demo names and groups whole, so most keys are read once.

enum class KeyOrder { kName, kGroup, kDiskId };

constexpr std::size_t kPieceBytes = 15;

struct Piece {
  std::uint64_t high = 0;  // bytes 0 to 7
  std::uint64_t low = 0;   // bytes 8 to 14, then the count and the last-piece bit

  // high first, then low: the order of the bytes the piece holds.
  friend auto operator<=>(const Piece&, const Piece&) = default;
};

bool IsLastPiece(const Piece& piece) {
  return (piece.low & 1) != 0;
}

template <typename Fold>
Piece PieceOf(std::string_view text, std::size_t index, bool last_text, Fold fold) {
  const std::size_t begin = index * kPieceBytes;
  const std::size_t count = std::min(text.size() - begin, kPieceBytes);
  const auto byte_at = [&](std::size_t k) -> std::uint64_t {
    return k < count ? fold(static_cast<unsigned char>(text[begin + k])) : 0;
  };
  Piece piece;
  for (std::size_t k = 0; k < 8; ++k) piece.high = (piece.high << 8) | byte_at(k);
  for (std::size_t k = 8; k < kPieceBytes; ++k) piece.low = (piece.low << 8) | byte_at(k);
  const bool last = last_text && count < kPieceBytes;
  piece.low = (piece.low << 8) | (count << 1) | (last ? 1 : 0);
  return piece;
}

// The piece with that index of the record's key in the order. Only the pieces up to the key's
// last one are ever asked for.
Piece KeyPiece(const ProductionRecord& record, KeyOrder order, std::size_t index) {
  const auto upper = [](unsigned char byte) { return kUpper[byte]; };
  const auto exact = [](unsigned char byte) { return byte; };
  switch (order) {
    case KeyOrder::kName:
      return PieceOf(record.demo_name.View(), index, true, upper);
    case KeyOrder::kGroup: {
      const std::string_view group = record.group.View();
      const std::size_t group_pieces = group.size() / kPieceBytes + 1;
      if (index < group_pieces) return PieceOf(group, index, false, upper);
      return PieceOf(record.demo_name.View(), index - group_pieces, true, upper);
    }
    case KeyOrder::kDiskId:
      break;
  }
  return PieceOf(record.disk_id.View(), index, true, exact);
}

// Sorted by their keys, the entries point all over the list: a loop that writes or reads by
// their positions asks for the place this many entries ahead, so that many wait on memory at once.
constexpr std::size_t kScatterAhead = 16;

// A record's next pieces beside the record's position in the list: one piece, or for the group
// order two, so that a group and the start of its demo name are read together. Pieces after the
// key's last one are zeros.
template <std::size_t Pieces>
struct KeyedEntry {
  std::array<Piece, Pieces> pieces;
  std::uint32_t index;
};

template <std::size_t Pieces>
bool PiecesBefore(const KeyedEntry<Pieces>& first, const KeyedEntry<Pieces>& second) {
  return first.pieces < second.pieces;
}

template <std::size_t Pieces>
bool EndsItsKey(const KeyedEntry<Pieces>& entry) {
  return std::any_of(entry.pieces.begin(), entry.pieces.end(), IsLastPiece);
}

// Entries first to end - 1, in the order the keys sort, with the same pieces beside each other;
// round counts the pieces read so far in steps of an entry's pieces.
struct Run {
  std::size_t first;
  std::size_t end;
  std::size_t round;
};

// A list entry as the quicksort moves it: the rank of its key and its position before the sort.
struct RankedEntry {
  std::uint32_t rank;
  std::uint32_t index;
};

// The ranks of all keys, worked out by sorting (piece, position) pairs by their first pieces and
// then every run of equal pieces that is not yet the whole key by its next pieces, until every
// run holds equal keys. A new rank begins wherever a piece differs from the one before it.
template <typename Watch, std::size_t Pieces>
class RankSort {
  using Entry = KeyedEntry<Pieces>;

 public:
  RankSort(const std::vector<ProductionRecord*>& records, KeyOrder order, const Watch& watch,
           bool two_threads)
      : records_(records),
        order_(order),
        watch_(watch),
        two_threads_(two_threads && records.size() >= 2 * kEntriesForSecondThread) {}

  // The list's entries in list order, each with the rank of its key.
  std::vector<RankedEntry> RankedEntries() {
    SortFirstPieces();
    rank_begins_.assign(sorted_.size(), 0);
    std::vector<Run> runs;
    MarkRanksAndRuns({0, sorted_.size(), 0}, runs);
    SortRuns(runs);
    const std::size_t count = sorted_.size();
    std::vector<RankedEntry> ranked(count);
    const auto assign_ranks = [this, &ranked](std::size_t first, std::size_t end, Watch watch) {
      std::uint32_t rank = std::accumulate(
          rank_begins_.begin(), rank_begins_.begin() + static_cast<std::ptrdiff_t>(first), 0U);
      for (std::size_t p = first; p < end; ++p) {
        if (p + kScatterAhead < end) {
          __builtin_prefetch(&ranked[sorted_[p + kScatterAhead].index], 1);
        }
        rank += rank_begins_[p];
        ranked[sorted_[p].index] = {rank, sorted_[p].index};
        watch.AfterEntry();
      }
    };
    const std::size_t half = two_threads_ ? count / 2 : count;
    RunSideBySide(
        two_threads_, [&] { assign_ranks(0, half, watch_); },
        [&] { assign_ranks(half, count, watch_); });
    return ranked;
  }

 private:
  // The pieces of the key that the round reads.
  void ReadEntry(Entry& entry, const ProductionRecord& record, std::size_t round) const {
    bool ended = false;
    for (std::size_t k = 0; k < Pieces; ++k) {
      entry.pieces[k] = ended ? Piece{} : KeyPiece(record, order_, round * Pieces + k);
      ended = ended || IsLastPiece(entry.pieces[k]);
    }
  }

  void ReadPieces(std::vector<Entry>& entries, std::size_t first, std::size_t end,
                  std::size_t round, Watch& watch) const {
    for (std::size_t p = first; p < end; ++p) {
      // Once sorted by their pieces the entries point all over the list and its records, so
      // the list entry is asked for twice as far ahead as the record it points to.
      const std::size_t ahead = p + kPrefetchDistance;
      if (ahead + kPrefetchDistance < end) {
        __builtin_prefetch(&records_[entries[ahead + kPrefetchDistance].index]);
      }
      if (ahead < end) PrefetchRecord(records_[entries[ahead].index]);
      ReadEntry(entries[p], *records_[entries[p].index], round);
      watch.AfterEntry();
    }
  }

  void SortPieces(std::vector<Entry>& entries, std::size_t first, std::size_t end,
                  Watch& watch) const {
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(first),
              entries.begin() + static_cast<std::ptrdiff_t>(end),
              [&watch](const Entry& a, const Entry& b) {
                watch.AfterComparison();
                return PiecesBefore(a, b);
              });
  }

  // The first two bytes of a key: the entries are dealt into a bucket for each value of them,
  // in the buckets' order, so that each bucket is sorted on its own.
  static std::size_t BucketOf(const Entry& entry) {
    return static_cast<std::size_t>(entry.pieces[0].high >> 48);
  }
  static constexpr std::size_t kBuckets = std::size_t{1} << 16;
  using BucketCounts = std::vector<std::size_t>;

  // Each half of the records is counted into buckets by its first pieces on a thread of its
  // own; the two halves are read again and dealt into the buckets side by side, the first
  // half's entries first in each; the buckets are sorted, about half of the entries on each
  // thread. Reading the records twice costs less than a second array of entries would.
  void SortFirstPieces() {
    const std::size_t count = records_.size();
    const std::size_t half = two_threads_ ? count / 2 : count;
    BucketCounts first_counts(kBuckets);
    BucketCounts second_counts(kBuckets);
    const auto count_part = [this](std::size_t first, std::size_t end, BucketCounts& counts,
                                   Watch watch) {
      Entry entry{};
      for (std::size_t p = first; p < end; ++p) {
        if (p + kPrefetchDistance < end) PrefetchRecord(records_[p + kPrefetchDistance]);
        ReadEntry(entry, *records_[p], 0);
        ++counts[BucketOf(entry)];
        watch.AfterEntry();
      }
    };
    RunSideBySide(
        two_threads_, [&] { count_part(0, half, first_counts, watch_); },
        [&] { count_part(half, count, second_counts, watch_); });

    // Where each bucket begins, and where the next entry of each half goes in it.
    BucketCounts bucket_begins(kBuckets + 1);
    BucketCounts& first_places = first_counts;
    BucketCounts& second_places = second_counts;
    std::size_t next = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      const std::size_t in_first_half = first_counts[b];
      const std::size_t in_second_half = second_counts[b];
      bucket_begins[b] = next;
      first_places[b] = next;
      second_places[b] = next + in_first_half;
      next += in_first_half + in_second_half;
    }
    bucket_begins[kBuckets] = count;
    sorted_.resize(count);
    const auto deal = [this](std::size_t first, std::size_t end, BucketCounts& places,
                             Watch watch) {
      Entry entry{};
      for (std::size_t p = first; p < end; ++p) {
        if (p + kPrefetchDistance < end) PrefetchRecord(records_[p + kPrefetchDistance]);
        ReadEntry(entry, *records_[p], 0);
        entry.index = static_cast<std::uint32_t>(p);
        sorted_[places[BucketOf(entry)]++] = entry;
        watch.AfterEntry();
      }
    };
    RunSideBySide(
        two_threads_, [&] { deal(0, half, first_places, watch_); },
        [&] { deal(half, count, second_places, watch_); });

    std::size_t split = kBuckets;
    if (two_threads_) {
      split = 0;
      while (split < kBuckets && bucket_begins[split + 1] <= count / 2) ++split;
    }
    const auto sort_buckets = [this, &bucket_begins](std::size_t first, std::size_t end,
                                                     Watch watch) {
      for (std::size_t b = first; b < end; ++b) {
        SortPieces(sorted_, bucket_begins[b], bucket_begins[b + 1], watch);
      }
    };
    RunSideBySide(
        two_threads_, [&] { sort_buckets(0, split, watch_); },
        [&] { sort_buckets(split, kBuckets, watch_); });
  }

  // Marks where a new rank begins within the run, which is sorted by its pieces, and adds the
  // runs of equal pieces that do not end their keys.
  void MarkRanksAndRuns(const Run& run, std::vector<Run>& runs) {
    std::size_t equal_first = run.first;
    for (std::size_t p = run.first + 1; p <= run.end; ++p) {
      if (p < run.end && sorted_[p].pieces == sorted_[equal_first].pieces) continue;
      if (p < run.end) rank_begins_[p] = 1;
      if (p - equal_first > 1 && !EndsItsKey(sorted_[equal_first])) {
        runs.push_back({equal_first, p, run.round + 1});
      }
      equal_first = p;
    }
  }

  // Sorts the runs by their next pieces, and the runs that these leave, until none is left.
  void SortRunsHere(std::vector<Run> runs, Watch watch) {
    while (!runs.empty()) {
      const Run run = runs.back();
      runs.pop_back();
      ReadPieces(sorted_, run.first, run.end, run.round, watch);
      SortPieces(sorted_, run.first, run.end, watch);
      MarkRanksAndRuns(run, runs);
    }
  }

  // The runs never overlap, so the two threads take about half of the entries each.
  void SortRuns(std::vector<Run>& runs) {
    std::size_t total = 0;
    for (const Run& run : runs) total += run.end - run.first;
    std::size_t split = runs.size();
    if (two_threads_ && total >= 2 * kEntriesForSecondThread) {
      std::size_t taken = 0;
      split = 0;
      while (split < runs.size() && taken < total / 2) {
        taken += runs[split].end - runs[split].first;
        ++split;
      }
    }
    std::vector<Run> first_runs(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(split));
    std::vector<Run> second_runs(runs.begin() + static_cast<std::ptrdiff_t>(split), runs.end());
    runs.clear();
    RunSideBySide(
        !second_runs.empty(), [&] { SortRunsHere(std::move(first_runs), watch_); },
        [&] { SortRunsHere(std::move(second_runs), watch_); });
  }

  const std::vector<ProductionRecord*>& records_;
  KeyOrder order_;
  Watch watch_;
  bool two_threads_;
  std::vector<Entry> sorted_;
  std::vector<std::uint8_t> rank_begins_;
};

struct CompareRanks {
  int operator()(const RankedEntry& first, const RankedEntry& second) const {
    if (first.rank == second.rank) return 0;
    return first.rank < second.rank ? -1 : 1;
  }
};

// A comparison that is none of the catalogue's three orders is called for every comparison,
// on this thread only, since nothing says that it may run on another.
struct CompareRecords {
  Comparison compare;
  int operator()(const ProductionRecord* first, const ProductionRecord* second) const {
    return compare(*first, *second);
  }
};

std::optional<KeyOrder> KeyOrderOf(Comparison compare) {
  if (compare == CompareByName) return KeyOrder::kName;
  if (compare == CompareByGroup) return KeyOrder::kGroup;
  if (compare == CompareByDiskId) return KeyOrder::kDiskId;
  return std::nullopt;
}

// The entries are sorted apart from the list and written back only at the end, so a sort that
// the watch stops leaves the list as it was.
template <typename Watch>
void SortWatched(ProductionList& list, Comparison compare, Watch& watch) {
  std::vector<ProductionRecord*>& records = list.Entries();
  if (records.empty()) return;
  const std::optional<KeyOrder> order = KeyOrderOf(compare);
  if (!order) {
    std::vector<ProductionRecord*> entries = records;
    Quicksort(entries, CompareRecords{compare}, watch, false);
    std::copy(entries.begin(), entries.end(), records.begin());
    return;
  }
  const bool two_threads = std::thread::hardware_concurrency() > 1;
  const std::size_t count = records.size();
  const bool halves = two_threads && count >= 2 * kEntriesForSecondThread;
  const std::size_t half = halves ? count / 2 : count;
  std::vector<RankedEntry> entries =
      *order == KeyOrder::kGroup
          ? RankSort<Watch, 2>(records, *order, watch, two_threads).RankedEntries()
          : RankSort<Watch, 1>(records, *order, watch, two_threads).RankedEntries();
  Quicksort(entries, CompareRanks{}, watch, two_threads);
  std::vector<ProductionRecord*> sorted(count);
  const auto gather = [&](std::size_t first, std::size_t end) {
    for (std::size_t k = first; k < end; ++k) {
      if (k + kScatterAhead < end) __builtin_prefetch(&records[entries[k + kScatterAhead].index]);
      sorted[k] = records[entries[k].index];
    }
  };
  RunSideBySide(
      halves, [&] { gather(0, half); }, [&] { gather(half, count); });
  std::copy(sorted.begin(), sorted.end(), records.begin());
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
