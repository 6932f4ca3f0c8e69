// Text broken at blanks to a screen's width, whatever pieces it is written in.
#include "console/line_wrap.h"
#include "doubles/script_console.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace twaddle {
namespace {

struct wrap_case {
  const char *name;
  friend void PrintTo(const wrap_case &c, std::ostream *os) { *os << c.name; }
  std::size_t columns;
  std::vector<std::string> pieces; // written one at a time
  std::string shown;
};

class LineWrap : public testing::TestWithParam<wrap_case> {};

TEST_P(LineWrap, BreaksAtBlanksWithinTheWidth) {
  const wrap_case &c = GetParam();
  auto inner = script_console::piped("");
  line_wrap wrapped(inner, c.columns);
  for (const std::string &piece : c.pieces) {
    wrapped.write(piece);
  }
  wrapped.finish();
  EXPECT_EQ(inner.screen(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineWrap,
    testing::Values(
        wrap_case{"FitsOnOneLine", 20, {"a bb ccc"}, "a bb ccc"},
        wrap_case{"ExactlyTheWidth", 8, {"a bb ccc"}, "a bb ccc"},
        wrap_case{"OneColumnOver", 7, {"a bb ccc"}, "a bb\nccc"},
        // The blanks of a break are dropped, however many there are.
        wrap_case{"BreakAtTwoBlanks", 6, {"aaa!  bbb."}, "aaa!\nbbb."},
        wrap_case{"BlanksInsideALineKept", 20, {"aaa!  bbb."}, "aaa!  bbb."},
        // Pieces cut anywhere, even inside a run or between blanks, make the same lines.
        wrap_case{"PiecesCutAnywhere", 7, {"a b", "b c", "c", "c ", " d"}, "a bb\nccc  d"},
        // A run longer than a line has a line of its own.
        wrap_case{"RunLongerThanALine", 4, {"ab abcdefg c"}, "ab\nabcdefg\nc"},
        // A character takes the columns a terminal gives it, whatever its bytes: é one, 漢
        // and 😀 two (East Asian Wide), a combining accent none.
        wrap_case{"Utf8CharactersAreOneColumnEach", 7, {"éé ééé ü"}, "éé ééé\nü"},
        wrap_case{"WideCharactersAreTwoColumns", 7, {"漢字 漢 😀 a"}, "漢字 漢\n😀 a"},
        wrap_case{"FullwidthLettersAreTwoColumns", 5, {"ｗｗ ｗ"}, "ｗｗ\nｗ"},
        wrap_case{"CombiningMarksAreNone",
                  5,
                  {"e\u0301e\u0301e\u0301 e\u0301"},
                  "e\u0301e\u0301e\u0301 e\u0301"},
        wrap_case{"WideCharacterCutBetweenPieces", 3, {"\xE6", "\xBC", "\xA2 a"}, "漢\na"},
        // Bytes that make no character are a column each, as a terminal shows each.
        wrap_case{"BytesThatAreNoCharacter", 3, {"\xE6\xBC a \x80"}, "\xE6\xBC a\n\x80"},
        // A line break of the text starts the count again; blanks before it are dropped.
        wrap_case{"LineBreakStartsAgain", 5, {"abc \nde fg hi"}, "abc\nde fg\nhi"},
        wrap_case{"TrailingBlanksDropped", 10, {"ab  "}, "ab"},
        wrap_case{"LeadingBlanksKept", 10, {"  ab"}, "  ab"}),
    test::case_name);

} // namespace
} // namespace twaddle
