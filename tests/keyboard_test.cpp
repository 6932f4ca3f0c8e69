// The keyboard, the box and the redraw after `fg`, through the real program on a terminal.
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace twaddle::test {
namespace {

bool wait_for_story(pty_session &run) {
  return run.wait_for("  So, ") && run.wait_for("ly!");
}

std::size_t count(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// Where a key press is sent, and what must follow it.
enum class sent_at { menu, story_wait, question };
enum class then {
  story_waits,     // a story, and its key is still awaited: one code, no action
  story_then_asks, // a story, then the question at once: two codes
  run_ends,        // the run ends
  another_turn,    // the question, answered at once by a key that is not n
  custom_entry,    // another turn, and the custom entry's first prompt
};

struct press_case {
  const char *name;
  friend void PrintTo(const press_case &c, std::ostream *os) { *os << c.name; }
  const char *sequence;
  sent_at where;
  then expected;
  const char *locale = "C.UTF-8";
};

class KeyPresses : public testing::TestWithParam<press_case> {};

TEST_P(KeyPresses, GiveThePcsCodes) {
  const press_case &c = GetParam();
  session_options options;
  options.locale = c.locale;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for("D- Custom")); // the box is drawn as the locale has it
  if (c.where != sent_at::menu) {
    run.send("a");
    ASSERT_TRUE(wait_for_story(run));
  }
  if (c.where == sent_at::question) {
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
  }
  run.send(c.sequence);
  switch (c.expected) {
  case then::story_waits:
    ASSERT_TRUE(wait_for_story(run));
    // Were the story key taken already, " " would start a turn and "n" tell a story.
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
    run.send("n");
    break;
  case then::story_then_asks:
    ASSERT_TRUE(wait_for_story(run));
    ASSERT_TRUE(run.wait_for(question));
    run.send("n");
    break;
  case then::run_ends:
    ASSERT_TRUE(run.wait_for(question));
    break;
  case then::another_turn:
    ASSERT_TRUE(run.wait_for(question));
    ASSERT_TRUE(run.wait_for(clear + menu));
    run.send("c");
    ASSERT_TRUE(wait_for_story(run));
    run.send(" n");
    break;
  case then::custom_entry:
    ASSERT_TRUE(run.wait_for(clear + menu + noun_prompt));
    run.send("\x04");
    ASSERT_TRUE(run.wait_for(adverb_prompt));
    ASSERT_TRUE(wait_for_story(run));
    run.send(" n");
    break;
  }
  expect_clean_exit(run);
  // One turn, or two where the key press started another: no code more, no code fewer.
  const bool two_turns = c.expected == then::another_turn || c.expected == then::custom_entry;
  EXPECT_EQ(count(run.output(), "D- Custom"), two_turns ? 2U : 1U);
  EXPECT_EQ(count(run.output(), question), two_turns ? 2U : 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyPresses,
    testing::Values(
        // Alt-F7 is 0 and 0x6E, "n": at the story wait it answers the question too.
        press_case{"AltF7AtTheStoryWait", "\x1b[18;3~", sent_at::story_wait, then::run_ends},
        // Ctrl-F7 is 0 and 0x64, "d": at the question, another turn with the custom entry.
        press_case{"CtrlF7AtTheQuestion", "\x1b[18;5~", sent_at::question, then::custom_entry},
        // Alt-N is 0 and 0x31: at the story wait, the question and then "1", another turn.
        press_case{"AltNAtTheStoryWait", "\x1bn", sent_at::story_wait, then::another_turn},
        press_case{"AcuteEAtTheMenu", "é", sent_at::menu, then::story_waits},
        press_case{"EuroSignAtTheMenu", "€", sent_at::menu, then::story_waits},
        press_case{"EmojiAtTheMenu", "😀", sent_at::menu, then::story_waits},
        // Not UTF-8: each byte is a key press of its own.
        press_case{"AcuteEBytesUnderLangC", "é", sent_at::menu, then::story_then_asks, "C"},
        // Mouse and focus reports are no keys at all: the menu still waits, then "c" tells.
        press_case{"X10MouseClickThenC", "\x1b[M #!c", sent_at::menu, then::story_waits},
        press_case{"SgrMouseClickThenC", "\x1b[<0;80;1M\x1b[<0;80;1mc", sent_at::menu,
                   then::story_waits},
        press_case{"UrxvtMouseClickThenC", "\x1b[32;80;1Mc", sent_at::menu, then::story_waits},
        press_case{"FocusReportsThenC", "\x1b[I\x1b[Oc", sent_at::menu, then::story_waits}),
    case_name);

// A click in the right column was "n" at the question and ended the run; now it is nothing.
TEST(MouseReports, NeverAnswerTheQuestion) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("c");
  ASSERT_TRUE(wait_for_story(run));
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("\x1b[M n\x1b[M#nn"); // X10 press and release at column 78 ("n" is 78 + 32)
  run.send("y");
  ASSERT_TRUE(run.wait_for(clear + menu)) << "another turn: the clicks were no answer";
  run.send("c");
  ASSERT_TRUE(wait_for_story(run));
  run.send(" n");
  expect_clean_exit(run);
  EXPECT_EQ(count(run.output(), "D- Custom"), 2U) << "no turn but the one y started";
}

// The menu box where the locale is not UTF-8: the terminal's own line-drawing characters, or
// ASCII on a dumb terminal; with UTF-8, the program's own bytes.
std::string line_drawing_menu() {
  const std::string on = "\x1b(0", off = "\x1b(B";
  const std::string edge(14, 'q');
  return on + "l" + edge + "k" + off + "\n" +                        //
         on + "x" + off + "Type a letter:" + on + "x" + off + "\n" + //
         on + "x" + off + "A- Center City" + on + "x" + off + "\n" + //
         on + "x" + off + "  B- Vulgar   " + on + "x" + off + "\n" + //
         on + "x" + off + "   C- Nerd    " + on + "x" + off + "\n" + //
         on + "x" + off + "  D- Custom   " + on + "x" + off + "\n" + //
         on + "m" + edge + "j" + off + "\n";
}

const std::string ascii_menu = "+--------------+\n"
                               "|Type a letter:|\n"
                               "|A- Center City|\n"
                               "|  B- Vulgar   |\n"
                               "|   C- Nerd    |\n"
                               "|  D- Custom   |\n"
                               "+--------------+\n";

struct box_case {
  const char *name;
  friend void PrintTo(const box_case &c, std::ostream *os) { *os << c.name; }
  const char *locale;
  const char *term;   // nullptr: as the tests run
  std::string screen; // everything up to the first key
};

class MenuBox : public testing::TestWithParam<box_case> {};

TEST_P(MenuBox, IsDrawnAsTheTerminalCanShowIt) {
  const box_case &c = GetParam();
  session_options options;
  options.locale = c.locale;
  options.term = c.term;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(c.screen)) << run.unmatched();
  EXPECT_EQ(run.output(), c.screen);
  run.send("c");
  ASSERT_TRUE(wait_for_story(run));
  run.send(" n");
  expect_clean_exit(run);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuBox,
                         testing::Values(box_case{"Utf8", "C.UTF-8", "xterm", clear + menu},
                                         box_case{"LangC", "C", "xterm",
                                                  clear + line_drawing_menu()},
                                         box_case{"LangCDumb", "C", "dumb", ascii_menu},
                                         box_case{"Utf8Dumb", "C.UTF-8", "dumb", menu}),
                         case_name);

// Continued in the foreground after Ctrl-Z, the screen shows again what the wait asks for.
enum class stopped_at { menu, story_wait, question, word_prompt };

struct redraw_case {
  const char *name;
  friend void PrintTo(const redraw_case &c, std::ostream *os) { *os << c.name; }
  stopped_at where;
  std::string shown_again; // after `fg`, before any key; "" for nothing
  const char *term = "xterm";
  const char *echo_of_stop = ""; // what the terminal itself shows for Ctrl-Z
};

class AfterFg : public testing::TestWithParam<redraw_case> {};

TEST_P(AfterFg, TheScreenShowsWhatIsAsked) {
  const redraw_case &c = GetParam();
  session_options options;
  options.job_control = true;
  options.term = c.term;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  if (c.where == stopped_at::word_prompt) {
    run.send("d");
    ASSERT_TRUE(run.wait_for(noun_prompt));
    ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  } else if (c.where != stopped_at::menu) {
    run.send("c");
    ASSERT_TRUE(wait_for_story(run));
    if (c.where == stopped_at::question) {
      run.send(" ");
      ASSERT_TRUE(run.wait_for(question));
    }
  }
  ASSERT_TRUE(run.stop_by_key());
  ASSERT_TRUE(run.wait_for(c.echo_of_stop));
  const std::size_t before = run.output().size();
  run.foreground();
  ASSERT_TRUE(run.wait_stopped(false));
  if (!c.shown_again.empty()) {
    ASSERT_TRUE(run.wait_for(c.shown_again)) << run.unmatched();
  }
  // The same wait goes on: the next key is its answer.
  switch (c.where) {
  case stopped_at::menu:
    run.send("c");
    ASSERT_TRUE(wait_for_story(run));
    run.send(" n");
    break;
  case stopped_at::story_wait:
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
    run.send("n");
    break;
  case stopped_at::question:
    run.send("n");
    break;
  case stopped_at::word_prompt:
    run.send("cat\r");
    ASSERT_TRUE(run.wait_for("cat\n" + noun_prompt));
    run.send("\x04");
    ASSERT_TRUE(run.wait_for(adverb_prompt));
    ASSERT_TRUE(wait_for_story(run));
    run.send(" n");
    break;
  }
  expect_clean_exit(run);
  // Nothing else was written after `fg` but what is shown again and what the keys asked for.
  const std::string after = run.output().substr(before);
  EXPECT_TRUE(after.starts_with(c.shown_again)) << testing::PrintToString(after);
  if (c.shown_again.empty() && c.where == stopped_at::story_wait) {
    EXPECT_EQ(after, question);
  }
  if (c.shown_again.empty() && c.where == stopped_at::menu) {
    EXPECT_EQ(after.find("Type a letter"), std::string::npos) << "no box drawn again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AfterFg,
    testing::Values(redraw_case{"AtTheMenu", stopped_at::menu, clear + menu},
                    redraw_case{"AtTheStoryWait", stopped_at::story_wait, ""},
                    redraw_case{"AtTheQuestion", stopped_at::question, "\nDo another (y/n)?"},
                    // In line input the terminal echoes Ctrl-Z, and keeps the half-typed line.
                    redraw_case{"AtAWordPrompt", stopped_at::word_prompt, noun_prompt, "xterm",
                                "^Z"},
                    redraw_case{"DumbTerminalAtTheMenu", stopped_at::menu, "", "dumb"}),
    case_name);

} // namespace
} // namespace twaddle::test
