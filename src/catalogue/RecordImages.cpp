/*
 * Converts between raw list-file record images and line texts, applying the same cutting and
 * zeroing whether a record is loaded or saved.
 */
#include "catalogue/RecordImages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace discat {

namespace {

template <std::size_t Capacity>
std::string_view FieldText(const RecordImage& image, std::size_t offset) {
  // A length byte of 200 in an 80-character field gives the 80 characters after it, never bytes
  // beyond the field.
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

void MakeSavedRecord(const LineTexts& texts, ProductionRecord& saved) {
  // Zeroing first is what leaves zeros after each text, since CopyField leaves the bytes past what
  // it copies as they are.
  std::memset(&saved, 0, sizeof saved);
  CopyLineTexts(saved, texts);
  saved.shown = 1;
}

void MakeSavedImage(const LineTexts& texts, RecordImage& image) {
  // Not initialised here because MakeSavedRecord overwrites every byte before the copy.
  ProductionRecord saved;
  MakeSavedRecord(texts, saved);
  std::memcpy(image, &saved, kRecordSize);
}

void KeepLoadedRecord(ProductionRecord& record) {
  KeepRecordTexts(record);
  // The file's byte 285 is not kept: every loaded record starts shown.
  record.shown = 1;
}

}  // namespace discat
