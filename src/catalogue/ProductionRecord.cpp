/*
 * Moves a record's five texts between the record, views into it and strings of their own, always
 * in the grid's column order: demo name, group, disk id, size, comment.
 */
#include "catalogue/ProductionRecord.h"

namespace discat {

LineTexts TextsOf(const ProductionRecord& record) {
  return {record.demo_name.View(), record.group.View(), record.disk_id.View(), record.size.View(),
          record.comment.View()};
}

LineStrings StringsOf(const LineTexts& texts) {
  return {std::string(texts.demo_name), std::string(texts.group), std::string(texts.disk_id),
          std::string(texts.size), std::string(texts.comment)};
}

// The views point into strings, so strings must outlive the result.
LineTexts ViewOf(const LineStrings& strings) {
  return {strings[0], strings[1], strings[2], strings[3], strings[4]};
}

void CopyLineTexts(ProductionRecord& record, const LineTexts& texts) {
  CopyField(record.demo_name, texts.demo_name);
  CopyField(record.group, texts.group);
  CopyField(record.disk_id, texts.disk_id);
  CopyField(record.size, texts.size);
  CopyField(record.comment, texts.comment);
}

// Cuts oversized length bytes and zeros the bytes after each text of a record that was read whole
// from a file.
void KeepRecordTexts(ProductionRecord& record) {
  KeepFieldText(record.demo_name);
  KeepFieldText(record.group);
  KeepFieldText(record.disk_id);
  KeepFieldText(record.size);
  KeepFieldText(record.comment);
}

// Goes through TextsOf, so an oversized length byte in source is first read as its field's
// capacity, and CopyField then stores at most that many characters.
void CopyRecordTexts(ProductionRecord& destination, const ProductionRecord& source) {
  CopyLineTexts(destination, TextsOf(source));
}

}  // namespace discat
