/*
 * Tests PassesFilters on records built from a name, a group and a comment, through parameterized
 * cases that print by their description. With nothing ticked, everything shows. Category boxes
 * count only when production is ticked, and each ticked box looks for its keyword anywhere in the
 * comment, ignoring case. Party stuff is also looked for in the group. Ticking collection adds a
 * second demand that the comment hold its keyword, and ticking magazine adds a demand for the
 * chosen language's word. Ticked name, group and comment texts must each be found in their own
 * field, ignoring case, including Windows-1250 accented capitals. Every ticked text must match, on
 * top of what the categories ask. The texts are matched as given, so blanks count and an empty
 * ticked text is skipped.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/FilterRules.h"

namespace discat {
namespace {

// Only these three texts vary between cases. MakeRecord fixes the third and fourth texts.
struct Texts {
  std::string demo_name;
  std::string group;
  std::string comment;
};

ProductionRecord MakeRecord(const Texts& texts) {
  // The record is zeroed first, so every byte that CopyLineTexts does not write is 0. shown is
  // then set to 1.
  ProductionRecord record;
  std::memset(&record, 0, sizeof record);
  CopyLineTexts(record, {texts.demo_name, texts.group, "A1", "100", texts.comment});
  record.shown = 1;
  return record;
}

std::array<bool, kCategoryCount> Ticks(std::initializer_list<Category> ticked) {
  // The array is indexed by each category's enum value, and every box not listed stays false from
  // value-initialization.
  std::array<bool, kCategoryCount> ticks{};
  for (const Category category : ticked) ticks[static_cast<std::size_t>(category)] = true;
  return ticks;
}

// "Production" ticked with the given category boxes.
FilterSettings Production(std::initializer_list<Category> ticked, int language = 0) {
  // Designated initializers leave every unnamed setting at its default, so name, group and comment
  // texts stay unticked.
  return {.production_ticked = true, .categories = Ticks(ticked), .language = language};
}

struct Case {
  const char* what;
  Texts record;
  FilterSettings settings;
  bool shown;
};

// Found by gtest through argument-dependent lookup, so failures print the case's description
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class FilterRulesTest : public testing::TestWithParam<Case> {};

TEST_P(FilterRulesTest, ShowsWhatTheSettingsLetThrough) {
  const Case& c = GetParam();
  EXPECT_EQ(PassesFilters(MakeRecord(c.record), c.settings), c.shown);
}

using C = Category;

// Collection never passes a record by itself: ticked alone it hides even "demo collection", and
// "music disk" with music found is still hidden for lacking it. Party stuff matches "Party Stuff"
// in the group with any case. It fails when "party" and "stuff" are split between group and
// comment. Other keywords are not tried on the group.
INSTANTIATE_TEST_SUITE_P(
    Categories, FilterRulesTest,
    testing::Values(
        Case{"nothing ticked shows everything", {"", "", ""}, {}, true},
        Case{"production with no category hides", {"X", "Y", "demo"}, Production({}), false},
        Case{"category boxes count only under production",
             {"X", "Y", "intro"},
             {.categories = Ticks({C::kDemo, C::kCollection})},
             true},
        Case{"demo found", {"X", "Y", "Amiga demo"}, Production({C::kDemo}), true},
        Case{"demo missing", {"X", "Y", "Amiga intro"}, Production({C::kDemo}), false},
        Case{"second ticked box finds its keyword",
             {"X", "Y", "64k intro"},
             Production({C::kDemo, C::kIntro}),
             true},
        Case{"empty comment finds no keyword", {"X", "Y", ""}, Production({C::kDemo}), false},
        Case{"collection alone hides even a collection",
             {"X", "Y", "demo collection"},
             Production({C::kCollection}),
             false},
        Case{"demo and collection both found",
             {"X", "Y", "Demo COLLection"},
             Production({C::kDemo, C::kCollection}),
             true},
        Case{"demo without collection",
             {"X", "Y", "demo"},
             Production({C::kDemo, C::kCollection}),
             false},
        Case{"collection without demo",
             {"X", "Y", "music collection"},
             Production({C::kDemo, C::kCollection}),
             false},
        Case{"collection has the last word over a found keyword",
             {"X", "Y", "music disk"},
             Production({C::kMusic, C::kCollection}),
             false},
        Case{"party stuff in the comment",
             {"X", "", "party stuff"},
             Production({C::kPartyStuff}),
             true},
        Case{"party stuff in the group with an empty comment",
             {"X", "various (Party Stuff)", ""},
             Production({C::kPartyStuff}),
             true},
        Case{"party stuff found in neither",
             {"X", "Party", "stuff"},
             Production({C::kPartyStuff}),
             false},
        Case{"party stuff group still needs collection in the comment",
             {"X", "PARTY STUFF", ""},
             Production({C::kPartyStuff, C::kCollection}),
             false},
        Case{"only party stuff is tried on the group",
             {"X", "demo", ""},
             Production({C::kDemo}),
             false}));

// Language 0 needs "polish", 1 "english", 2 "german" and 3 "hungarian", next to "magazin" in the
// comment. "diskmag(azine)" holds no unbroken "magazin". The language is ignored while magazine is
// unticked. Another ticked box that finds its keyword passes a magazine in a different language.
INSTANTIATE_TEST_SUITE_P(
    Magazine, FilterRulesTest,
    testing::Values(
        Case{"polish by default, found",
             {"X", "Y", "Magazine POLISH"},
             Production({C::kMagazine}),
             true},
        Case{"polish by default, another language",
             {"X", "Y", "magazine english"},
             Production({C::kMagazine}),
             false},
        Case{"language without magazin", {"X", "Y", "polish"}, Production({C::kMagazine}), false},
        Case{"magazin without language", {"X", "Y", "magazin"}, Production({C::kMagazine}), false},
        Case{"english with magazin broken up",
             {"X", "Y", "english diskmag(azine)"},
             Production({C::kMagazine}, 1),
             false},
        Case{"english found", {"X", "Y", "English magazine"}, Production({C::kMagazine}, 1), true},
        Case{"german found", {"X", "Y", "Magazin, German"}, Production({C::kMagazine}, 2), true},
        Case{"hungarian found",
             {"X", "Y", "hungarian magazine"},
             Production({C::kMagazine}, 3),
             true},
        Case{"hungarian chosen, polish written",
             {"X", "Y", "polish magazine"},
             Production({C::kMagazine}, 3),
             false},
        Case{"language ignored while magazine is unticked",
             {"X", "Y", "english demo"},
             Production({C::kDemo}, 0),
             true},
        Case{"another box passes a magazine of another language",
             {"X", "Y", "english magazine, demo"},
             Production({C::kMagazine, C::kDemo}),
             true}));

// Keywords are plain substrings: "pic" is found in "epic" and "coll" in "coll.". The graphic box
// looks for "gfx", so "graphics" fails. "digi music" needs its blank, so "digi-music" fails.
INSTANTIATE_TEST_SUITE_P(
    KeywordsInsideWords, FilterRulesTest,
    testing::Values(
        Case{"pic in picture", {"X", "Y", "picture"}, Production({C::kPicture}), true},
        Case{"pic in epic", {"X", "Y", "epic"}, Production({C::kPicture}), true},
        Case{"anim in animation", {"X", "Y", "ANIMATION"}, Production({C::kAnimation}), true},
        Case{"music in digi music", {"X", "Y", "digi music"}, Production({C::kMusic}), true},
        Case{"sample in loaded samples",
             {"X", "Y", "loaded samples"},
             Production({C::kSample}),
             true},
        Case{"graphic looks for gfx", {"X", "Y", "graphics"}, Production({C::kGraphic}), false},
        Case{"gfx found", {"X", "Y", "GFX pack"}, Production({C::kGraphic}), true},
        Case{"digi music needs its blank",
             {"X", "Y", "digi-music"},
             Production({C::kDigiMusic}),
             false},
        Case{"loaded samples", {"X", "Y", "Loaded Samples"}, Production({C::kLoadedSamples}), true},
        Case{"contact note", {"X", "Y", "contact note"}, Production({C::kContactNote}), true},
        Case{"effect in effects", {"X", "Y", "effects"}, Production({C::kEffect}), true},
        Case{"logo in logos", {"X", "Y", "logos"}, Production({C::kLogo}), true},
        Case{"scan in scanned", {"X", "Y", "scanned"}, Production({C::kScan}), true},
        Case{"intro in capitals", {"X", "Y", "INTRO"}, Production({C::kIntro}), true},
        Case{"collection in coll",
             {"X", "Y", "demo coll."},
             Production({C::kDemo, C::kCollection}),
             true}));

// Texts are Windows-1250 bytes: 0xAF Ż, 0xBF ż, 0xF3 ó, 0xB3 ł, 0xA3 Ł, 0xB9 ą, 0xA5 Ą.
INSTANTIATE_TEST_SUITE_P(
    TextFilters, FilterRulesTest,
    testing::Values(
        Case{"name missing",
             {"Frozen Kalsar", "Y", ""},
             {.name_ticked = true, .name_text = "an"},
             false},
        Case{"name found inside",
             {"Velvet Moran", "Y", ""},
             {.name_ticked = true, .name_text = "an"},
             true},
        Case{"name text in the group only",
             {"X", "an", ""},
             {.name_ticked = true, .name_text = "an"},
             false},
        Case{"group text",
             {"X", "Banal Crew", ""},
             {.group_ticked = true, .group_text = "AN"},
             true},
        Case{"comment text",
             {"X", "Y", "1st at Party"},
             {.comment_ticked = true, .comment_text = "PARTY"},
             true},
        Case{"accented capitals against small letters",
             {"\xAF\xF3\xB3w", "Y", ""},
             {.name_ticked = true, .name_text = "\xBF\xF3\xB3W"},
             true},
        Case{"accented letter is not its base letter",
             {"\xA3\xB9ka", "Y", ""},
             {.name_ticked = true, .name_text = "LAKA"},
             false},
        Case{"accented group text",
             {"X", "\xA3\xB9ka", ""},
             {.group_ticked = true, .group_text = "\xA3\xA5KA"},
             true},
        Case{"a blank is a character",
             {"X", "a b", ""},
             {.group_ticked = true, .group_text = " "},
             true},
        Case{"a blank missing", {"X", "ab", ""}, {.group_ticked = true, .group_text = " "}, false},
        Case{"trailing blank kept",
             {"digi", "Y", ""},
             {.name_ticked = true, .name_text = "digi "},
             false},
        Case{"empty text is skipped",
             {"", "", ""},
             {.name_ticked = true, .group_ticked = true, .comment_ticked = true},
             true},
        Case{"unticked text is ignored",
             {"X", "Y", "Z"},
             {.name_text = "q", .comment_text = "q"},
             true},
        Case{"empty field fails a ticked text",
             {"X", "", "demo"},
             {.group_ticked = true, .group_text = "a"},
             false},
        Case{"empty comment fails a ticked text",
             {"X", "Y", ""},
             {.comment_ticked = true, .comment_text = "a"},
             false},
        Case{"comment text longer than any comment",
             {"X", "Y", std::string(80, 'a')},
             {.comment_ticked = true, .comment_text = std::string(81, 'a')},
             false},
        Case{"comment text as long as the comment",
             {"X", "Y", std::string(80, 'a')},
             {.comment_ticked = true, .comment_text = std::string(80, 'A')},
             true},
        Case{"every ticked text must be found",
             {"Neon Kalsar", "Lunar Labs", "demo"},
             {.name_ticked = true, .name_text = "neon", .group_ticked = true, .group_text = "crew"},
             false},
        Case{"text has the last word over the categories",
             {"Y", "Y", "demo"},
             {.name_ticked = true,
              .name_text = "X",
              .production_ticked = true,
              .categories = Ticks({C::kDemo})},
             false},
        Case{"categories and texts both passed",
             {"Neon", "Y", "demo"},
             {.name_ticked = true,
              .name_text = "NEON",
              .production_ticked = true,
              .categories = Ticks({C::kDemo})},
             true}));

// One preparation serves a whole catalogue: nothing found in one record carries to the next.
TEST(PreparedFiltersTest, OnePreparationJudgesEachRecordOnItsOwn) {
  // One preparation with group text "crew", language 1 (english) and four boxes, judged against
  // seven records in turn.
  const PreparedFilters filters(
      {.group_ticked = true,
       .group_text = "crew",
       .production_ticked = true,
       .categories = Ticks({C::kDemo, C::kPartyStuff, C::kMagazine, C::kCollection}),
       .language = 1});
  // Traced: A has "Crew", demo and coll, so it shows. B lacks coll and hides, even though A just
  // passed. C's group lacks "crew". D passes on party stuff in the group, which also holds "crew",
  // plus coll. E is an english magazine with coll. F's polish magazine fails language 1 and has no
  // other keyword. G holds "Demo" and "Collection".
  const std::vector<std::pair<Texts, bool>> records = {
      {{"A", "Crew", "demo coll"}, true},
      {{"B", "Crew", "demo"}, false},
      {{"C", "Team", "demo coll"}, false},
      {{"D", "party stuff crew", "coll"}, true},
      {{"E", "Crew", "coll english magazine"}, true},
      {{"F", "Crew", "coll polish magazine"}, false},
      {{"G", "Crew", "Demo Collection"}, true},
  };
  for (const auto& [texts, shown] : records) {
    EXPECT_EQ(PassesFilters(MakeRecord(texts), filters), shown) << texts.demo_name;
  }
}

}  // namespace
}  // namespace discat
