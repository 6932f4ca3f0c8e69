#include "doubles/script_console.h"
#include "transcript.h"
#include "vocabulary/custom_words.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <string>

namespace twaddle {
namespace {

std::string numbered(const char *stem, int from, int to, const char *sep) {
  std::string s;
  for (int i = from; i <= to; ++i) {
    s += stem + std::to_string(i) + sep;
  }
  return s;
}

const std::string nine_e = "ééééééééé";      // 18 bytes
const std::string six_kana = "ひらがなです"; // 18 bytes
const std::string emoji = "😀";               // 4 bytes
const std::string bytes_80_to_8d = "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d";

struct entry_case {
  const char *name;
  // Shown by the test runner under the case's own name.
  friend void PrintTo(const entry_case &c, std::ostream *os) { *os << c.name; }
  std::string typed;                   // the lines typed, as a terminal hands them over
  char preload;                        // a style loaded before the entry, or 0 for the empty table
  std::map<int, std::string> expected; // slot -> word, checked slots only
};

std::map<int, std::string> style_slots(char letter, int from, int to) {
  const word_table word = test::style(letter);
  std::map<int, std::string> m;
  for (int i = from; i <= to; ++i) {
    m[i] = std::string(word[static_cast<std::size_t>(i)].text());
  }
  return m;
}

std::map<int, std::string> first_slots(const char *stem, int count) {
  std::map<int, std::string> m;
  for (int i = 0; i < count; ++i) {
    m[i] = stem + std::to_string(i + 1);
  }
  return m;
}

std::map<int, std::string> merged(std::map<int, std::string> a,
                                  const std::map<int, std::string> &b) {
  a.insert(b.begin(), b.end());
  return a;
}

class CustomEntry : public testing::TestWithParam<entry_case> {};

TEST_P(CustomEntry, StoresTheWordsRead) {
  const entry_case &c = GetParam();
  word_table word{};
  if (c.preload != 0) {
    load_style(word, c.preload);
  }
  auto con = script_console::typed("", c.typed);
  ask_custom_words(word, con);
  for (const auto &[slot, text] : c.expected) {
    EXPECT_EQ(word[static_cast<std::size_t>(slot)].text(), text) << "slot " << slot;
  }
}

// A NUL is a word character: stored with what follows it, and counted in the 14 bytes.
TEST(CustomEntry, KeepsANulWithTheRestOfTheWord) {
  word_table word{};
  const std::string typed("ab\0cd\n"
                          "abcdefghijklm\0opq\n",
                          24);
  auto con = script_console::typed("", typed);
  ask_custom_words(word, con);
  EXPECT_EQ(std::string(word[0].content.data(), 6), std::string("ab\0cd\0", 6));
  EXPECT_EQ(std::string(word[1].content.data(), 15), std::string("abcdefghijklm\0\0", 15));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CustomEntry,
    testing::Values(
        entry_case{"OnePerLine", numbered("w", 1, 28, "\n"), 0, first_slots("w", 28)},
        entry_case{"AllOnOneLine", numbered("w", 1, 28, " ") + "\n", 0, first_slots("w", 28)},
        entry_case{"BlankLinesAndTabs",
                   "\n   \t\n\n\tw1\t \n\v\f\r w2" + numbered("\tw", 3, 28, "  \n"), 0,
                   first_slots("w", 28)},
        entry_case{"LongWordIsCutAndItsRestDropped",
                   "abcdefghijklmnopqrstuvwxyz next\n",
                   0,
                   {{0, "abcdefghijklmn"}, {1, "next"}}},
        entry_case{"FourteenBytesStoredWhole", "abcdefghijklmn\n", 0, {{0, "abcdefghijklmn"}}},
        entry_case{
            "NineTwoByteCharactersKeepSeven", nine_e + " x\n", 0, {{0, "ééééééé"}, {1, "x"}}},
        entry_case{"SixThreeByteCharactersKeepFour", six_kana + "\n", 0, {{0, "ひらがな"}}},
        // A 4-byte character at every place the 14-byte cut can fall: kept whole or dropped.
        entry_case{"TenBytesAndAFourByteCharacterFit",
                   "abcdefghij" + emoji + "\n",
                   0,
                   {{0, "abcdefghij" + emoji}}},
        entry_case{"ElevenBytesAndAFourByteCharacter",
                   "abcdefghijk" + emoji + "\n",
                   0,
                   {{0, "abcdefghijk"}}},
        entry_case{"TwelveBytesAndAFourByteCharacter",
                   "abcdefghijkl" + emoji + "\n",
                   0,
                   {{0, "abcdefghijkl"}}},
        entry_case{"ThirteenBytesAndAFourByteCharacter",
                   "abcdefghijklm" + emoji + "\n",
                   0,
                   {{0, "abcdefghijklm"}}},
        entry_case{"FourFourByteCharactersKeepThree",
                   emoji + emoji + emoji + emoji + " x\n",
                   0,
                   {{0, emoji + emoji + emoji}, {1, "x"}}},
        // A lead byte whose character would reach past the 14th byte is cut with it.
        entry_case{"ThirteenBytesAndATwoByteCharacter",
                   "abcdefghijklm" + std::string("é") + "\n",
                   0,
                   {{0, "abcdefghijklm"}}},
        // A character that ends exactly at the 14th byte is kept, and the stray continuation
        // bytes after it are cut off like any bytes.
        entry_case{"TwoByteCharacterEndingAtFourteenThenStrays",
                   "abcdefghijkl" + std::string("é") + "\x80\x80\n",
                   0,
                   {{0, "abcdefghijkl" + std::string("é")}}},
        entry_case{"ThreeByteCharacterEndingAtFourteenThenAStray",
                   "abcdefghijk" + std::string("ひ") + "\x80\n",
                   0,
                   {{0, "abcdefghijk" + std::string("ひ")}}},
        // Not characters split by the cut, so cut at 14 like any bytes.
        entry_case{"TwoByteCharacterThenStrayContinuations",
                   "abcdefghijk\xC3\x80\x80\x80\n",
                   0,
                   {{0, "abcdefghijk\xC3\x80\x80"}}},
        entry_case{"NotALeadByteBeforeContinuations",
                   "abcdefghijk\xF8\x80\x80\x80\n",
                   0,
                   {{0, "abcdefghijk\xF8\x80\x80"}}},
        // Ill-formed sequences are no characters either, as at a key wait: an over-long form,
        // a surrogate and a code point past U+10FFFF are cut at 14 like any bytes.
        entry_case{"OverLongFormAcrossTheCut",
                   "abcdefghijkl\xE0\x80\x80\n",
                   0,
                   {{0, "abcdefghijkl\xE0\x80"}}},
        entry_case{"SurrogateAcrossTheCut",
                   "abcdefghijkl\xED\xA0\x80\n",
                   0,
                   {{0, "abcdefghijkl\xED\xA0"}}},
        entry_case{"PastTheLastCodePointAcrossTheCut",
                   "abcdefghijk\xF4\x90\x80\x80\n",
                   0,
                   {{0, "abcdefghijk\xF4\x90\x80"}}},
        // The same leads with second bytes that fit are characters, and are cut off whole.
        entry_case{"LowestThreeByteCharacterAcrossTheCut",
                   "abcdefghijkl\xE0\xA0\x80\n",
                   0,
                   {{0, "abcdefghijkl"}}},
        entry_case{
            "LastCodePointAcrossTheCut", "abcdefghijk\xF4\x8F\xBF\xBF\n", 0, {{0, "abcdefghijk"}}},
        // C0 and C1 start no character: cut at 14 like any other byte.
        entry_case{"C0AtTheFourteenthByteThenContinuations",
                   "abcdefghijklm\xC0\x80\x80\n",
                   0,
                   {{0, "abcdefghijklm\xC0"}}},
        entry_case{"C1AtTheFourteenthByteThenAContinuation",
                   "abcdefghijklm\xC1\xBF\n",
                   0,
                   {{0, "abcdefghijklm\xC1"}}},
        entry_case{"HighBytesKeptByteForByte", bytes_80_to_8d + "\n", 0, {{0, bytes_80_to_8d}}},
        entry_case{"StrayContinuationBytesCutAtFourteen",
                   std::string(20, '\x80') + "\n",
                   0,
                   {{0, std::string(14, '\x80')}}},
        // A NUL is part of a word; the slot shows the word up to it.
        entry_case{"NulIsPartOfAWord", std::string("ab\0cd ef\n", 9), 0, {{0, "ab"}, {1, "ef"}}},
        entry_case{"ALineOfANulIsAWordShownAsNothing",
                   std::string("\0\nxyz\n", 6),
                   'a',
                   {{0, ""}, {1, "xyz"}, {2, "cop"}}},
        // Eleven words: the fifth verb (slot 11) meets the end of input.
        entry_case{"EndOfInputAtTheFifthVerb", numbered("w", 1, 11, "\n"), 'a',
                   merged(first_slots("w", 11), style_slots('a', 11, 27))},
        entry_case{"EndOfInputBeforeAnyStyle", "only\n", 0,
                   merged({{0, "only"}}, {{1, ""}, {27, ""}})}),
    test::case_name);

TEST(CustomEntry, EndedInputWritesEveryPromptAndChangesNothingLater) {
  word_table word{};
  load_style(word, 'a');
  auto con = script_console::typed("", numbered("w", 1, 11, "\n"));
  ask_custom_words(word, con);
  const word_table after_first = word;
  const std::size_t screen_after_first = con.screen().size();
  ask_custom_words(word, con);
  for (std::size_t i = 0; i < word.size(); ++i) {
    EXPECT_EQ(word[i].text(), after_first[i].text());
  }
  EXPECT_EQ(con.screen().substr(screen_after_first), test::all_prompts());
}

TEST(CustomEntry, ScreenForTwoWordsTypedAtTheFirstPrompt) {
  word_table word{};
  auto con = script_console::typed("", "cat dog\n");
  ask_custom_words(word, con);
  const std::string &noun = test::noun_prompt;
  // The typed line is echoed after the first prompt; the second prompt is answered at once
  // from what is pending, and the third is the first to wait (here, for input that has ended).
  const std::string expected = noun + "cat dog\n" + test::all_prompts().substr(noun.size());
  EXPECT_EQ(con.screen(), expected);
  EXPECT_EQ(word[0].text(), "cat");
  EXPECT_EQ(word[1].text(), "dog");
  EXPECT_EQ(word[2].text(), "");
}

} // namespace
} // namespace twaddle
