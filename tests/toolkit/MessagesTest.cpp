/*
 * Checks that ErrorReportText adds a period only when a message's last character sorts above '.',
 * leaving empty messages and lower or equal endings unchanged.
 */
#include <gtest/gtest.h>

#include "toolkit/Messages.h"

namespace discat::toolkit {
namespace {

TEST(ErrorReportTextTest, APeriodFollowsALastCharacterAbovePeriod) {
  // '/' is the character just above '.', so the slash case tests that edge, while "Done." shows
  // that equal gets no period.
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"File not found", "File not found."},
      {"List index out of bounds (5)", "List index out of bounds (5)"},  // ')' is below '.'
      {"Enter text to find !", "Enter text to find !"},
      {"Done.", "Done."},
      {"I/O error 5", "I/O error 5."},
      {"", ""},
      {"ends in slash/", "ends in slash/."},
  };
  for (const auto& c : cases) EXPECT_EQ(messages::ErrorReportText(c.message), c.shown);
}

}  // namespace
}  // namespace discat::toolkit
