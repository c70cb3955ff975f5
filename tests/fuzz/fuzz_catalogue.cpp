// The catalogue code alone, without the window: arbitrary bytes become settings and a list file.
// The file is read into a catalogue, which is sorted, searched and filtered and saved, and each
// result is held against a plain version written here from the rules themselves: the reader
// against the bytes, the comparisons and SortList against a recursive quicksort, the prepared
// search against a search position by position, the prepared filters against the filter steps
// one by one, and the saved file against the catalogue it was written from. Any difference
// aborts. The files live in a memory file system where there is one.
//
// Input: byte 0 chooses the order (none, name, group, disk ID); byte 1 the find columns (bits 0
// to 2) and the ticks of the name, group, comment and "Production" boxes (bits 3 to 6); bytes 2
// and 3 the category boxes; byte 4 the language; then four texts, each a length byte and its
// characters (the search text, then the name, group and comment filter texts); the rest is the
// list file.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/FilterRules.h"
#include "catalogue/FindScan.h"
#include "catalogue/ListFile.h"
#include "catalogue/ProductionList.h"
#include "catalogue/ProductionRecord.h"
#include "catalogue/SortOrders.h"
#include "catalogue/TextSearch.h"
#include "codepage/CodePage1250.h"

namespace {

namespace fs = std::filesystem;
using discat::Category;
using discat::Comparison;
using discat::ProductionRecord;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_catalogue: %s\n", what);
  std::abort();
}

void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The input taken apart, byte by byte; missing bytes read as zero.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::string Text() {
    const std::size_t length = std::min<std::size_t>(Byte(), size_ - position_);
    std::string text(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return text;
  }
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_ + position_), size_ - position_};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// The five texts of a record image as the file holds them: a length byte above its field's
// capacity stands for the capacity.
struct Field {
  std::size_t offset;
  std::size_t capacity;
};
constexpr std::array<Field, 5> kFields = {{{0, 80}, {81, 80}, {162, 20}, {183, 20}, {204, 80}}};

using Texts = std::array<std::string_view, 5>;

Texts TextsOfImage(const char* image) {
  Texts texts;
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    const auto length = static_cast<unsigned char>(image[kFields[f].offset]);
    texts[f] = {image + kFields[f].offset + 1, std::min<std::size_t>(length, kFields[f].capacity)};
  }
  return texts;
}

Texts TextsOfRecord(const ProductionRecord& record) {
  return {record.demo_name.View(), record.group.View(), record.disk_id.View(), record.size.View(),
          record.comment.View()};
}

// Upper-casing, containment and order, the plain way: byte by byte, position by position.
const std::array<unsigned char, 256>& kUpper = discat::cp1250::UpperTable();

unsigned char Upper(char c) {
  return kUpper[static_cast<unsigned char>(c)];
}

bool PlainContains(std::string_view field, std::string_view text) {
  if (field.empty() || text.empty()) return false;
  for (std::size_t start = 0; start + text.size() <= field.size(); ++start) {
    std::size_t i = 0;
    while (i < text.size() && Upper(field[start + i]) == Upper(text[i])) ++i;
    if (i == text.size()) return true;
  }
  return false;
}

