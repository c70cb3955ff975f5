#include "SampleCatalogue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace discat::sample {
namespace {

// splitmix64: its whole state is one number, so any record can be made on its own from its index.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  template <std::size_t N>
  std::string_view Pick(const std::array<std::string_view, N>& list) {
    return list[Below(N)];
  }

 private:
  std::uint64_t state_;
};

// Separate seeds for names and groups, so a repeated production gets the same name and group.
constexpr std::uint64_t kNameSalt = 0x6E616D65ULL;
constexpr std::uint64_t kGroupSalt = 0x67726F7570ULL;

// A text assembled in a fixed buffer, so that making a record allocates nothing. Parts beyond
// the buffer are dropped; CopyField cuts the text to its field afterwards anyway.
class Text {
 public:
  void Append(std::string_view part) {
    const std::size_t n = std::min(part.size(), chars_.size() - size_);
    std::copy_n(part.data(), n, chars_.data() + size_);
    size_ += n;
  }

  void AppendNumber(std::size_t number) {
    std::array<char, 20> digits{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count > 0) Append(std::string_view(&digits[--count], 1));
  }

  std::size_t Size() const { return size_; }
  std::string_view View() const { return {chars_.data(), size_}; }

 private:
  std::array<char, 160> chars_{};
  std::size_t size_ = 0;
};

// ---- Demo names ----

constexpr std::array<std::string_view, 24> kAdjectives = {
    "Frozen", "Neon",  "Velvet", "Silent",  "Crimson", "Hollow", "Electric", "Amber",
    "Broken", "Far",   "Liquid", "Hidden",  "Molten",  "Paper",  "Static",   "Wild",
    "Cobalt", "Lunar", "Rusty",  "Quieter", "Violet",  "Binary", "Copper",   "Glassy"};
constexpr std::array<std::string_view, 16> kFirstSyllables = {
    "Qua", "Vor", "Zen", "Kal", "Mor", "Tri", "Xel", "Ba",
    "Ny",  "Lo",  "Fen", "Dra", "Sil", "Or",  "Ul",  "Ja"};
constexpr std::array<std::string_view, 4> kMiddleSyllables = {"ra", "mi", "do", "ke"};
constexpr std::array<std::string_view, 16> kLastSyllables = {
    "sar", "tex", "dor", "mia", "lix", "ron", "tha", "vel",
    "kor", "nox", "pod", "rum", "zet", "lan", "gor", "bix"};
// Windows-1250 bytes: a name word now and then is Polish, Czech or Hungarian.
// clang-format off
constexpr std::array<std::string_view, 10> kAccentedWords = {
    "\xAF\xF3\xB3w",       // Żółw
    "\xA3\xB9ka",          // Łąka
    "\x8Fr\xF3" "d\xB3o",  // Źródło
    "\xC6ma",              // Ćma
    "\x8Cnie\xBFyca",      // Śnieżyca
    "P\xF3\xB3noc",        // Północ
    "\xD8" "eka",          // Řeka
    "\x8A\xF2\xF9ra",      // Šňůra
    "F\xFBzfa",            // Fűzfa
    "\xD5rs\xE9g"};        // Őrség
// clang-format on
constexpr std::array<std::string_view, 7> kSequels = {" II",  " III",     " 2", " Remix",
                                                      " 64k", " (final)", "+"};

void AppendInventedWord(Random& random, Text& text) {
  text.Append(random.Pick(kFirstSyllables));
  if (random.OneIn(2)) text.Append(random.Pick(kMiddleSyllables));
  text.Append(random.Pick(kLastSyllables));
}

void MakeName(std::uint64_t production, Text& name) {
  Random random(production ^ kNameSalt);
  switch (random.Below(8)) {
    case 0:
      AppendInventedWord(random, name);
      break;
    case 1:
      name.Append(random.Pick(kAccentedWords));
      name.Append(" ");
      AppendInventedWord(random, name);
      break;
    default:
      name.Append(random.Pick(kAdjectives));
      name.Append(" ");
      AppendInventedWord(random, name);
      break;
  }
  if (random.OneIn(6)) name.Append(random.Pick(kSequels));
}

