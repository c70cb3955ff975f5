#include "catalogue/ProductionRecord.h"

namespace discat {

void CopyLineTexts(ProductionRecord& record, const LineTexts& texts) {
  CopyField(record.demo_name, texts.demo_name);
  CopyField(record.group, texts.group);
  CopyField(record.disk_id, texts.disk_id);
  CopyField(record.size, texts.size);
  CopyField(record.comment, texts.comment);
}

}  // namespace discat