// The ordinal order of two texts, after upper-casing when asked: -1, 0 or +1.
int PlainOrdinal(std::string_view first, std::string_view second, bool upper) {
  for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
    const unsigned char a = upper ? Upper(first[i]) : static_cast<unsigned char>(first[i]);
    const unsigned char b = upper ? Upper(second[i]) : static_cast<unsigned char>(second[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (first.size() == second.size()) return 0;
  return first.size() < second.size() ? -1 : 1;
}

int PlainCompare(Comparison compare, const ProductionRecord& a, const ProductionRecord& b) {
  if (compare == discat::CompareByName)
    return PlainOrdinal(a.demo_name.View(), b.demo_name.View(), true);
  if (compare == discat::CompareByGroup) {
    const int by_group = PlainOrdinal(a.group.View(), b.group.View(), true);
    return by_group != 0 ? by_group : PlainOrdinal(a.demo_name.View(), b.demo_name.View(), true);
  }
  return PlainOrdinal(a.disk_id.View(), b.disk_id.View(), false);
}

// The quicksort as its steps go: the middle entry's record stays the pivot for the whole pass,
// the left part is sorted by a recursive call and the right part by the loop.
void PlainQuicksort(std::vector<ProductionRecord*>& entries, int left, int right,
                    Comparison compare) {
  while (true) {
    int i = left;
    int j = right;
    const ProductionRecord* pivot = entries[static_cast<std::size_t>((left + right) / 2)];
    do {
      while (compare(*entries[static_cast<std::size_t>(i)], *pivot) < 0) ++i;
      while (compare(*entries[static_cast<std::size_t>(j)], *pivot) > 0) --j;
      if (i <= j) {
        std::swap(entries[static_cast<std::size_t>(i)], entries[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (left < j) PlainQuicksort(entries, left, j, compare);
    left = i;
    if (i >= right) return;
  }
}

// The filter steps one by one, as the filter bar's "OK" runs them for a record.
struct PlainCategoryStep {
  Category box;
  const char* keyword;
  bool in_group;
};
constexpr PlainCategoryStep kPlainSteps[] = {
    {Category::kDemo, "demo", false},
    {Category::kDigiMusic, "digi music", false},
    {Category::kLoadedSamples, "loaded samples", false},
    {Category::kContactNote, "contact note", false},
    {Category::kPartyStuff, "party stuff", false},
    {Category::kPartyStuff, "party stuff", true},
    {Category::kEffect, "effect", false},
    {Category::kIntro, "intro", false},
    {Category::kGraphic, "gfx", false},
    {Category::kLogo, "logo", false},
    {Category::kScan, "scan", false},
    {Category::kPicture, "pic", false},
    {Category::kMusic, "music", false},
    {Category::kSample, "sample", false},
    {Category::kAnimation, "anim", false},
};

bool PlainPasses(const ProductionRecord& record, const discat::FilterSettings& settings) {
  const std::string_view comment = record.comment.View();
  bool shown = true;
  if (settings.production_ticked) {
    shown = false;
    for (const PlainCategoryStep& step : kPlainSteps) {
      const std::string_view field = step.in_group ? record.group.View() : comment;
      if (settings.Ticked(step.box) && PlainContains(field, step.keyword)) shown = true;
    }
    if (settings.Ticked(Category::kMagazine) && PlainContains(comment, "magazin") &&
        PlainContains(comment,
                      discat::kLanguageWords[static_cast<std::size_t>(settings.language)])) {
      shown = true;
    }
    if (settings.Ticked(Category::kCollection) && !PlainContains(comment, "coll")) shown = false;
  }
  const auto text_filter = [&shown](bool ticked, const std::string& text, std::string_view field) {
    if (ticked && !text.empty() && !PlainContains(field, text)) shown = false;
  };
  text_filter(settings.name_ticked, settings.name_text, record.demo_name.View());
  text_filter(settings.group_ticked, settings.group_text, record.group.View());
  text_filter(settings.comment_ticked, settings.comment_text, comment);
  return shown;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0, "cannot open the input file");
  Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
        "cannot write the input file");
  close(fd);
}

fs::path g_folder;

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(g_folder, ignored);
}

// A catalogue: the list and its records. The records are kept here rather than in the list's
// own blocks, which are made for a million records.
struct Catalogue {
  discat::ProductionList list;
  std::vector<ProductionRecord> records;
};

// Reads the list file into the catalogue the way loading does, and checks every record against
// the bytes; returns the hash of what was read.
std::uint64_t Load(const std::string& path, std::string_view bytes, Catalogue& catalogue) {
  discat::RecordReader reader(path);
  Check(reader.RecordCount() == static_cast<long long>(bytes.size() / discat::kRecordSize),
        "record count");
  catalogue.records.resize(static_cast<std::size_t>(reader.RecordCount()));
  discat::RecordImage image;
  while (reader.Position() < reader.RecordCount()) {
    const std::size_t offset = static_cast<std::size_t>(reader.Position()) * discat::kRecordSize;
    reader.Read(image);
    Check(std::memcmp(image, bytes.data() + offset, discat::kRecordSize) == 0, "image read");
    ProductionRecord loaded;
    std::memcpy(&loaded, image, discat::kRecordSize);
    ProductionRecord* record = &catalogue.records[static_cast<std::size_t>(reader.Position() - 1)];
    std::memset(record, 0, sizeof *record);
    discat::CopyRecordTexts(*record, loaded);
    record->shown = 1;
    Check(TextsOfRecord(*record) == TextsOfImage(bytes.data() + offset), "texts loaded");
    catalogue.list.Add(record);
  }
  reader.Close();
  return reader.Hash();
}

void CheckComparisons(const discat::ProductionList& list) {
  const auto& entries = list.Entries();
  // Every pair of the first records here; the sort's check compares the neighbours it leaves.
  const std::size_t count = std::min<std::size_t>(entries.size(), 4);
  for (const Comparison compare :
       {discat::CompareByName, discat::CompareByGroup, discat::CompareByDiskId}) {
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = 0; j < count; ++j) {
        const int order = compare(*entries[i], *entries[j]);
        Check(order == PlainCompare(compare, *entries[i], *entries[j]), "comparison");
      }
    }
  }
}

void CheckSort(discat::ProductionList& list, Comparison compare) {
  std::vector<ProductionRecord*> expected = list.Entries();
  if (!expected.empty())
    PlainQuicksort(expected, 0, static_cast<int>(expected.size()) - 1, compare);
  std::vector<ProductionRecord*> before = list.Entries();
  discat::SortList(list, compare);
  const auto& sorted = list.Entries();
  Check(sorted == expected, "the sort's order differs from the quicksort's");
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const int order = compare(*sorted[i - 1], *sorted[i]);
    Check(order == PlainCompare(compare, *sorted[i - 1], *sorted[i]), "comparison");
    Check(order <= 0, "not in order after the sort");
  }
  std::vector<ProductionRecord*> after = sorted;
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  Check(before == after, "the sort is no permutation");
}

