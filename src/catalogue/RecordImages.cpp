#include "catalogue/RecordImages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace discat {

namespace {

template <std::size_t Capacity>
std::string_view FieldText(const RecordImage& image, std::size_t offset) {
  const std::size_t length = std::min<std::size_t>(image[offset], Capacity);
  return {reinterpret_cast<const char*>(image + offset + 1), length};
}

}  // namespace

LineTexts LoadedTexts(const RecordImage& image) {
  return {FieldText<80>(image, offsetof(ProductionRecord, demo_name)),
          FieldText<80>(image, offsetof(ProductionRecord, group)),
          FieldText<20>(image, offsetof(ProductionRecord, disk_id)),
          FieldText<20>(image, offsetof(ProductionRecord, size)),
          FieldText<80>(image, offsetof(ProductionRecord, comment))};
}

void MakeSavedImage(const LineTexts& texts, RecordImage& image) {
  ProductionRecord record{};
  CopyLineTexts(record, texts);
  record.shown = 1;
  std::memcpy(image, &record, kRecordSize);
}

void MakeSavedImage(const ProductionRecord& record, RecordImage& image) {
  MakeSavedImage(TextsOf(record), image);
}

void KeepLoadedRecord(ProductionRecord& record) {
  KeepRecordTexts(record);
  record.shown = 1;
}

}  // namespace discat
