// The columns a character takes, as Unicode's East Asian Width (UAX #11) and general
// categories give them: Wide and Fullwidth are two, combining marks (Mn, Me) none, the rest
// one, the unassigned code points of the ideographs' blocks and planes Wide by default.
#include "console/column_table.h"

#include <gtest/gtest.h>

namespace twaddle {
namespace {

TEST(ColumnTable, EachCharacterTakesWhatUnicodeGivesIt) {
  const struct {
    char32_t c;
    int columns;
    const char *what;
  } rows[] = {
      {U'a', 1, "ASCII"},
      {U'\u00E9', 1, "é, Latin-1"},
      {U'\u02FF', 1, "the last character before the combining marks"},
      {U'\u0300', 0, "combining grave accent, Mn"},
      {U'\u036F', 0, "the last of the combining diacritical marks"},
      {U'\u0370', 1, "Greek, after them"},
      {U'\u0488', 0, "combining Cyrillic hundred thousands sign, Me"},
      {U'\u20DD', 0, "combining enclosing circle, Me"},
      {U'\u1100', 2, "Hangul choseong kiyeok, W"},
      {U'\u1160', 1, "Hangul jungseong filler, N"},
      {U'\u231A', 2, "watch, an emoji of W"},
      {U'\u3000', 2, "ideographic space, F"},
      {U'\u4E00', 2, "the first CJK unified ideograph"},
      {U'\u9FFF', 2, "the block's last code point"},
      {U'\uAC00', 2, "Hangul syllable ga"},
      {U'\uFE0F', 0, "variation selector 16, Mn"},
      {U'\uFF01', 2, "fullwidth exclamation mark, F"},
      {U'\uFF61', 1, "halfwidth ideographic full stop, H"},
      {U'\uFFFD', 1, "the replacement character, A"},
      {U'\U0001F1E6', 1, "regional indicator A, N"},
      {U'\U0001F600', 2, "grinning face, W"},
      {U'\U0002FFFD', 2, "unassigned in plane 2, W by default"},
      {U'\U0003FFFD', 2, "unassigned in plane 3, W by default"},
      {U'\U000E0100', 0, "variation selector 17, Mn"},
      {U'\U0010FFFF', 1, "the last code point"},
  };
  for (const auto &row : rows) {
    EXPECT_EQ(columns_of(row.c), row.columns) << row.what;
  }
}

} // namespace
} // namespace twaddle
