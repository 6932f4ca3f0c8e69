#include "doubles/script_console.h"
#include "key_names.h"
#include "main_loop/main_loop.h"
#include "story/random.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace twaddle {
namespace {

using test::clear;
using test::keys;
using test::menu;
using test::question;
using namespace std::string_literals;

TEST(MainLoop, StyleCThenNWithSeedOneByteForByte) {
  srand(1);
  auto con = script_console::piped("c n");
  run(con);
  EXPECT_EQ(con.screen(), menu + test::worked_example + question);
}

enum class ends { at_menu_key, at_story_key, at_question, by_answer };

struct loop_case {
  const char *name;
  // Shown by the test runner under the case's own name.
  friend void PrintTo(const loop_case &c, std::ostream *os) { *os << c.name; }
  std::string input;  // keys from a pipe
  std::string tables; // the table each turn's story is told from: a style letter, or '-'
                      // for the table the previous turn left
  ends end;
};

class Loop : public testing::TestWithParam<loop_case> {};

// The whole output of a run into a pipe, built turn by turn from the tables the stories must
// use: a pipe is never cleared, and each menu after the first starts on the line below the
// question.
std::string expected_screen(const loop_case &c, std::uint16_t seed) {
  std::string screen;
  word_table word{};
  for (std::size_t turn = 0; turn < c.tables.size(); ++turn) {
    const bool last = turn + 1 == c.tables.size();
    screen += turn == 0 ? menu : "\n" + menu;
    if (last && c.end == ends::at_menu_key) {
      break;
    }
    if (c.tables[turn] != '-') {
      word = test::style(c.tables[turn]);
    }
    screen += test::story(word, seed, static_cast<int>(turn));
    if (last && c.end == ends::at_story_key) {
      break;
    }
    screen += question;
  }
  return screen;
}

TEST_P(Loop, WritesExactlyTheTurnsItPlays) {
  const loop_case &c = GetParam();
  srand(1234);
  auto con = script_console::piped(c.input);
  run(con);
  EXPECT_EQ(con.screen(), expected_screen(c, 1234));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Loop,
    testing::Values(
        loop_case{"LowerN", "a n", "a", ends::by_answer},
        loop_case{"UpperN", "b\rN", "b", ends::by_answer},
        loop_case{"SeveralTurnsEachCase", keys("a yB Yc<esc>YC<enter>n"), "aBcC", ends::by_answer},
        loop_case{"KeyWithoutActionFirstTellsTheBareTemplates", "x n", "-", ends::by_answer},
        loop_case{"KeysWithoutActionReuseTheWords", keys("c y1 y<enter> y<c-c> n"), "c---",
                  ends::by_answer},
        loop_case{"CtrlCAtTheQuestionStartsATurn", keys("a <c-c>b n"), "ab", ends::by_answer},
        loop_case{"OtherAnswersGoOn", keys("a ya Ya <enter>a <esc>a  a <c-space>a n"), "aaaaaaa",
                  ends::by_answer},
        // A two-code key at the question: 0 starts a turn, its scan code is the menu key. From
        // a pipe, the PC's two codes for Up are these two bytes.
        loop_case{"TwoCodeKeyAtTheQuestion", "a \0H n"s, "a-", ends::by_answer},
        loop_case{"NothingAtAll", "", "-", ends::at_menu_key},
        loop_case{"EndAtTheStoryKey", "c", "c", ends::at_story_key},
        loop_case{"EndAtTheQuestion", "c ", "c", ends::at_question},
        loop_case{"EndAtTheSecondMenu", "c y", "cc", ends::at_menu_key}),
    test::case_name);

TEST(MainLoop, PipedCustomEntryThenTheDelimiterEndsTheStory) {
  std::string input = "d";
  for (int i = 1; i <= 28; ++i) {
    input += " w" + std::to_string(i);
  }
  input += " n"; // the blank after w28 is the story key, n the answer
  srand(99);
  auto con = script_console::piped(input);
  word_table word{};
  EXPECT_FALSE(play_turn(con, word));
  for (int i = 0; i < 28; ++i) {
    EXPECT_EQ(word[static_cast<std::size_t>(i)].text(), "w" + std::to_string(i + 1));
  }
  const std::string &screen = con.screen();
  ASSERT_GE(screen.size(), question.size());
  EXPECT_EQ(screen.substr(screen.size() - question.size()), question);
  EXPECT_NE(screen.find(test::adverb_prompt + test::story(word, 99)), std::string::npos);
}

// On a terminal the keys never see words typed ahead: two words beyond the 28th answer the
// first prompts of the next custom entry, two turns later.
TEST(MainLoop, SurplusWordsWaitForTheNextCustomEntry) {
  std::string first_line;
  for (int i = 1; i <= 30; ++i) {
    first_line += "w" + std::to_string(i) + " ";
  }
  std::string second_line;
  for (int i = 3; i <= 28; ++i) {
    second_line += "v" + std::to_string(i) + " ";
  }
  srand(7);
  auto con = script_console::typed("d ya yd n", first_line + "\n" + second_line + "\n");
  word_table word{};
  EXPECT_TRUE(play_turn(con, word));
  EXPECT_EQ(word[27].text(), "w28");
  EXPECT_TRUE(play_turn(con, word));
  EXPECT_EQ(word[0].text(), "homey");
  const std::size_t third_turn = con.screen().size();
  EXPECT_FALSE(play_turn(con, word));
  EXPECT_EQ(word[0].text(), "w29");
  EXPECT_EQ(word[1].text(), "w30");
  EXPECT_EQ(word[2].text(), "v3");
  EXPECT_EQ(word[27].text(), "v28");
  // w29 and w30 answer without waiting, so nothing is echoed until the third prompt.
  const std::string &noun = test::noun_prompt;
  EXPECT_EQ(con.screen().substr(third_turn, clear.size() + menu.size() + 3 * noun.size() +
                                                second_line.size() + 1),
            clear + menu + noun + noun + noun + second_line + "\n");
}

} // namespace
} // namespace twaddle
