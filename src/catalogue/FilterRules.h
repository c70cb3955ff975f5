// The rules of the filter bar: which records its settings let through. A record's categories are
// keywords written into its comment, so a category test is a search for a fixed keyword.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ProductionRecord.h"
#include "catalogue/TextSearch.h"

namespace discat {

// The boxes of the category panel. kCount is no box: it counts them.
enum class Category {
  kDemo,
  kIntro,
  kGraphic,
  kLogo,
  kPicture,
  kScan,
  kMusic,
  kSample,
  kDigiMusic,
  kAnimation,
  kEffect,
  kLoadedSamples,
  kContactNote,
  kPartyStuff,
  kMagazine,
  kCollection,
  kCount,
};
inline constexpr std::size_t kCategoryCount = static_cast<std::size_t>(Category::kCount);

// The languages of a magazine, in the order of the items of the language choice.
inline constexpr std::array<std::string_view, 4> kLanguageWords = {"polish", "english", "german",
                                                                   "hungarian"};

// What the user set in the filter bar: the ticks, the three texts and the selected language item
// (0 to 3), as read from its controls when "OK" is pressed.
struct FilterSettings {
  bool name_ticked = false;
  std::string name_text{};
  bool group_ticked = false;
  std::string group_text{};
  bool comment_ticked = false;
  std::string comment_text{};
  bool production_ticked = false;
  std::array<bool, kCategoryCount> categories{};
  int language = 0;

  bool Ticked(Category category) const { return categories[static_cast<std::size_t>(category)]; }
  void Tick(Category category, bool ticked = true) {
    categories[static_cast<std::size_t>(category)] = ticked;
  }
};

// The record field that a category keyword is looked for in.
enum class SearchedField { kGroup, kComment };

// The settings with every text and keyword they use upper-cased once, so that testing a million
// records prepares nothing per record.
class PreparedFilters {
 public:
  explicit PreparedFilters(const FilterSettings& settings);

  bool Passes(const ProductionRecord& record) const;

 private:
  struct KeywordTest {
    SearchedField field;
    UpperCaseNeedle keyword;
  };
  struct MagazineTest {
    UpperCaseNeedle magazine;
    UpperCaseNeedle language;
  };

  bool PassesCategories(const ProductionRecord& record) const;
  bool FindsAnyTickedKeyword(const ProductionRecord& record) const;

  bool production_ticked_;
  // The ticked rows of the category table that can only let a record through, in table order.
  std::vector<KeywordTest> keyword_tests_;
  std::optional<MagazineTest> magazine_test_;
  // Set when "Collection" is ticked: a comment without it hides the record.
  std::optional<UpperCaseNeedle> collection_;
  // The text filters that are ticked and have a text.
  std::optional<UpperCaseNeedle> name_text_;
  std::optional<UpperCaseNeedle> group_text_;
  std::optional<UpperCaseNeedle> comment_text_;
};

// Whether the filter bar's "OK" with these settings shows the record.
bool PassesFilters(const ProductionRecord& record, const PreparedFilters& filters);
// The same for one record; prepares the settings on each call.
bool PassesFilters(const ProductionRecord& record, const FilterSettings& settings);

}  // namespace discat
