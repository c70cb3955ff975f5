/*
 * Tests the case-ignoring substring search of the catalogue in two forms: the one-shot
 * Contains(field, text) and an UpperCaseNeedle prepared once from the text and then asked
 * FoundIn(field). Every case runs through both forms, so they must agree. A table of Windows-1250
 * cases covers case folding of accented letters, edges of fields and empty inputs. Further tests
 * cover reusing one needle, a needle outliving the caller's buffer, texts on both sides of the
 * 64-byte boundary, and random inputs checked against a plain search in copies upper-cased with
 * cp1250::ToUpper.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "catalogue/TextSearch.h"
#include "codepage/CodePage1250.h"

namespace discat {
namespace {

// Texts are Windows-1250 bytes: 0xB9 ą, 0xA5 Ą, 0xF5 ő, 0xD5 Ő, 0x9A š, 0x8A Š, 0xDF ß.
struct Case {
  // Shown as the test's description; field is the text searched in, text is the one sought, and
  // contained is the answer both search forms must give.
  const char* what;
  std::string_view field;
  std::string_view text;
  bool contained;
};

// Lets gtest print a failing case by its description rather than dumping its raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class ContainsTest : public testing::TestWithParam<Case> {};

TEST_P(ContainsTest, GivesTheExpectedAnswer) {
  const Case& c = GetParam();
  EXPECT_EQ(Contains(c.field, c.text), c.contained);
  // The needle is built from the case's text on each run, so this checks the prepared form against
  // the same expectation as Contains.
  EXPECT_EQ(UpperCaseNeedle(c.text).FoundIn(c.field), c.contained);
}

// Among these, an empty field or an empty text is never found, even when both are empty, and only
// letters the code page's upper-casing pairs up match across case.
INSTANTIATE_TEST_SUITE_P(
    TextSearchTest, ContainsTest,
    testing::Values(
        Case{"same text", "demo", "demo", true},
        Case{"lower-case text in capitals", "SECOND REALITY", "reality", true},
        Case{"capitals in lower-case field", "second reality", "REALITY", true},
        Case{"mixed case on both sides", "SeCoNd", "sEcOnD", true},
        Case{"inside a longer word", "animation", "nima", true},
        Case{"at the start", "music disk", "mus", true},
        Case{"at the end", "music disk", "disk", true}, Case{"one letter", "x", "X", true},
        Case{"different letters", "music disk", "demo", false},
        Case{"split by another byte", "mu sic", "music", false},
        Case{"only partly at the end", "music", "sick", false},
        Case{"trailing blank present", "digi music", "digi ", true},
        Case{"trailing blank missing", "digi", "digi ", false},
        Case{"trailing blank at field end", "demo ", "demo ", true},
        Case{"empty field", "", "a", false}, Case{"empty field, empty text", "", "", false},
        Case{"empty text", "demo", "", false}, Case{"text longer than field", "dem", "demo", false},
        Case{"blank only", "a b", " ", true}, Case{"blank only, no blank", "ab", " ", false},
        Case{"a-ogonek against capital", "W\xB9sy", "W\xA5SY", true},
        Case{"capital A-ogonek against small", "W\xA5SY", "w\xB9sy", true},
        Case{"o-double-acute against capital", "Gy\xF5r", "GY\xD5R", true},
        Case{"capital O-double-acute against small", "GY\xD5R", "gy\xF5r", true},
        Case{"s-caron against capital",
             "\x9A"
             "kola",
             "\x8A"
             "KOLA",
             true},
        Case{"accented letter is not its base letter", "W\xB9sy", "wasy", false},
        Case{"base letter is not an accented one", "wasy", "w\xB9sy", false},
        Case{"sharp s has no capital",
             "Stra\xDF"
             "e",
             "STRASSE", false},
        Case{"sharp s matches itself",
             "STRA\xDF"
             "E",
             "stra\xDF"
             "e",
             true},
        Case{"high bytes are not ASCII letters", "\xC1", "A", false},
        Case{"high bytes inside a field", "x\x80\xFFy", "\x80\xFF", true},
        Case{"text found only after a false start", "ddemo", "demo", true},
        Case{"repeated prefix", "aaab", "aab", true},
        Case{"zero byte is an ordinary byte", std::string_view("a\0b", 3),
             std::string_view("\0B", 2), true}));

TEST(TextSearchTest, OnePreparedNeedleServesManyFields) {
  const UpperCaseNeedle needle("coll");
  EXPECT_TRUE(needle.FoundIn("Demo collection"));
  EXPECT_FALSE(needle.FoundIn("demo"));
  EXPECT_TRUE(needle.FoundIn("COLL"));
  EXPECT_FALSE(needle.FoundIn(""));
}

// A needle keeps its own copy of the text: the caller's buffer may change afterwards.
TEST(TextSearchTest, NeedleDoesNotDependOnTheCallersBuffer) {
  std::string text = "pic";
  const UpperCaseNeedle needle(text);
  text = "xyz";
  EXPECT_TRUE(needle.FoundIn("Pictures"));
  EXPECT_FALSE(needle.FoundIn("xyz"));
}

// Texts of up to 64 bytes are searched one way and longer ones another; both must find a text
// that fills the widest field, and miss it when its last byte differs.
TEST(TextSearchTest, LongTextsAreFoundLikeShortOnes) {
  for (std::size_t length : {1, 2, 63, 64, 65, 78, 80}) {
    std::string text;
    // Example for length 3: the text is "abc" and the field becomes "ABC", wrapped as "bABCc".
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 3);
    std::string field = text;
    for (char& c : field) c = static_cast<char>(c - 'a' + 'A');
    // At lengths 79 and 80 the field is left unwrapped, so the capitals fill it exactly.
    if (length <= 78) field = "b" + field + "c";
    std::string almost = field;
    // The lower-case wrapping letters are not in "ABC", so this replaces the last copied capital:
    // "bABCc" becomes "bABxc", and for unwrapped fields the final byte changes.
    almost[almost.find_last_of("ABC")] = 'x';
    EXPECT_TRUE(Contains(field, text)) << length;
    EXPECT_TRUE(UpperCaseNeedle(text).FoundIn(field)) << length;
    EXPECT_FALSE(Contains(almost, text)) << length;
    EXPECT_FALSE(UpperCaseNeedle(text).FoundIn(almost)) << length;
  }
}

std::string UpperCopy(std::string_view text) {
  std::string copy(text);
  // Folds byte by byte through the code page table, giving the reference form that the search is
  // compared against.
  for (char& c : copy) c = static_cast<char>(cp1250::ToUpper(static_cast<unsigned char>(c)));
  return copy;
}

// Random fields and texts over a few letters in both cases, accented ones included, checked
// against a plain search in upper-cased copies.
TEST(TextSearchTest, AgreesWithSearchingUpperCasedCopies) {
  // Includes a blank, letters with and without an accent in both cases, and sharp s, which stays
  // itself when upper-cased.
  constexpr std::string_view kAlphabet = "aAbB \xB9\xA5\xF5\xD5\xDF";
  std::mt19937 random(1250);
  auto random_text = [&](std::size_t max_length) {
    std::string text(random() % (max_length + 1), ' ');
    for (char& c : text) c = kAlphabet[random() % kAlphabet.size()];
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string field = random_text(12);
    const std::string text = random_text(4);
    // The empty checks are needed because std::string::find reports an empty text as found at
    // position 0, while the search under test reports no match.
    const bool expected = !field.empty() && !text.empty() &&
                          UpperCopy(field).find(UpperCopy(text)) != std::string::npos;
    // ASSERT ends the loop at the first disagreement, printing the field and text that caused it.
    ASSERT_EQ(Contains(field, text), expected) << "field '" << field << "' text '" << text << "'";
    ASSERT_EQ(UpperCaseNeedle(text).FoundIn(field), expected);
  }
}

}  // namespace
}  // namespace discat
