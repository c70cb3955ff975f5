#include "catalogue/FilterRules.h"

namespace discat {

namespace {

// What a found or missing keyword does to the record.
enum class Effect {
  kFoundShows,              // the keyword found: the record is shown
  kFoundWithLanguageShows,  // the keyword and the selected language word found: shown
  kMissingHides,            // the keyword not found: the record is hidden
};

struct CategoryStep {
  Category box;
  std::string_view keyword;
  SearchedField field;
  Effect effect;
};

// The category tests in the order in which they run. "Party stuff" is tried twice, since party
// stuff is often catalogued under a group of that name instead of a real group.
constexpr CategoryStep kCategorySteps[] = {
    {Category::kDemo, "demo", SearchedField::kComment, Effect::kFoundShows},
    {Category::kDigiMusic, "digi music", SearchedField::kComment, Effect::kFoundShows},
    {Category::kLoadedSamples, "loaded samples", SearchedField::kComment, Effect::kFoundShows},
    {Category::kContactNote, "contact note", SearchedField::kComment, Effect::kFoundShows},
    {Category::kPartyStuff, "party stuff", SearchedField::kComment, Effect::kFoundShows},
    {Category::kPartyStuff, "party stuff", SearchedField::kGroup, Effect::kFoundShows},
    {Category::kEffect, "effect", SearchedField::kComment, Effect::kFoundShows},
    {Category::kIntro, "intro", SearchedField::kComment, Effect::kFoundShows},
    {Category::kGraphic, "gfx", SearchedField::kComment, Effect::kFoundShows},
    {Category::kLogo, "logo", SearchedField::kComment, Effect::kFoundShows},
    {Category::kScan, "scan", SearchedField::kComment, Effect::kFoundShows},
    {Category::kPicture, "pic", SearchedField::kComment, Effect::kFoundShows},
    {Category::kMusic, "music", SearchedField::kComment, Effect::kFoundShows},
    {Category::kSample, "sample", SearchedField::kComment, Effect::kFoundShows},
    {Category::kAnimation, "anim", SearchedField::kComment, Effect::kFoundShows},
    {Category::kMagazine, "magazin", SearchedField::kComment, Effect::kFoundWithLanguageShows},
    {Category::kCollection, "coll", SearchedField::kComment, Effect::kMissingHides},
};

// Every box of the category panel is tested by at least one step.
constexpr bool EveryCategoryHasAStep() {
  for (std::size_t category = 0; category < kCategoryCount; ++category) {
    bool found = false;
    for (const CategoryStep& step : kCategorySteps) {
      if (static_cast<std::size_t>(step.box) == category) found = true;
    }
    if (!found) return false;
  }
  return true;
}
static_assert(EveryCategoryHasAStep());

std::string_view FieldOf(const ProductionRecord& record, SearchedField field) {
  return field == SearchedField::kGroup ? record.group.View() : record.comment.View();
}

// A text filter takes part only when its box is ticked and its text is not empty.
std::optional<UpperCaseNeedle> TextFilter(bool ticked, const std::string& text) {
  if (!ticked || text.empty()) return std::nullopt;
  return UpperCaseNeedle(text);
}

}  // namespace

PreparedFilters::PreparedFilters(const FilterSettings& settings)
    : production_ticked_(settings.production_ticked),
      name_text_(TextFilter(settings.name_ticked, settings.name_text)),
      group_text_(TextFilter(settings.group_ticked, settings.group_text)),
      comment_text_(TextFilter(settings.comment_ticked, settings.comment_text)) {
  keyword_tests_.reserve(std::size(kCategorySteps));  // each test carries a table of 2 KB
  for (const CategoryStep& step : kCategorySteps) {
    if (!settings.Ticked(step.box)) continue;
    switch (step.effect) {
      case Effect::kFoundShows:
        keyword_tests_.push_back({step.field, UpperCaseNeedle(step.keyword)});
        break;
      case Effect::kFoundWithLanguageShows:
        magazine_test_.emplace(MagazineTest{UpperCaseNeedle(step.keyword),
                                            UpperCaseNeedle(kLanguageWords.at(settings.language))});
        break;
      case Effect::kMissingHides:
        collection_.emplace(step.keyword);
        break;
    }
  }
}

// The steps run in their order: categories, then the demo name, group and comment texts. A step
// whose outcome can no longer change the result is not searched for.
bool PreparedFilters::Passes(const ProductionRecord& record) const {
  if (production_ticked_ && !PassesCategories(record)) return false;
  if (name_text_ && !name_text_->FoundIn(record.demo_name.View())) return false;
  if (group_text_ && !group_text_->FoundIn(record.group.View())) return false;
  if (comment_text_ && !comment_text_->FoundIn(record.comment.View())) return false;
  return true;
}

// The tests that show a record come before "Collection", which can only hide one: a record
// passes when one of them finds its keyword and "Collection", when ticked, finds its own.
bool PreparedFilters::PassesCategories(const ProductionRecord& record) const {
  if (!FindsAnyTickedKeyword(record)) return false;
  return !collection_ || collection_->FoundIn(record.comment.View());
}

bool PreparedFilters::FindsAnyTickedKeyword(const ProductionRecord& record) const {
  for (const KeywordTest& test : keyword_tests_) {
    if (test.keyword.FoundIn(FieldOf(record, test.field))) return true;
  }
  // A comment without "magazin" is not tried for a language.
  if (magazine_test_) {
    const std::string_view comment = record.comment.View();
    return magazine_test_->magazine.FoundIn(comment) && magazine_test_->language.FoundIn(comment);
  }
  return false;
}

bool PassesFilters(const ProductionRecord& record, const PreparedFilters& filters) {
  return filters.Passes(record);
}

bool PassesFilters(const ProductionRecord& record, const FilterSettings& settings) {
  return PreparedFilters(settings).Passes(record);
}

}  // namespace discat