// ---- Groups ----

// Productions share groups: a group is one of this many, each with a fixed invented name.
constexpr std::uint64_t kGroupCount = 1500;

constexpr std::array<std::string_view, 12> kGroupNouns = {
    "Jugglers", "Crew",  "Design", "Team",  "Arts",  "Productions",
    "Brothers", "Force", "Labs",   "Union", "Squad", "Workshop"};
// Windows-1250 bytes.
// clang-format off
constexpr std::array<std::string_view, 9> kAccentedGroups = {
    "Ko\xB3o Nocy",                        // Koło Nocy
    "Ciche \x8Cwierszcze",                 // Ciche Świerszcze
    "\xAF" "elazne \xC6my",                // Żelazne Ćmy
    "Z\xB3ote \xA3" "ab\xEA" "dzie",       // Złote Łabędzie
    "Senne \x8Frebi\xEAta",                // Senne Źrebięta
    "\xC8" "ern\xED \xD8" "ezb\xE1\xF8i",  // Černí Řezbáři
    "Tich\xE9 \x8A" "elmy",                // Tiché Šelmy
    "V\xF6r\xF6s F\xFBr\xE9sz",            // Vörös Fűrész
    "Sz\xE9ls\xF5 \xD5s\xF6k"};            // Szélső Ősök
// clang-format on
// Groups that are no group: the party-stuff filter also looks for its keyword in the group.
constexpr std::array<std::string_view, 3> kPartyStuffGroups = {
    "Party Stuff", "various (party stuff)", "PARTY STUFF"};

void MakeGroup(std::uint64_t production, Text& group) {
  const std::uint64_t group_number = Random(production ^ kGroupSalt).Next() % kGroupCount;
  Random random(group_number ^ kGroupSalt);
  switch (random.Below(40)) {
    case 0:
      return;  // unknown group
    case 1:
      group.Append(random.Pick(kPartyStuffGroups));
      return;
    case 2:
    case 3:
    case 4:
    case 5:
      group.Append(random.Pick(kAccentedGroups));
      return;
    default:
      break;
  }
  switch (random.Below(4)) {
    case 0:
      AppendInventedWord(random, group);
      break;
    case 1:
    case 2:
      AppendInventedWord(random, group);
      group.Append(" ");
      group.Append(random.Pick(kGroupNouns));
      break;
    default:
      group.Append(random.Pick(kAdjectives));
      group.Append(" ");
      group.Append(random.Pick(kGroupNouns));
      break;
  }
}

// ---- Disks and sizes ----

void MakeDiskId(Random& random, Text& disk_id) {
  if (random.OneIn(80)) return;
  if (random.OneIn(20)) {
    disk_id.Append("CD");
    disk_id.AppendNumber(1 + random.Below(40));
    return;
  }
  const char letter = static_cast<char>('A' + random.Below(26));
  disk_id.Append(std::string_view(&letter, 1));
  disk_id.AppendNumber(1 + random.Below(250));
}

void MakeSize(Random& random, Text& size) {
  switch (random.Below(20)) {
    case 0:
      return;  // not noted
    case 1:
    case 2:
      size.AppendNumber(2 + random.Below(5));
      size.Append(" disks");
      return;
    case 3:
    case 4:
    case 5:
      size.AppendNumber(1 + random.Below(4));
      size.Append(random.OneIn(2) ? " MB" : "M");
      return;
    case 6:
    case 7:
      size.AppendNumber(1 + random.Below(3));
      size.Append(random.OneIn(2) ? "." : ",");
      size.AppendNumber(random.Below(10));
      size.Append(random.OneIn(2) ? " MB" : "M");
      return;
    case 8:
    case 9:
    case 10:
      size.AppendNumber(10 + random.Below(990));
      size.Append(" KB");
      return;
    default:
      size.AppendNumber(10 + random.Below(990));
      size.Append("K");
      return;
  }
}

// ---- Comments ----

