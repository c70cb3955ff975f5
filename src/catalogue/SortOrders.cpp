#include "catalogue/SortOrders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/CodePage1250.h"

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

// cp1250::ToUpper as a table of its own, so that a comparison folds a byte without a call: a
// sort of a large catalogue makes tens of millions of comparisons. cp1250's tables are
// constants, so reading them while this one is built is safe.
std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = cp1250::ToUpper(static_cast<unsigned char>(byte));
  }
  return table;
}

const std::array<unsigned char, 256> kUpper = MakeUpperTable();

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

// One pass over the range: scans inwards from both ends around the record in the middle, which
// stays the pivot even when a swap moves it, and swaps each pair found on the wrong sides (also
// an entry with itself). The entries of the left part then sort no later than the pivot and
// those of the right part no earlier.
Parts Partition(std::vector<ProductionRecord*>& entries, Range range, Comparison compare) {
  int i = range.first;
  int j = range.last;
  const ProductionRecord& pivot = *entries[(range.first + range.last) / 2];
  do {
    while (compare(*entries[i], pivot) < 0) ++i;
    while (compare(*entries[j], pivot) > 0) --j;
    if (i <= j) {
      std::swap(entries[i], entries[j]);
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

// The left part of every pass is sorted before its right part, as a recursion into the left
// part followed by a loop over the right one would do. The right parts wait on a stack of our
// own instead of the call stack, so no input, however unlucky its splits, can exhaust it.
void SortList(ProductionList& list, Comparison compare) {
  std::vector<ProductionRecord*>& entries = list.Entries();
  if (entries.empty()) return;
  std::vector<Range> waiting_right_parts;
  Range range{0, static_cast<int>(entries.size()) - 1};
  while (true) {
    const Parts parts = Partition(entries, range, compare);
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
}

}  // namespace discat
