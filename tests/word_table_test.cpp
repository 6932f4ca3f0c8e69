#include "reference_words.h"
#include "vocabulary/word_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace twaddle {
namespace {

struct style_case {
  char letter;
  friend void PrintTo(const style_case &c, std::ostream *os) { *os << c.letter; }
  // Slots 0 (first noun), 6, 13, 20 and 27 (last of each category).
  std::array<const char *, 5> spot;
};

class LoadStyle : public testing::TestWithParam<style_case> {};

TEST_P(LoadStyle, OverwritesEverySlot) {
  word_table word{};
  for (auto &slot : word) {
    slot.content.fill('x'); // no terminator anywhere
  }
  load_style(word, GetParam().letter);
  const std::array<int, 5> slots{0, 6, 13, 20, 27};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(word[static_cast<std::size_t>(slots[i])].text(), GetParam().spot[i]);
  }
  const test::word_list &listed = *test::reference_style(GetParam().letter);
  for (std::size_t slot = 0; slot < word.size(); ++slot) {
    EXPECT_EQ(word[slot].text(), listed[slot]) << "slot " << slot;
  }
  for (const auto &slot : word) {
    const std::string_view w = slot.text();
    EXPECT_GE(w.size(), 3U);
    EXPECT_LE(w.size(), 13U);
    EXPECT_EQ(w.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos) << w;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllSixLetters, LoadStyle,
    testing::Values(
        style_case{'a', {"homey", "rapper", "burn", "stupid", "slow"}},
        style_case{'A', {"homey", "rapper", "burn", "stupid", "slow"}},
        style_case{'b', {"jerk", "slut", "suck", "hairy", "bitch"}},
        style_case{'B', {"jerk", "slut", "suck", "hairy", "bitch"}},
        style_case{'c', {"digit", "configuration", "deregulate", "reverberating", "spontaneous"}},
        style_case{'C', {"digit", "configuration", "deregulate", "reverberating", "spontaneous"}}));

TEST(LoadStyle, RepeatsStayInTheirOwnSlots) {
  word_table word{};
  load_style(word, 'B');
  for (int slot : {15, 21, 22, 23}) {
    EXPECT_EQ(word[static_cast<std::size_t>(slot)].text(), "stupid");
  }
  EXPECT_EQ(word[3].text(), "fart");
  EXPECT_EQ(word[8].text(), "fart");
}

TEST(LoadStyle, OtherLettersChangeNothing) {
  word_table word{};
  load_style(word, 'c');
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
