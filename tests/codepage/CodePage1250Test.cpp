#include <ctype.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstddef>
#include <optional>

#include "codepage/CodePage1250.h"

namespace discat::cp1250 {
namespace {

TEST(CodePage1250Test, EveryByteSurvivesTheRoundTripThroughUnicode) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::optional<unsigned char> back =
        FromUnicode(ToUnicode(static_cast<unsigned char>(byte)));
    ASSERT_TRUE(back.has_value()) << "byte " << byte;
    EXPECT_EQ(*back, byte);
  }
}

struct KnownCharacter {
  unsigned char byte;
  char32_t character;
};

class KnownCharacterTest : public testing::TestWithParam<KnownCharacter> {};

TEST_P(KnownCharacterTest, MapsBothWays) {
  EXPECT_EQ(ToUnicode(GetParam().byte), GetParam().character);
  EXPECT_EQ(FromUnicode(GetParam().character), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(CodePage1250Test, KnownCharacterTest,
                         testing::Values(KnownCharacter{'A', U'A'},          //
                                         KnownCharacter{0x80, U'\u20AC'},    // euro sign
                                         KnownCharacter{0x81, U'\u0081'},    // undefined
                                         KnownCharacter{0x98, U'\u0098'},    // undefined
                                         KnownCharacter{0x8A, U'\u0160'},    // Š
                                         KnownCharacter{0xA5, U'\u0104'},    // Ą
                                         KnownCharacter{0xB9, U'\u0105'},    // ą
                                         KnownCharacter{0xD5, U'\u0150'},    // Ő
                                         KnownCharacter{0xF5, U'\u0151'},    // ő
                                         KnownCharacter{0xFF, U'\u02D9'}));  // dot above

TEST(CodePage1250Test, CharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(FromUnicode(U'\u4E2D'), std::nullopt);      // CJK
  EXPECT_EQ(FromUnicode(U'\u00F1'), std::nullopt);      // ñ
  EXPECT_EQ(FromUnicode(U'\u0178'), std::nullopt);      // Ÿ
  EXPECT_EQ(FromUnicode(U'\uFFFF'), std::nullopt);      // noncharacter
  EXPECT_EQ(FromUnicode(U'\U0001F600'), std::nullopt);  // beyond 16 bits
  EXPECT_EQ(FromUnicode(U'\U00010104'), std::nullopt);  // same low 16 bits as Ą
}

// The system's own converter is a second, independent copy of the code page; it leaves the
// five undefined bytes undefined.
TEST(CodePage1250Test, AgreesWithTheSystemConverterOnEveryDefinedByte) {
  iconv_t converter = iconv_open("WCHAR_T", "CP1250");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP1250";
  int converted = 0;
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    wchar_t out = 0;
    char* in_pointer = &in;
    char* out_pointer = reinterpret_cast<char*>(&out);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left) ==
        static_cast<std::size_t>(-1)) {
      continue;
    }
    ++converted;
    EXPECT_EQ(static_cast<wchar_t>(ToUnicode(static_cast<unsigned char>(byte))), out)
        << "byte " << byte;
  }
  iconv_close(converter);
  EXPECT_EQ(converted, 251);
}

struct UpperCase {
  unsigned char byte;
  unsigned char upper;
};

class UpperCaseTest : public testing::TestWithParam<UpperCase> {};

TEST_P(UpperCaseTest, MapsToItsCapital) {
  EXPECT_EQ(ToUpper(GetParam().byte), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(CodePage1250Test, UpperCaseTest,
                         testing::Values(UpperCase{'a', 'A'}, UpperCase{'z', 'Z'},  //
                                         UpperCase{'A', 'A'}, UpperCase{'1', '1'},  //
                                         UpperCase{'[', '['}, UpperCase{'{', '{'},  //
                                         UpperCase{0x9A, 0x8A},                     // š Š
                                         UpperCase{0x9C, 0x8C},                     // ś Ś
                                         UpperCase{0x9D, 0x8D},                     // ť Ť
                                         UpperCase{0x9E, 0x8E},                     // ž Ž
                                         UpperCase{0x9F, 0x8F},                     // ź Ź
                                         UpperCase{0xB3, 0xA3},                     // ł Ł
                                         UpperCase{0xB9, 0xA5},                     // ą Ą
                                         UpperCase{0xBA, 0xAA},                     // ş Ş
                                         UpperCase{0xBE, 0xBC},                     // ľ Ľ
                                         UpperCase{0xBF, 0xAF},                     // ż Ż
                                         UpperCase{0xE0, 0xC0},                     // ŕ Ŕ
                                         UpperCase{0xF5, 0xD5},                     // ő Ő
                                         UpperCase{0xFE, 0xDE},                     // ţ Ţ
                                         UpperCase{0xF7, 0xF7},                     // ÷
                                         UpperCase{0xDF, 0xDF},                     // ß
                                         UpperCase{0xB5, 0xB5},                     // µ
                                         UpperCase{0xFF, 0xFF},                     // ˙
                                         UpperCase{0x8A, 0x8A},                     // Š
                                         UpperCase{0x81, 0x81}));                   // undefined

TEST(CodePage1250Test, UpperCasingTwiceChangesNothingMore) {
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned char upper = ToUpper(static_cast<unsigned char>(byte));
    EXPECT_EQ(ToUpper(upper), upper) << "byte " << byte;
  }
}

// Upper-casing a byte must agree with upper-casing its Unicode character, whenever the code page
// holds the capital; the C library's UTF-8 locale supplies the Unicode case mapping.
TEST(CodePage1250Test, UpperCaseAgreesWithUnicodeUpperCasing) {
  locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (unicode == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int byte = 0; byte < 256; ++byte) {
    const auto character = static_cast<wint_t>(ToUnicode(static_cast<unsigned char>(byte)));
    const std::optional<unsigned char> capital =
        FromUnicode(static_cast<char32_t>(towupper_l(character, unicode)));
    const unsigned char expected = capital ? *capital : static_cast<unsigned char>(byte);
    EXPECT_EQ(ToUpper(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
  }
  freelocale(unicode);
}

// The C library's own Windows-1250 locale is the reference for the byte upper-casing. Debian
// does not ship it compiled; it is made with
//   localedef -i pl_PL -f CP1250 <directory>/pl_PL.CP1250
// and found through LOCPATH=<directory> (or installed system-wide by localedef as root).
TEST(CodePage1250Test, UpperCaseAgreesWithTheSystemLocale) {
  locale_t system = newlocale(LC_CTYPE_MASK, "pl_PL.CP1250", static_cast<locale_t>(nullptr));
  if (system == static_cast<locale_t>(nullptr)) {
    GTEST_SKIP() << "locale pl_PL.CP1250 is not available; make it with "
                    "`localedef -i pl_PL -f CP1250 DIR/pl_PL.CP1250` and run with LOCPATH=DIR";
  }
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(ToUpper(static_cast<unsigned char>(byte)), toupper_l(byte, system))
        << "byte " << byte;
  }
  freelocale(system);
}

}  // namespace
}  // namespace discat::cp1250
