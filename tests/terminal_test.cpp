// Whole runs of the real program on a pseudo-terminal: the screen a user sees at each wait,
// keys, typed words, output to a pipe, and a story alone.
#include "key_names.h"
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <sys/wait.h>

namespace twaddle::test {
namespace {

// The last story on the screen: from the end of the last menu or custom entry to the last
// question.
std::string last_story(const std::string &screen) {
  const std::size_t end = screen.rfind(question);
  const std::size_t after_menu = screen.rfind(menu, end) + menu.size();
  const std::size_t prompt = screen.rfind(adverb_prompt, end);
  const std::size_t begin = prompt != std::string::npos && prompt > after_menu
                                ? prompt + adverb_prompt.size()
                                : after_menu;
  return screen.substr(begin, end - begin);
}

// The table of words "cat" and "dog" typed for the first two nouns, all else empty.
word_table cat_and_dog() {
  word_table word{};
  word[0].content = {'c', 'a', 't'};
  word[1].content = {'d', 'o', 'g'};
  return word;
}

TEST(Terminal, ClearsAndShowsTheBoxBeforeAnyKey) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  EXPECT_EQ(run.output(), clear + menu);
  // Key mode is in force before the menu is written: no echo, no line editing, no signal
  // keys, Enter as 13, output as it was.
  const termios keys = run.modes();
  EXPECT_EQ(keys.c_lflag & (ECHO | ICANON | ISIG), 0U);
  EXPECT_EQ(keys.c_iflag & (IXON | ICRNL), 0U);
  EXPECT_EQ(keys.c_oflag, run.initial_modes().c_oflag);
  run.send("n"); // a menu key without an action: the story of the empty table
  ASSERT_TRUE(run.wait_for_story());
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("N");
  expect_clean_exit(run);
  // Nothing else and no echo; the line the question is on ends with the run, for the shell.
  EXPECT_EQ(run.output(), clear + menu + bare_story + question + "\n");
}

// The one test of a run seeded from the clock; the others name their seed.
TEST(Terminal, StoryFollowsTheBoxAndTheKeyIsNotEchoed) {
  const std::time_t from = std::time(nullptr);
  pty_session run;
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  run.send("x");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  expect_clean_exit(run);
  const std::time_t to = std::time(nullptr);
  const std::string out = run.output();
  ASSERT_TRUE(out.starts_with(clear + menu) && out.ends_with(question + "\n")) << out;
  const std::string told = out.substr(
      clear.size() + menu.size(), out.size() - clear.size() - menu.size() - question.size() - 1);
  EXPECT_TRUE(told_at_some_second(told, style('c'), from, to)) << told;
}

TEST(Terminal, CtrlCIsAnOrdinaryKeyAtEveryRead) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send(keys("<c-c>")); // at the menu: no action, so the bare templates of the empty table
  ASSERT_TRUE(run.wait_for(bare_story));
  run.send(keys("<c-c>")); // the story key
  ASSERT_TRUE(run.wait_for(question));
  run.send(keys("<c-c>")); // at the question: another turn
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send(keys("<c-\\>")); // Ctrl-\ too
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// A key of two codes is read as two keys: pressed at the menu its 0 has no action and its scan
// code ends the story at once; pressed at the question its 0 starts a turn and its scan code
// is the next menu key. Each row: the keys before it, the key, what the screen then shows
// before any other key, the keys that end the run, how many turns it plays, and the table the
// last story is told from ('-' for the empty one).
struct key_case {
  const char *name;
  friend void PrintTo(const key_case &c, std::ostream *os) { *os << c.name; }
  const char *before;
  const char *sequence;
  std::vector<std::string> shown;
  const char *finish;
  std::size_t turns;
  char told_from;
};

class FunctionKeys : public testing::TestWithParam<key_case> {};

TEST_P(FunctionKeys, AreReadAsTwoKeys) {
  const key_case &c = GetParam();
  session_options options;
  options.arguments = {"--seed=2024"};
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send(keys(c.before) + keys(c.sequence));
  for (const std::string &s : c.shown) {
    ASSERT_TRUE(run.wait_for(s));
  }
  run.send(keys(c.finish));
  expect_clean_exit(run);
  const std::string out = run.output();
  EXPECT_EQ(count(out, menu), c.turns);
  EXPECT_EQ(count(out, question), c.turns);
  const word_table table = c.told_from == '-' ? word_table{} : style(c.told_from);
  EXPECT_EQ(last_story(out), story(table, 2024, static_cast<int>(c.turns) - 1));
}

// At the menu: the story, then the question without another key.
key_case at_menu(const char *name, const char *sequence) {
  return {name, "", sequence, {question}, "n", 1, '-'};
}

// At the question, with a scan code that is no menu key: another story from style A's words,
// whose key is still awaited.
key_case at_question(const char *name, const char *sequence) {
  return {name, "a ", sequence, {question, clear + menu, "  So, ", "ly!"}, " n", 2, 'a'};
}

INSTANTIATE_TEST_SUITE_P(
    Table, FunctionKeys,
    testing::Values(
        at_menu("UpAtMenu", "<up>"), at_menu("F1Ss3AtMenu", "<f1>"), at_menu("F5AtMenu", "<f5>"),
        at_menu("F12AtMenu", "<f12>"), at_menu("DeleteAtMenu", "<del>"),
        at_menu("CtrlLeftAtMenu", "<c-left>"),
        // Up's scan code 72 is "H", Home's 71 "G": keys without an action.
        at_question("UpAtQuestion", "<up>"), at_question("HomeAtQuestion", "<ss3-home>"),
        // F9's scan code 67 is "C": style C's story.
        key_case{
            "F9AtQuestion", "a ", "<f9>", {question, clear + menu, "  So, ", "ly!"}, " n", 2, 'c'},
        // F10's 68 is "D": the custom entry, which Ctrl-D ends at once.
        key_case{"F10AtQuestion",
                 "a ",
                 "<f10>",
                 {question, clear + menu + noun_prompt},
                 "<c-d> n",
                 2,
                 'a'},
        // Escape alone is one key: a story, whose key is still awaited.
        key_case{"EscapeAloneAtMenu", "", "<esc>", {"  So, ", "ly!"}, " n", 1, '-'}),
    case_name);

TEST(Terminal, TypedAheadWordsAnswerPromptsAndCtrlDReleasesTheRest) {
  session_options options;
  options.arguments = {"--seed=77"};
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  EXPECT_EQ(run.output(), clear + menu + noun_prompt);
  run.send("cat dog\r");
  // The terminal echoes the line; the second prompt is answered at once, the third waits.
  ASSERT_TRUE(run.wait_for("cat dog\n" + noun_prompt + noun_prompt));
  run.send(keys("<c-d>"));
  // The prompts after the first three, each at once.
  const std::string rest = all_prompts().substr(3 * noun_prompt.size());
  ASSERT_TRUE(run.wait_for(rest));
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
  EXPECT_EQ(last_story(run.output()), story(cat_and_dog(), 77));
}

// Keys from the terminal, output into a pipe (as with `| tee`): what is asked is on the pipe
// before each wait, though it is far less than the 512 bytes a pipe is otherwise written in.
TEST(Terminal, OutputToAPipeIsOutBeforeEveryWait) {
  session_options options;
  options.out = output_to::pipe;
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
  run.send(keys("<c-d>"));
  ASSERT_TRUE(run.wait_for_piped(adverb_prompt));
  ASSERT_TRUE(run.wait_for_piped("ly!"));
  run.send(" ");
  ASSERT_TRUE(run.wait_for_piped(question));
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.output().find("Type a letter"), std::string::npos) << "nothing on the terminal";
}

