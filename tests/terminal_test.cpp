#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <ctime>
#include <sys/wait.h>

namespace twaddle::test {
namespace {

// A run's seed is the clock's: the story must be one of those of the seconds the run spanned.
bool is_story_of_some_second(const std::string &text, const word_table &word, std::time_t from,
                             std::time_t to) {
  for (std::time_t t = from; t <= to; ++t) {
    if (text == story(word, static_cast<std::uint16_t>(t & 0xFFFF))) {
      return true;
    }
  }
  return false;
}

// Waits for the end of a story: the "ly!" of its last sentence, which follows "  So, ".
bool wait_for_story(pty_session &run) {
  return run.wait_for("  So, ") && run.wait_for("ly!");
}

TEST(Terminal, ClearsAndShowsTheBoxBeforeAnyKey) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.read_for(200);
  EXPECT_EQ(run.output(), clear + menu);
  // Key mode: no echo, no line editing, no signal keys, Enter as 13, output as it was.
  const termios keys = run.modes();
  EXPECT_EQ(keys.c_lflag & (ECHO | ICANON | ISIG), 0U);
  EXPECT_EQ(keys.c_iflag & (IXON | ICRNL), 0U);
  EXPECT_EQ(keys.c_oflag, run.initial_modes().c_oflag);
  run.send("n"); // a menu key without an action
  ASSERT_TRUE(wait_for_story(run));
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("N");
  expect_clean_exit(run);
}

TEST(Terminal, StoryFollowsTheBoxAndTheKeyIsNotEchoed) {
  const std::time_t from = std::time(nullptr);
  pty_session run;
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send("c");
  ASSERT_TRUE(wait_for_story(run));
  run.read_for(200); // nothing more until a key
  const std::time_t to = std::time(nullptr);
  const std::string text = run.output().substr(clear.size() + menu.size());
  EXPECT_TRUE(is_story_of_some_second(text, style('c'), from, to)) << text;
  run.send("x");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.unmatched(), "");
}

TEST(Terminal, CtrlCIsAnOrdinaryKeyAtEveryRead) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("\x03"); // at the menu: no action, so the bare templates of the empty table
  ASSERT_TRUE(wait_for_story(run));
  EXPECT_TRUE(run.output().starts_with(clear + menu + ", ,!  A   can ."));
  run.send("\x03"); // the story key
  ASSERT_TRUE(run.wait_for(question));
  run.send("\x03"); // at the question: another turn
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send("\x1c"); // Ctrl-\ too
  ASSERT_TRUE(wait_for_story(run));
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  expect_clean_exit(run);
}

enum class pressed { at_menu, at_question };
enum class waits { at_question, at_story_key, at_word };

struct key_case {
  const char *name;
  // Shown by the test runner under the case's own name.
  friend void PrintTo(const key_case &c, std::ostream *os) { *os << c.name; }
  const char *sequence;
  pressed where;
  waits then; // where the run waits once the key's two codes are taken
};

class FunctionKeys : public testing::TestWithParam<key_case> {};

// A key of two codes is read as two keys: at the menu its scan code ends the story at once; at
// the question its 0 starts a turn and its scan code is the next menu key.
TEST_P(FunctionKeys, AreReadAsTwoKeys) {
  const key_case &c = GetParam();
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  if (c.where == pressed::at_question) {
    run.send("a");
    ASSERT_TRUE(wait_for_story(run));
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
  }
  run.send(c.sequence);
  switch (c.then) {
  case waits::at_question:
    ASSERT_TRUE(wait_for_story(run));
    ASSERT_TRUE(run.wait_for(question)) << "the scan code must end the story";
    break;
  case waits::at_story_key:
    ASSERT_TRUE(run.wait_for(clear + menu));
    ASSERT_TRUE(wait_for_story(run));
    EXPECT_EQ(run.read_for(150), "") << "the story key must still be awaited";
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
    break;
  case waits::at_word:
    ASSERT_TRUE(run.wait_for(clear + menu + noun_prompt));
    EXPECT_EQ(run.read_for(150), "");
    run.send("\x04"); // the end of word input: the other prompts, then the story
    ASSERT_TRUE(run.wait_for(adverb_prompt));
    ASSERT_TRUE(wait_for_story(run));
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
    break;
  }
  run.send("n");
  expect_clean_exit(run);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FunctionKeys,
    testing::Values(key_case{"UpAtMenu", "\x1b[A", pressed::at_menu, waits::at_question},
                    key_case{"F1Ss3AtMenu", "\x1bOP", pressed::at_menu, waits::at_question},
                    key_case{"F5AtMenu", "\x1b[15~", pressed::at_menu, waits::at_question},
                    key_case{"F12AtMenu", "\x1b[24~", pressed::at_menu, waits::at_question},
                    key_case{"DeleteAtMenu", "\x1b[3~", pressed::at_menu, waits::at_question},
                    key_case{"CtrlLeftAtMenu", "\x1b[1;5D", pressed::at_menu, waits::at_question},
                    // Up's scan code 72 is "H", Home's 71 "G": keys without an action.
                    key_case{"UpAtQuestion", "\x1b[A", pressed::at_question, waits::at_story_key},
                    key_case{"HomeAtQuestion", "\x1bOH", pressed::at_question, waits::at_story_key},
                    // F9's scan code 67 is "C", F10's 68 is "D".
                    key_case{"F9AtQuestion", "\x1b[20~", pressed::at_question, waits::at_story_key},
                    key_case{"F10AtQuestion", "\x1b[21~", pressed::at_question, waits::at_word}),
    case_name);

