/*
 * Checks loading a built-in style into a word table. The letters with a style must replace every
 * slot's text with the reference list's, whatever the slot held before, and the other letters
 * tried must leave a loaded table's text as it was.
 */
#include "reference_words.h"
#include "vocabulary/word_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace twaddle {
namespace {

// Every slot against the tests' own copy of the three lists, for each of the six letters.
class LoadStyle : public testing::TestWithParam<char> {};

TEST_P(LoadStyle, OverwritesEverySlot) {
  word_table word{};
  // With old content of all x, a word stored without its terminator would read back with x's after
  // it and fail the comparison.
  for (auto &slot : word) {
    slot.content.fill('x'); // no terminator anywhere
  }
  load_style(word, GetParam());
  const test::word_list &listed = *test::reference_style(GetParam());
  for (std::size_t slot = 0; slot < word.size(); ++slot) {
    EXPECT_EQ(word[slot].text(), listed[slot]) << "slot " << slot;
  }
}

INSTANTIATE_TEST_SUITE_P(AllSixLetters, LoadStyle, testing::Values('a', 'A', 'b', 'B', 'c', 'C'),
                         [](const testing::TestParamInfo<char> &info) {
                           // The letter itself names the case.
                           return std::string(1, info.param);
                         });

TEST(LoadStyle, OtherLettersChangeNothing) {
  word_table word{};
  load_style(word, 'c');
  // Style C is loaded first, so a letter that wrongly cleared or replaced words would show against
  // this copy.
  const word_table before = word;
  for (char letter : {'d', 'D', 'x', '\0', '\x03'}) {
    load_style(word, letter);
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    EXPECT_EQ(word[i].text(), before[i].text());
  }
}

} // namespace
} // namespace twaddle