// On a terminal the run ends the line the question is on, as fortune ends its text and less
// gives the cursor back at the start of a line: a shell's prompt is never glued to the
// question. A dumb terminal too. Into a pipe the bytes stay exactly the program's.
TEST(Terminal, TheLineOfTheQuestionEndsWithTheRun) {
  for (const char *term : {"xterm", "dumb"}) {
    session_options options;
    options.term = term;
    pty_session run(options);
    ASSERT_TRUE(run.wait_for(menu));
    run.send("c");
    ASSERT_TRUE(run.wait_for_story());
    finish_run(run);
    EXPECT_TRUE(run.output().ends_with("ly!" + question + "\n")) << term;
  }
  session_options options;
  options.out = output_to::pipe;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for_piped(menu));
  run.send("c n");
  expect_clean_exit(run);
  ASSERT_TRUE(run.wait_for_piped("ly!" + question));
  EXPECT_TRUE(run.piped_output().ends_with("ly!" + question + "\n"))
      << "keys from the terminal: the transcript in the pipe ends its line too";
  EXPECT_EQ(run.output(), "") << "and nothing goes to the terminal";
}

TEST(Terminal, DumbTerminalGetsNoEscapeSequence) {
  session_options options;
  options.term = "dumb";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  EXPECT_EQ(run.output(), menu);
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("y");
  ASSERT_TRUE(run.wait_for(menu));
  EXPECT_TRUE(run.output().ends_with(question + "\n" + menu))
      << "a new turn without a clearing, on a line of its own";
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
  typed_ahead typed;
  std::string then;     // what the program writes after the menu without another key
  const char *more;     // keys sent after that, before the story
  word_table told_from; // the table the story is told from
};