TEST(Terminal, F9AtTheQuestionTellsAStyleCStory) {
  const std::time_t from = std::time(nullptr);
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("a");
  ASSERT_TRUE(wait_for_story(run));
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("\x1b[20~");
  ASSERT_TRUE(run.wait_for(clear + menu));
  ASSERT_TRUE(wait_for_story(run));
  const std::time_t to = std::time(nullptr);
  const std::string out = run.output();
  const std::string second = out.substr(out.rfind(menu) + menu.size());
  bool found = false;
  for (std::time_t t = from; t <= to && !found; ++t) {
    found = second == story(style('c'), static_cast<std::uint16_t>(t & 0xFFFF), 1);
  }
  EXPECT_TRUE(found) << second;
  run.send(" n");
  expect_clean_exit(run);
}

TEST(Terminal, EscapeAloneIsOneKey) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  const auto sent = std::chrono::steady_clock::now();
  run.send("\x1b");
  ASSERT_TRUE(wait_for_story(run));
  // Answered once the short wait for the rest of a key press is over, not a second later.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(500));
  EXPECT_EQ(run.read_for(300), "") << "Escape must not also end the story";
  run.send("\x1b");
  ASSERT_TRUE(run.wait_for(question));
  run.send("\x1b"); // at the question: another turn
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send("b");
  ASSERT_TRUE(wait_for_story(run));
  run.send(" n");
  expect_clean_exit(run);
}

TEST(Terminal, TypedAheadWordsAnswerPromptsAndCtrlDReleasesTheRest) {
  const std::time_t from = std::time(nullptr);
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  EXPECT_EQ(run.output(), clear + menu + noun_prompt);
  run.send("cat dog\r");
  // The terminal echoes the line; the second prompt is answered at once, the third waits.
  ASSERT_TRUE(run.wait_for("cat dog\n" + noun_prompt + noun_prompt));
  EXPECT_EQ(run.read_for(300), "");
  run.send("\x04");
  // The prompts after the first three, each at once.
  const std::string rest = all_prompts().substr(3 * noun_prompt.size());
  ASSERT_TRUE(run.wait_for(rest)) << run.unmatched();
  ASSERT_TRUE(wait_for_story(run));
  const std::time_t to = std::time(nullptr);
  const std::string out = run.output();
  word_table word{};
  word[0].content = {'c', 'a', 't'};
  word[1].content = {'d', 'o', 'g'};
  const std::string told = out.substr(out.rfind(adverb_prompt) + adverb_prompt.size());
  EXPECT_TRUE(is_story_of_some_second(told, word, from, to)) << told;
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  expect_clean_exit(run);
}

// Keys from the terminal, output into a pipe (as with `| tee`): what is asked is on the pipe
// before each wait, though it is far less than the 512 bytes a pipe is otherwise written in.
TEST(Terminal, OutputToAPipeIsOutBeforeEveryWait) {
  session_options options;
  options.stdout_pipe = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for_piped(menu)) << "the menu before the first key";
  run.send("c");
  ASSERT_TRUE(run.wait_for_piped("  So, "));
  ASSERT_TRUE(run.wait_for_piped("ly!")) << "the story before the story key";
  run.send(" ");
  ASSERT_TRUE(run.wait_for_piped(question)) << "the question before the answer";
  run.send("y");
  ASSERT_TRUE(run.wait_for_piped(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for_piped(noun_prompt)) << "the first prompt before a word is typed";
  run.send("cat\r");
  ASSERT_TRUE(run.wait_for_piped(noun_prompt)) << "the second prompt before its word";
  run.send("\x04");
  ASSERT_TRUE(run.wait_for_piped(adverb_prompt));
  ASSERT_TRUE(run.wait_for_piped("ly!"));
  run.send(" ");
  ASSERT_TRUE(run.wait_for_piped(question));
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.output().find("Type a letter"), std::string::npos) << "nothing on the terminal";
}

TEST(Terminal, DumbTerminalGetsNoEscapeSequence) {
  session_options options;
  options.term = "dumb";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  EXPECT_EQ(run.output(), menu);
  run.send("c");
  ASSERT_TRUE(wait_for_story(run));
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("y");
  ASSERT_TRUE(run.wait_for(menu));
  EXPECT_TRUE(run.output().ends_with(question + menu)) << "a new turn without a clearing";
  run.send("a ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
}

// Keys typed before the program has set its first mode are kept: the menu key, and words
// typed straight after d, before the first prompt shows, answer the first prompts.
struct ahead_case {
  const char *name;
  friend void PrintTo(const ahead_case &c, std::ostream *os) { *os << c.name; }
  const char *typed;
  const char *echo;
  std::string then;     // what the program writes after the menu without another key
  const char *more;     // keys sent after that, before the story
  const char *not_told; // text the story must not hold, if any
};

class TypedAhead : public testing::TestWithParam<ahead_case> {};

TEST_P(TypedAhead, IsNeverThrownAway) {
  const ahead_case &c = GetParam();
  session_options options;
  options.typed_ahead = c.typed;
  options.typed_ahead_echo = c.echo;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu + c.then)) << run.unmatched();
  run.send(c.more);
  ASSERT_TRUE(wait_for_story(run));
  if (c.not_told != nullptr) {
    EXPECT_EQ(run.output().find(c.not_told), std::string::npos);
  }
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  expect_clean_exit(run);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedAhead,
    // The story of the empty table would begin ", ,!"; style C's does not.
    testing::Values(ahead_case{"MenuKey", "c", "c", "", "", ", ,!"},
                    // The first two prompts are answered at once; Ctrl-D ends the entry.
                    ahead_case{"WordsRightAfterD", "dcat dog\r", "dcat dog\n",
                               noun_prompt + noun_prompt + noun_prompt, "\x04", nullptr}),
    case_name);

} // namespace
} // namespace twaddle::test