void CheckSearch(const discat::ProductionList& list, const std::string& text,
                 discat::FindColumns columns) {
  const discat::UpperCaseNeedle needle(text);
  for (const ProductionRecord* record : list.Entries()) {
    bool any = false;
    const std::array<std::pair<std::string_view, bool>, 5> fields = {{
        {record->demo_name.View(), columns.demo_name},
        {record->group.View(), columns.group},
        {record->disk_id.View(), false},
        {record->size.View(), false},
        {record->comment.View(), columns.comment},
    }};
    for (const auto& [field, searched] : fields) {
      const bool plain = PlainContains(field, text);
      Check(needle.FoundIn(field) == plain, "prepared search differs from the plain one");
      Check(discat::Contains(field, text) == plain, "Contains differs from the plain search");
      any = any || (searched && plain);
    }
    Check(discat::RecordMatches(*record, needle, columns) == any, "RecordMatches");
  }
}

void CheckFilters(discat::ProductionList& list, const discat::FilterSettings& settings) {
  const discat::PreparedFilters prepared(settings);
  int shown = 0;
  for (ProductionRecord* record : list.Entries()) {
    const bool passes = PlainPasses(*record, settings);
    Check(discat::PassesFilters(*record, prepared) == passes, "filters differ from their steps");
    record->shown = passes ? 1 : 0;
    if (passes) ++shown;
  }
  Check(discat::CountShownRecords(list, list.Count()) == shown, "shown records counted");
}

void CheckOnlyTheListFileIsLeft() {
  DIR* folder = opendir(g_folder.c_str());
  Check(folder != nullptr, "cannot list the folder");
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    Check(name == "." || name == ".." || name == "discat.lst", "a temporary file was left");
  }
  closedir(folder);
}

// Saves the list the way the window does and reads the file back.
void CheckSave(const std::string& path, const discat::ProductionList& list) {
  std::string written;
  discat::RecordWriter writer(path);
  for (const ProductionRecord* record : list.Entries()) {
    ProductionRecord buffer;
    std::memset(&buffer, 0, sizeof buffer);
    discat::CopyRecordTexts(buffer, *record);
    buffer.shown = 1;
    const auto& image = reinterpret_cast<const discat::RecordImage&>(buffer);
    writer.Write(image);
    written.append(reinterpret_cast<const char*>(image), discat::kRecordSize);
  }
  writer.Close();
  Check(writer.Stamp().size == static_cast<off_t>(written.size()), "saved file's size");
  Check(discat::FileStillHolds(path, writer.Stamp(), writer.Hash()), "saved file's stamp");
  CheckOnlyTheListFileIsLeft();
  Catalogue again;
  Check(Load(path, written, again) == writer.Hash(), "hash of the saved file");
  Check(again.list.Count() == list.Count(), "saved record count");
  for (int i = 0; i < list.Count(); ++i) {
    Check(TextsOfRecord(*again.list.At(i)) == TextsOfRecord(*list.At(i)), "saved record differs");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  const fs::path memory = "/dev/shm";
  std::error_code error;
  const fs::path base = fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
  std::string folder = (base / "discat-fuzz-catalogue-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) Fail("cannot make a temporary folder");
  g_folder = folder;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const std::uint8_t order = input.Byte();
  const std::uint8_t ticks = input.Byte();
  const unsigned categories = input.Byte() | static_cast<unsigned>(input.Byte()) << 8;
  const int language = input.Byte() % 4;
  const std::string search_text = input.Text();
  discat::FilterSettings settings;
  settings.name_text = input.Text();
  settings.group_text = input.Text();
  settings.comment_text = input.Text();
  settings.name_ticked = (ticks & 0x08) != 0;
  settings.group_ticked = (ticks & 0x10) != 0;
  settings.comment_ticked = (ticks & 0x20) != 0;
  settings.production_ticked = (ticks & 0x40) != 0;
  for (std::size_t box = 0; box < discat::kCategoryCount; ++box) {
    settings.categories[box] = (categories >> box & 1) != 0;
  }
  settings.language = language;
  const discat::FindColumns columns{(ticks & 1) != 0, (ticks & 2) != 0, (ticks & 4) != 0};
  const std::string_view file = input.Rest();

  discat::ShortString<20> field;
  discat::CopyField(field, search_text);
  Check(field.length == std::min<std::size_t>(search_text.size(), 20), "CopyField length");
  Check(field.View() == std::string_view(search_text).substr(0, 20), "CopyField text");

  const std::string path = (g_folder / "discat.lst").string();
  WriteFile(path, file);
  Catalogue catalogue;
  Check(Load(path, file, catalogue) == discat::ContentHashOf(path), "hash of the loaded file");
  discat::ProductionList& list = catalogue.list;
  CheckComparisons(list);
  static constexpr Comparison kOrders[] = {nullptr, discat::CompareByName, discat::CompareByGroup,
                                           discat::CompareByDiskId};
  if (const Comparison compare = kOrders[order % 4]) CheckSort(list, compare);
  CheckSearch(list, search_text, columns);
  CheckFilters(list, settings);
  CheckSave(path, list);
  return 0;
}