// Phrases that carry the category keywords the filters look for; a few contain two.
constexpr std::array<std::string_view, 30> kCategoryPhrases = {
    "demo",        "demo",   "megademo",  "demo (final)", "intro",          "intro",
    "4k intro",    "gfx",    "gfx pack",  "logo",         "logos",          "scan",
    "scans",       "pic",    "pictures",  "music",        "music disk",     "sample",
    "samples",     "anim",   "animation", "digi music",   "loaded samples", "contact note",
    "party stuff", "effect", "effects",   "collection",   "coll.",          "demo effects"};
constexpr std::array<std::string_view, 2> kMagazineWords = {"magazine", "magazin"};
constexpr std::array<std::string_view, 7> kLanguages = {"polish", "polish",    "english", "english",
                                                        "german", "hungarian", "english"};
constexpr std::array<std::string_view, 16> kNotes = {
    "1st place", "2nd at the compo", "bugfixed",        "final version", "AGA only", "needs 1MB",
    "OCS",       "hdd install",      "crashes on exit", "v1.1",          "no sound", "trackmo",
    "3 parts",   "unfinished",       "english version", "polish texts"};
// Windows-1250 bytes: notes in Polish, Czech and Hungarian.
// clang-format off
constexpr std::array<std::string_view, 15> kAccentedNotes = {
    "\x9Cwietna grafika",            // świetna grafika
    "\xB3" "adna muzyka",            // ładna muzyka
    "\x9Fle spakowane",              // źle spakowane
    "cz\xEA\x9C\xE6 2",              // część 2
    "wersja ko\xF1" "cowa",          // wersja końcowa
    "d\x9Fwi\xEAk mono",             // dźwięk mono
    "s\xB9 b\xB3\xEA" "dy",          // są błędy
    "\xA3" "ADUJE SI\xCA D\xA3UGO",  // ŁADUJE SIĘ DŁUGO
    "p\xEC" "kn\xE1 hudba",          // pěkná hudba
    "\xF8\xE1" "dek chyb\xED",       // řádek chybí
    "\x9Akoda \xE8" "asu",           // škoda času
    "\x9Elut\xFD k\xF9\xF2",         // žlutý kůň
    "sz\xE9p zene",                  // szép zene
    "\xF5szi buli, f\xFBr\xE9sz",    // őszi buli, fűrész
    "\xFAj v\xE1ltozat"};            // új változat
// clang-format on
constexpr std::array<std::string_view, 4> kSeparators = {", ", " / ", " ", "; "};

// The letter case in which one comment writes its keywords.
enum class Case { kLower, kCapitalised, kUpper };

Case PickCase(Random& random) {
  const std::size_t roll = random.Below(20);
  if (roll < 12) return Case::kLower;
  return roll < 17 ? Case::kCapitalised : Case::kUpper;
}