class TypedAhead : public testing::TestWithParam<ahead_case> {};

TEST_P(TypedAhead, IsNeverThrownAway) {
  const ahead_case &c = GetParam();
  session_options options;
  options.ahead = c.typed;
  options.arguments = {"--seed=5"};
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu + c.then));
  run.send(c.more);
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
  EXPECT_EQ(last_story(run.output()), story(c.told_from, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedAhead,
    testing::Values(ahead_case{"MenuKey", {"c", "c"}, "", "", style('c')},
                    // The first two prompts are answered at once; Ctrl-D ends the entry.
                    ahead_case{"WordsRightAfterD",
                               {"dcat dog\r", "dcat dog\n"},
                               noun_prompt + noun_prompt + noun_prompt,
                               "\x04",
                               cat_and_dog()}),
    case_name);

// The text broken greedily at blanks, as a model apart from the program: a line takes the next
// run of text, with the blanks before it, while it fits in `columns`; a break drops the
// blanks. The text is ASCII, one column a byte.
std::string broken_at_blanks(const std::string &text, std::size_t columns) {
  std::string out, line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t word = text.find_first_not_of(' ', at);
    if (word == std::string::npos) {
      break;
    }
    const std::size_t end = std::min(text.find(' ', word), text.size());
    const std::string blanks = text.substr(at, word - at), run = text.substr(word, end - word);
    if (!line.empty() && line.size() + blanks.size() + run.size() > columns) {
      out += line + "\n";
      line = run;
    } else {
      line += blanks + run;
    }
    at = end;
  }
  return out + line;
}

// A story alone on a terminal: the story broken at blanks to the terminal's width (80 where
// it reports none), or to the width asked for (0 for one line), and a line break, with no
// clearing, no box and no escape sequence of any kind, and the terminal's modes never touched.
TEST(Terminal, StoryAloneIsBrokenToTheWidthAndWritesNoEscapes) {
  struct {
    unsigned short columns;
    const char *asked; // --width and its value, if given
    std::size_t broken_to;
  } const rows[] = {{80, nullptr, 80}, {40, nullptr, 40},      {17, nullptr, 17},
                    {0, nullptr, 80},  {80, "--width=30", 30}, {40, "--width=0", 0}};
  for (const auto &row : rows) {
    session_options options;
    options.term = "xterm";
    options.locale = "C"; // where the box would be drawn in line-drawing characters
    options.columns = row.columns;
    options.arguments = {"-s", "c", "--seed=1"};
    if (row.asked != nullptr) {
      options.arguments.push_back(row.asked);
    }
    pty_session run(options);
    expect_clean_exit(run);
    const std::string told =
        row.broken_to == 0 ? worked_example : broken_at_blanks(worked_example, row.broken_to);
    ASSERT_TRUE(run.wait_for(told + "\n")) << row.columns;
    EXPECT_EQ(run.output(), told + "\n") << row.columns;
  }
}

