// The list file: loading at start-up and saving at closing, with their progress texts.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "catalogue/LeftoverFiles.h"
#include "catalogue/RecordImages.h"
#include "window/Unit1.h"

namespace discat {

namespace {

// What one line costs in memory: its record and its list entry, with room to spare for the
// view's row, the index of a filtered fill and what the system takes beside them.
constexpr unsigned long long kBytesPerLine = kRecordSize + 8 + 120;

unsigned long long MemoryForLines() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  unsigned long long limit =
      pages > 0 && page_size > 0
          ? static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page_size)
          : ~0ULL;
  rlimit address_space{};
  if (getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY) {
    limit = std::min<unsigned long long>(limit, address_space.rlim_cur);
  }
  return limit;
}

// A file too large for this computer's memory is refused before a line is read, rather than
// failing half-way with the machine swapping.
void CheckFitsInMemory(long long record_count) {
  const auto needed = static_cast<unsigned long long>(record_count) * kBytesPerLine;
  if (needed > MemoryForLines()) {
    throw IoError(ENOMEM, messages::ListFileTooLarge(record_count));
  }
}

// Records are read in runs this long, straight into their place: few enough that a run is still
// in the cache when its records are hashed and made ready.
constexpr long long kRecordsReadAtOnce = 1024;

}  // namespace

void Tmainform::LoadList() {
  // What a save killed before its rename left behind goes before the catalogue is read.
  RemoveLeftoverTemporaryFiles(list_file_, file_calls_);
  list_stamp_ = StampOf(list_file_);
  list_hash_.reset();
  try {
    RecordReader file(list_file_, file_calls_);
    list_stamp_ = file.Stamp();
    CheckFitsInMemory(file.RecordCount());
    production_list->Reserve(
        static_cast<std::size_t>(production_list->Count() + file.RecordCount()));
    std::vector<std::span<ProductionRecord>> runs;
    for (long long left = file.RecordCount(); left > 0;) {
      runs.push_back(production_list->NewRecords(
          static_cast<std::size_t>(std::min(left, kRecordsReadAtOnce))));
      left -= static_cast<long long>(runs.back().size());
    }
    long long n = 1;
    file.ReadRecordRuns(runs, [&](std::span<ProductionRecord> records) {
      for (ProductionRecord& record : records) {
        AddLoadedRecord(record);
        if (n % 100 == 0) StatusBar1->SetProgressText(messages::ListLoading(n));
        ++n;
      }
    });
    file.Close();
    list_hash_ = file.Hash();
  } catch (...) {
    // Lines of an existing file are missing from the catalogue (all of them when it could not be
    // opened or is too large), so a save must not replace it without asking.
    list_loaded_in_part_ = list_stamp_.exists;
    throw;
  }
}

// The record holds the file's bytes already and is made what loading keeps of them.
void Tmainform::AddLoadedRecord(ProductionRecord& record) {
  KeepLoadedRecord(record);
  production_list->Add(&record);
}

void Tmainform::SaveList() {
  RecordWriter file(list_file_, file_calls_);
  const int count = production_list->Count();
  ProductionRecord buffer;
  for (int i = 0; i < count; ++i) {
    MakeSavedRecord(TextsOf(*production_list->At(i)), buffer);
    if (i % 100 == 0) StatusBar1->SetProgressText(messages::ListWriting(i));
    file.Write(reinterpret_cast<const RecordImage&>(buffer));
  }
  file.Close();
  list_stamp_ = file.Stamp();
  list_hash_ = file.Hash();
  list_loaded_in_part_ = false;
}

}  // namespace discat
