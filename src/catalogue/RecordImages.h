// The two ends through which every record of the list file passes: what loading makes of a record
// image, and what a save writes for a line. The window's loading and saving and the command-line
// converter apply the same rules, so a catalogue written by either reads the same in both.
#pragma once

#include "catalogue/ProductionRecord.h"

namespace discat {

// The five texts of a record image as loading keeps them: a length byte above its field's
// capacity gives the field's first 80 (or 20) characters. The texts point into image.
LineTexts LoadedTexts(const RecordImage& image);

// The record whose bytes a save writes for a line: each text stored with CopyField, zeros after
// each text and byte 285 set to 1. A save that writes many lines fills one such record again and
// again and writes its bytes, with no copy between.
void MakeSavedRecord(const LineTexts& texts, ProductionRecord& saved);

// The image a save writes for a line: the bytes of MakeSavedRecord.
void MakeSavedImage(const LineTexts& texts, RecordImage& image);

// Makes a record read whole from the list file into what loading keeps: each text as CopyField
// would have stored it into a new record (KeepRecordTexts), and the record shown.
void KeepLoadedRecord(ProductionRecord& record);

}  // namespace discat