// Appends an ASCII lower-case phrase in the given case.
void AppendInCase(std::string_view phrase, Case letter_case, Text& text) {
  std::array<char, 32> buffer{};
  const std::size_t n = std::min(phrase.size(), buffer.size());
  for (std::size_t i = 0; i < n; ++i) {
    const bool upper = letter_case == Case::kUpper || (letter_case == Case::kCapitalised && i == 0);
    const char c = phrase[i];
    buffer[i] = upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  text.Append(std::string_view(buffer.data(), n));
}

void AppendMagazine(Random& random, Case letter_case, Text& comment) {
  AppendInCase(random.Pick(kMagazineWords), letter_case, comment);
  if (random.OneIn(2)) {
    comment.Append(" #");
    comment.AppendNumber(1 + random.Below(60));
  }
  if (random.OneIn(6)) return;  // language not noted
  comment.Append(random.OneIn(2) ? ", " : " ");
  AppendInCase(random.Pick(kLanguages), letter_case, comment);
}

void AppendCategory(Random& random, Case letter_case, Text& comment) {
  if (random.OneIn(10)) {
    AppendMagazine(random, letter_case, comment);
    return;
  }
  if (random.OneIn(10))
    AppendInCase(random.OneIn(2) ? "coll. " : "collection of ", letter_case, comment);
  AppendInCase(random.Pick(kCategoryPhrases), letter_case, comment);
}

void AppendSeparatorIfNeeded(Random& random, Text& comment) {
  if (comment.Size() > 0) comment.Append(random.Pick(kSeparators));
}

void AppendNote(Random& random, Text& comment) {
  AppendSeparatorIfNeeded(random, comment);
  comment.Append(random.OneIn(2) ? random.Pick(kNotes) : random.Pick(kAccentedNotes));
}

void MakeComment(Random& random, Text& comment) {
  if (random.OneIn(20)) return;  // no comment
  const Case letter_case = PickCase(random);
  if (!random.OneIn(10)) AppendCategory(random, letter_case, comment);
  if (random.OneIn(3)) {
    AppendSeparatorIfNeeded(random, comment);
    AppendCategory(random, letter_case, comment);
  }
  if (random.Below(5) < 3) AppendNote(random, comment);
  if (random.OneIn(6)) AppendNote(random, comment);
  if (random.OneIn(25)) {
    // A talkative one: notes up to the field's end and beyond, where CopyField cuts it.
    while (comment.Size() < 80) AppendNote(random, comment);
  }
}

// Now and then a production is catalogued again on another disk: it takes the name and the
// group of one of the few records before it, which also gives the sorts equal keys to order.
std::uint64_t ProductionOf(std::uint64_t index, Random& random) {
  if (index == 0 || !random.OneIn(24)) return index;
  return index - 1 - random.Below(static_cast<std::size_t>(std::min<std::uint64_t>(index, 8)));
}

// Invented words after the text, up to the length given; CopyField cuts the last word.
void PadToLength(Random& random, std::size_t length, Text& text) {
  while (text.Size() < length) {
    if (text.Size() > 0) text.Append(" ");
    AppendInventedWord(random, text);
  }
}

// A seed of its own for the padding, so that the varied texts stay as they are.
constexpr std::uint64_t kPaddingSalt = 0x70616464696E67ULL;

constexpr std::size_t kChunkRecords = 4096;

std::runtime_error WriteFailure(const std::string& path, int error) {
  return std::runtime_error("cannot write sample catalogue " + path + ": " + std::strerror(error));
}

}  // namespace

void MakeRecord(std::uint64_t index, ProductionRecord& record, TextLengths lengths) {
  record = ProductionRecord{};  // every byte zero, so the image depends on the index alone
  Random random(index);
  const std::uint64_t production = ProductionOf(index, random);

  Text name;
  MakeName(production, name);
  Text group;
  MakeGroup(production, group);
  Text disk_id;
  MakeDiskId(random, disk_id);
  Text size;
  MakeSize(random, size);
  Text comment;
  MakeComment(random, comment);

  if (lengths == TextLengths::kFull) {
    Random padding(index ^ kPaddingSalt);
    PadToLength(padding, decltype(record.demo_name)::kCapacity, name);
    PadToLength(padding, decltype(record.group)::kCapacity, group);
    PadToLength(padding, decltype(record.disk_id)::kCapacity, disk_id);
    PadToLength(padding, decltype(record.size)::kCapacity, size);
    PadToLength(padding, decltype(record.comment)::kCapacity, comment);
  }

  CopyField(record.demo_name, name.View());
  CopyField(record.group, group.View());
  CopyField(record.disk_id, disk_id.View());
  CopyField(record.size, size.View());
  CopyField(record.comment, comment.View());
  record.shown = 1;
}

void WriteSampleFile(const std::string& path, std::uint64_t count, TextLengths lengths) {
  std::vector<ProductionRecord> chunk(kChunkRecords);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw WriteFailure(path, errno);

  for (std::uint64_t first = 0; first < count; first += kChunkRecords) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkRecords, count - first));
    for (std::size_t i = 0; i < n; ++i) MakeRecord(first + i, chunk[i], lengths);
    if (std::fwrite(chunk.data(), kRecordSize, n, file) != n) {
      const int error = errno;
      std::fclose(file);
      throw WriteFailure(path, error);
    }
  }
  if (std::fclose(file) != 0) throw WriteFailure(path, errno);
}

}  // namespace discat::sample
