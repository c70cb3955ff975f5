// Arbitrary bytes as "discat.lst", through the same code as a start of the program: the window
// loads the file and fills the grid, a sort chosen by the input's last byte reorders the
// catalogue, the catalogue is saved and the saved file is read back. Whatever the bytes are, every
// whole record must survive with its five texts cut to their fields; anything else aborts.
#include <stdlib.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/SortOrders.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/qt/QtAccess.h"
#include "toolkit/qt/Text.h"
#include "window/Unit1.h"

namespace {

namespace fs = std::filesystem;
using discat::ProductionRecord;

// The five texts of a record, in the order of the grid's columns 1 to 5.
using Texts = std::array<std::string, 5>;

// Where each text's length byte stands in a record image, and how many characters it can hold.
constexpr std::array<std::size_t, 5> kOffsets = {0, 81, 162, 183, 204};
constexpr std::array<std::size_t, 5> kCapacities = {80, 80, 20, 20, 80};
constexpr std::size_t kShownOffset = 285;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_listfile: %s\n", what);
  std::abort();
}

void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The texts of one record image as a reader must take them: a length byte above its field's
// capacity is cut to the capacity.
Texts TextsOfImage(const std::uint8_t* image) {
  Texts texts;
  for (std::size_t field = 0; field < texts.size(); ++field) {
    const std::size_t length = std::min<std::size_t>(image[kOffsets[field]], kCapacities[field]);
    texts[field].assign(reinterpret_cast<const char*>(image + kOffsets[field] + 1), length);
  }
  return texts;
}

std::vector<Texts> TextsOfFile(const std::uint8_t* data, std::size_t size) {
  std::vector<Texts> records;
  for (std::size_t offset = 0; offset + discat::kRecordSize <= size;
       offset += discat::kRecordSize) {
    records.push_back(TextsOfImage(data + offset));
  }
  return records;
}

Texts TextsOfRecord(const ProductionRecord& record) {
  return {std::string(record.demo_name.View()), std::string(record.group.View()),
          std::string(record.disk_id.View()), std::string(record.size.View()),
          std::string(record.comment.View())};
}

std::vector<Texts> TextsOfCatalogue(const discat::Tmainform& form) {
  std::vector<Texts> records;
  for (const ProductionRecord* record : form.production_list->Entries()) {
    Check(record->shown == 1, "a loaded record is not shown");
    records.push_back(TextsOfRecord(*record));
  }
  return records;
}

// Every box is unexpected: a regular, writable file of any content loads and saves silently.
class SilentBoxes : public discat::toolkit::MessageBoxes {
 public:
  void Information(std::string_view text) override { shown.emplace_back(text); }
  discat::toolkit::Answer Confirm(std::string_view text,
                                  discat::toolkit::Answer /*default_answer*/) override {
    shown.emplace_back(text);
    return discat::toolkit::Answer::kNo;
  }
  void ErrorReport(std::string_view text) override { shown.emplace_back(text); }

  std::vector<std::string> shown;
};

void CheckNoBoxes(const SilentBoxes& boxes) {
  if (boxes.shown.empty()) return;
  std::fprintf(stderr, "fuzz_listfile: unexpected box \"%s\"\n", boxes.shown.front().c_str());
  std::abort();
}

// The grid's rows, both as the window logic keeps them and as the view shows them, hold the
// catalogue in list order, numbered from 1; an empty catalogue leaves one blank row.
void CheckGrid(const discat::Tmainform& form, const std::vector<Texts>& records) {
  const discat::toolkit::StringGrid& grid = *form.discat;
  Check(grid.RowCount() == std::max<int>(2, static_cast<int>(records.size()) + 1),
        "grid row count");
  const QAbstractItemModel& model = *ViewOf(grid)->model();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    Check(grid.Cell(0, row) == std::to_string(row), "grid row number");
    for (int column = 1; column <= 5; ++column) {
      const std::string& text = records[i][static_cast<std::size_t>(column - 1)];
      Check(grid.Cell(column, row) == text, "grid cell");
      const QString shown = model.index(row - 1, column).data().toString();
      Check(discat::toolkit::ToBytes(shown) == text, "grid view text");
    }
  }
  if (records.empty()) {
    for (int column = 0; column < 6; ++column) Check(grid.Cell(column, 1).empty(), "blank row");
  }
}