// Words of double-width characters fit a 40-column terminal: each line of the story is at
// most 40 columns, 漢 and 字 two each, and every word is whole on its line.
TEST(Terminal, StoryAloneOfWideWordsFitsTheTerminal) {
  char path[] = "/tmp/twaddle-wide-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string words;
  for (int i = 0; i < 28; ++i) {
    words += i % 2 == 0 ? "漢字漢字\n" : "字漢\n";
  }
  ASSERT_EQ(write(fd, words.data(), words.size()), static_cast<ssize_t>(words.size()));
  close(fd);
  session_options options;
  options.columns = 40;
  options.arguments = {"-s", "d", "--seed=5", "-w", path};
  pty_session run(options);
  expect_clean_exit(run);
  unlink(path);
  const std::string told = run.output();
  ASSERT_TRUE(told.ends_with("\n"));
  std::size_t lines = 0;
  for (std::size_t at = 0; at < told.size(); ++lines) {
    const std::size_t end = told.find('\n', at);
    const std::string line = told.substr(at, end - at);
    std::size_t columns = 0;
    for (const char c : line) { // 漢 and 字: a lead byte and two more, and two columns
      const auto b = static_cast<unsigned char>(c);
      columns += b < 0x80 ? 1 : (b & 0xC0) == 0xC0 ? 2 : 0;
    }
    EXPECT_LE(columns, 40U) << line;
    at = end + 1;
  }
  EXPECT_GT(lines, 5U) << "the story was not broken to the width";
}

// The width is standard output's: a story alone into a pipe is one line though its input is a
// 40-column terminal, and one on a 40-column terminal is broken there though its input is a
// pipe.
TEST(Terminal, StoryAloneTakesTheWidthOfStandardOutput) {
  {
    session_options options;
    options.columns = 40;
    options.out = output_to::pipe;
    options.arguments = {"-s", "c", "--seed=1"};
    pty_session run(options);
    ASSERT_TRUE(run.wait_for_piped(worked_example + "\n"));
    expect_clean_exit(run);
    EXPECT_EQ(run.piped_output(), worked_example + "\n") << "broken, into a pipe";
  }
  {
    session_options options;
    options.columns = 40;
    options.keys_through_pipe = true;
    options.arguments = {"-s", "c", "--seed=1"};
    pty_session run(options);
    const std::string told = broken_at_blanks(worked_example, 40);
    ASSERT_TRUE(run.wait_for(told + "\n"));
    expect_clean_exit(run);
    EXPECT_EQ(run.output(), told + "\n") << "not broken to the terminal's width";
  }
}

// Keys through a non-blocking pipe whose writer stays open, and the screen a terminal: each
// key is read as it comes and what it starts shows at once. "Nothing yet" from the pipe is a
// wait, not the end.
TEST(Terminal, KeysThroughAnOpenNonBlockingPipeAreReadAsTheyCome) {
  session_options options;
  options.keys_through_pipe = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send_through_pipe("c");
  ASSERT_TRUE(run.wait_for_story());
  run.send_through_pipe(" ");
  ASSERT_TRUE(run.wait_for_next(question));
  run.send_through_pipe("n");
  expect_clean_exit(run);
}

// The custom style alone reads its words from the terminal in the terminal's own line input,
// without prompts.
// Words typed at a terminal for a story alone, or for -w -, are asked for as a custom entry
// asks, one prompt each; 28 typed on one line answer all the prompts at once.
TEST(Terminal, WordsTypedForTheCommandLineAreAskedFor) {
  std::string later_prompts;
  for (int i = 1; i < 28; ++i) {
    later_prompts += i < 7    ? noun_prompt
                     : i < 14 ? verb_prompt
                     : i < 21 ? adjective_prompt
                              : adverb_prompt;
  }
  std::string words;
  for (int i = 0; i < 28; ++i) {
    words += "x ";
  }
  const std::string echoed_then_prompts = words + "\n" + later_prompts;
  for (const bool alone : {true, false}) {
    session_options options;
    options.arguments = {alone ? "-sd" : "-w-", "--seed=2"};
    pty_session run(options);
    ASSERT_TRUE(run.wait_for_next(noun_prompt)) << alone << ": nothing before it";
    run.send(words + "\r");
    ASSERT_TRUE(run.wait_for_next(echoed_then_prompts)) << alone;
    if (alone) {
      ASSERT_TRUE(run.wait_for_next("x, x,x!  A x x can x."));
      expect_clean_exit(run);
      EXPECT_EQ(run.output().find('\x1b'), std::string::npos);
    } else {
      ASSERT_TRUE(run.wait_for(menu));
      run.send("d");
      ASSERT_TRUE(run.wait_for_next("x, x,x!  A x x can x.")) << "d takes the words given";
      run.send(" n");
      expect_clean_exit(run);
    }
  }
}

} // namespace
} // namespace twaddle::test
