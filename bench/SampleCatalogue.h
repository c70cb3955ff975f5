// Invented catalogues for trying the program out and for benchmarks: every name, group and
// comment is made up from syllables and word lists, and record i is the same on every run.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/ProductionRecord.h"

namespace discat::sample {

// How long the invented texts are.
enum class TextLengths {
  // As in a catalogue written by hand: about sixty characters a line, some fields empty.
  kVaried,
  // Every text at its field's capacity (80, 80, 20, 20 and 80 characters): the most that a
  // catalogue of this many lines can hold.
  kFull,
};

// Fills record with invented production number index: every byte of the record is set, the texts
// are Windows-1250 and within their fields' capacities, and shown is 1. Full-length texts begin
// with the varied texts of the same index.
void MakeRecord(std::uint64_t index, ProductionRecord& record,
                TextLengths lengths = TextLengths::kVaried);

// Writes records 0 to count - 1 to path as a list file (286-byte record images, byte 285 = 1),
// replacing the file. Throws std::runtime_error naming the path and the system's reason.
void WriteSampleFile(const std::string& path, std::uint64_t count,
                     TextLengths lengths = TextLengths::kVaried);

}  // namespace discat::sample