// The sort chosen by a byte of the input: none, or one of the three "Sort by" commands.
discat::Comparison SortByChoice(discat::Tmainform& form, std::uint8_t choice) {
  switch (choice % 4) {
    case 1:
      Check(form.Guard().Run([&form] { form.Name1Click(); }), "sort by name failed");
      return discat::CompareByName;
    case 2:
      Check(form.Guard().Run([&form] { form.Group1Click(); }), "sort by group failed");
      return discat::CompareByGroup;
    case 3:
      Check(form.Guard().Run([&form] { form.DiskID1Click(); }), "sort by disk ID failed");
      return discat::CompareByDiskId;
    default:
      return nullptr;
  }
}

void CheckSorted(const discat::Tmainform& form, discat::Comparison compare) {
  const auto& entries = form.production_list->Entries();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    Check(compare(*entries[i - 1], *entries[i]) <= 0, "catalogue not in sort order");
  }
}

// The saved file, read byte by byte: whole records only, each written with its length bytes
// within the fields, zeros after the texts and byte 285 set to 1.
std::vector<Texts> ReadSavedFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  Check(bytes.size() % discat::kRecordSize == 0, "saved file is not whole records");
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t offset = 0; offset < bytes.size(); offset += discat::kRecordSize) {
    const std::uint8_t* image = data + offset;
    for (std::size_t field = 0; field < kOffsets.size(); ++field) {
      const std::size_t length = image[kOffsets[field]];
      Check(length <= kCapacities[field], "saved length byte above the capacity");
      for (std::size_t i = length; i < kCapacities[field]; ++i) {
        Check(image[kOffsets[field] + 1 + i] == 0, "saved bytes after a text are not zero");
      }
    }
    Check(image[kShownOffset] == 1, "saved byte 285 is not 1");
  }
  return TextsOfFile(data, bytes.size());
}

void CheckOnlyTheListFileIsLeft(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    Check(entry.path().filename() == "discat.lst", "a file besides discat.lst was left");
  }
}

fs::path g_folder;

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(g_folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication application(*argc, *argv);
  std::string folder = (fs::temp_directory_path() / "discat-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) Fail("cannot make a temporary folder");
  g_folder = folder;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = (g_folder / "discat.lst").string();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(file.good(), "cannot write the input file");
  }
  const std::vector<Texts> expected = TextsOfFile(data, size);

  SilentBoxes boxes;
  auto form = std::make_unique<discat::Tmainform>(boxes, path);
  CheckNoBoxes(boxes);
  Check(TextsOfCatalogue(*form) == expected, "loaded catalogue differs from the file");
  CheckGrid(*form, expected);
  QApplication::processEvents();  // the view paints the texts

  const discat::Comparison compare = SortByChoice(*form, size > 0 ? data[size - 1] : 0);
  const std::vector<Texts> in_memory = TextsOfCatalogue(*form);
  if (compare != nullptr) {
    CheckSorted(*form, compare);
    std::vector<Texts> sorted_expected = expected;
    std::vector<Texts> sorted_in_memory = in_memory;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    std::sort(sorted_in_memory.begin(), sorted_in_memory.end());
    Check(sorted_in_memory == sorted_expected, "the sort lost or changed a record");
  } else {
    Check(in_memory == expected, "catalogue changed without a sort");
  }
  CheckGrid(*form, in_memory);

  Check(form->Guard().Run([&form] { form->SaveList(); }), "save failed");
  CheckNoBoxes(boxes);
  CheckOnlyTheListFileIsLeft(g_folder);
  Check(ReadSavedFile(path) == in_memory, "saved file differs from the catalogue");
  form.reset();
  CheckNoBoxes(boxes);
  return 0;
}
