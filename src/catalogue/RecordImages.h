// The two ends through which every record of the list file passes: what loading makes of a record
// image, and what a save writes for a line. The window's loading and saving and the command-line
// converter apply the same rules, so a catalogue written by either reads the same in both.
#pragma once

#include "catalogue/ProductionRecord.h"

namespace discat {

// The five texts of a record image as loading keeps them: a length byte above its field's
// capacity gives the field's first 80 (or 20) characters. The texts point into image.
LineTexts LoadedTexts(const RecordImage& image);

// The image a save writes for a line: each text stored with CopyField, zeros after each text and
// byte 285 set to 1.
void MakeSavedImage(const LineTexts& texts, RecordImage& image);

// The image a save writes for a record of the catalogue: MakeSavedImage of its texts.
void MakeSavedImage(const ProductionRecord& record, RecordImage& image);

// Makes a record read whole from the list file into what loading keeps: each text as CopyField
// would have stored it into a new record (KeepRecordTexts), and the record shown.
void KeepLoadedRecord(ProductionRecord& record);

}  // namespace discat
