#include "catalogue/ProductionRecord.h"

namespace discat {

void CopyLineTexts(ProductionRecord& record, const LineTexts& texts) {
  CopyField(record.demo_name, texts.demo_name);
  CopyField(record.group, texts.group);
  CopyField(record.disk_id, texts.disk_id);
  CopyField(record.size, texts.size);
  CopyField(record.comment, texts.comment);
}

void KeepRecordTexts(ProductionRecord& record) {
  KeepFieldText(record.demo_name);
  KeepFieldText(record.group);
  KeepFieldText(record.disk_id);
  KeepFieldText(record.size);
  KeepFieldText(record.comment);
}

void CopyRecordTexts(ProductionRecord& destination, const ProductionRecord& source) {
  CopyLineTexts(destination, {source.demo_name.View(), source.group.View(), source.disk_id.View(),
                              source.size.View(), source.comment.View()});
}

}  // namespace discat
