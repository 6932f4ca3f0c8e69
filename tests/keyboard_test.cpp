// The keyboard, the box and the redraw after `fg`, through the real program on a terminal.
#include "key_names.h"
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace twaddle::test {
namespace {

// A key press at a wait, and what follows. Each row: the keys before it, the key press, what
// the screen then shows before any other key, the keys that end the run, and how many turns
// it plays (a code more or fewer than the PC gives would change that), in a locale.
struct press_case {
  const char *name;
  friend void PrintTo(const press_case &c, std::ostream *os) { *os << c.name; }
  const char *before;
  const char *sequence;
  std::vector<std::string> shown;
  const char *finish;
  std::size_t turns;
  const char *locale = "C.UTF-8";
};

class KeyPresses : public testing::TestWithParam<press_case> {};

TEST_P(KeyPresses, GiveThePcsCodes) {
  const press_case &c = GetParam();
  session_options options;
  options.locale = c.locale;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for("D- Custom")); // the box is drawn as the locale has it
  run.send(keys(c.before) + keys(c.sequence));
  for (const std::string &s : c.shown) {
    ASSERT_TRUE(run.wait_for(s));
  }
  run.send(keys(c.finish));
  expect_clean_exit(run);
  EXPECT_EQ(count(run.output(), "D- Custom"), c.turns);
  EXPECT_EQ(count(run.output(), question), c.turns);
}

// At the menu, a key press of one code without an action: a story whose key is awaited.
press_case one_code_at_menu(const char *name, const char *sequence) {
  return {name, "", sequence, {"  So, ", "ly!"}, " n", 1};
}

// At the menu, a key press of two codes: a story, and at once the question.
press_case two_codes_at_menu(const char *name, const char *sequence) {
  return {name, "", sequence, {"ly!", question}, "n", 1};
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyPresses,
    testing::Values(
        // Alt-F7 is 0 and 0x6E, "n": at the story wait it answers the question too.
        press_case{"AltF7AtTheStoryWait", "a", "<m-f7>", {question}, "", 1},
        // Ctrl-F7 is 0 and 0x64, "d": at the question, another turn with the custom entry.
        press_case{"CtrlF7AtTheQuestion",
                   "a ",
                   "<c-f7>",
                   {question, clear + menu + noun_prompt},
                   "<c-d> n",
                   2},
        // Alt-N is 0 and 0x31: at the story wait, the question and then "1", another turn.
        press_case{"AltNAtTheStoryWait", "a", "<m-n>", {question, clear + menu}, "c n", 2},
        one_code_at_menu("AcuteEAtTheMenu", "é"), one_code_at_menu("EuroSignAtTheMenu", "€"),
        one_code_at_menu("EmojiAtTheMenu", "😀"),
        // Not UTF-8: each byte is a key press of its own, the second one the story key.
        press_case{"AcuteEBytesUnderLangC", "", "é", {"ly!", question}, "n", 1, "C"},
        // Mouse and focus reports are no keys at all: the menu still waits, then "c" tells.
        one_code_at_menu("X10MouseClickThenC", "\x1b[M #!c"),
        one_code_at_menu("SgrMouseClickThenC", "\x1b[<0;80;1M\x1b[<0;80;1mc"),
        one_code_at_menu("UrxvtMouseClickThenC", "\x1b[32;80;1Mc"),
        one_code_at_menu("FocusReportsThenC", "\x1b[I\x1b[Oc"),
        // Meta, Ctrl, Alt and Shift all held (parameter 16): Alt wins, so Alt-F7, "n".
        press_case{"F7WithEveryModifierAtTheStoryWait", "a", "<s-m-c-M-f7>", {question}, "", 1},
        // C0 and C1 start no character: with the byte after them, two keys, the second the
        // story key.
        press_case{"C0IsAKeyOfItsOwn", "", "\xC0\x80", {"ly!", question}, "n", 1},
        press_case{"C1IsAKeyOfItsOwn", "", "\xC1\xBF", {"ly!", question}, "n", 1},
        // A lead byte cut short by the next character's lead byte, then that character whole.
        press_case{"LeadByteCutShortByALeadByte",
                   "",
                   "\xC3"
                   "é",
                   {"ly!", question},
                   "n",
                   1},
        // → is 26 in code page 437, as Ctrl-Z is; typed, it is a key like any other.
        one_code_at_menu("RightArrowCharacterIsAKey", "→"),
        // At the question, right after a key of one byte: still a key, another turn, not the
        // suspend key that a one-byte 26 would be.
        press_case{"RightArrowCharacterAtTheQuestionAfterAOneByteKey",
                   "a ",
                   "→",
                   {question, clear + menu},
                   "c n",
                   2},
        // Alt-Space is the one code 32; the keypad in application mode gives the characters
        // its keys show, Enter 13.
        one_code_at_menu("AltSpaceAtTheMenu", "<m-space>"),
        one_code_at_menu("KeypadOneApplicationModeAtTheMenu", "<kp-1>"),
        one_code_at_menu("KeypadEnterApplicationModeAtTheMenu", "<kp-enter>"),
        // Two codes at the menu: the story, and at once the question.
        two_codes_at_menu("NulIsCtrlTwo", "<c-space>"), two_codes_at_menu("KeypadFive", "<kp5>"),
        two_codes_at_menu("KeypadFiveSs3", "<ss3-kp5>"),
        two_codes_at_menu("CtrlKeypadFive", "<c-kp5>"), two_codes_at_menu("AltEscape", "<m-esc>"),
        two_codes_at_menu("AltBackspace", "<m-bs>"), two_codes_at_menu("AltEnter", "<m-enter>"),
        two_codes_at_menu("AltBracket", "<m-[>"), two_codes_at_menu("AltComma", "<m-,>"),
        two_codes_at_menu("AltMinus", "<m-->"), two_codes_at_menu("AltRightBracket", "<m-]>"),
        two_codes_at_menu("AltSemicolon", "<m-;>"), two_codes_at_menu("AltQuote", "<m-'>"),
        two_codes_at_menu("AltBackquote", "<m-`>"), two_codes_at_menu("AltBackslash", "<m-\\>"),
        two_codes_at_menu("AltPeriod", "<m-.>"), two_codes_at_menu("AltSlash", "<m-/>"),
        two_codes_at_menu("AltEquals", "<m-=>"),
        // The rest of a sequence cut off by a pause longer than 50 ms is keys: Escape (the
        // story), then 5 and ~ (the question, then another turn).
        press_case{"SequenceCutByAPause", "", "\x1b[1", {"ly!"}, "5~c n", 2},
        // rxvt's Alt-F7 is 0 and 0x6E, "n": at the story wait it answers the question too.
        press_case{"RxvtAltF7AtTheStoryWait", "a", "<rxvt:m-f7>", {question}, "", 1},
        press_case{
            "RxvtAltUpAtTheQuestion", "a ", "<rxvt:m-ss3-up>", {clear + menu, "ly!"}, " n", 2},
        // ESC O and a byte that ends no key: Alt-O (the story, the question), then the byte,
        // which starts another turn.
        press_case{"Ss3ThenAByteThatEndsNoKey", "", "\x1bOz", {question, clear + menu}, "c n", 2},
        // ESC [ [ and a byte other than A to E: Escape (the story), then that byte (c, the
        // question).
        press_case{"LinuxBracketThenC", "", "\x1b[[c", {"ly!", question}, "n", 1},
        // A click in xterm's UTF-8 mouse mode past column 95 is no key at all.
        one_code_at_menu("Utf8MouseClickPastColumn95ThenC", "\x1b[M \xC3\x80!c"),
        // Over-long forms are no character: each of the three bytes is a key of its own.
        press_case{
            "OverlongFormIsThreeKeys", "", "\xE0\x83\xA9", {question, clear + menu}, "c n", 2}),
    case_name);

// A click in the right column was "n" at the question and ended the run; now it is nothing.
TEST(MouseReports, NeverAnswerTheQuestion) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("\x1b[M n\x1b[M#nn"); // X10 press and release at column 78 ("n" is 78 + 32)
  run.send("y");
  ASSERT_TRUE(run.wait_for(clear + menu)) << "another turn: the clicks were no answer";
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
  EXPECT_EQ(count(run.output(), "D- Custom"), 2U) << "no turn but the one y started";
}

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
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuBox,
                         testing::Values(box_case{"Utf8", "C.UTF-8", "xterm", clear + menu},
                                         box_case{"LangC", "C", "xterm",
                                                  clear + line_drawing_menu()},
                                         box_case{"LangCDumb", "C", "dumb", ascii_menu},
                                         box_case{"Utf8Dumb", "C.UTF-8", "dumb", menu}),
                         case_name);

// Continued in the foreground after Ctrl-Z, the screen shows again what the wait asks for,
// and the same wait goes on. Each row: the keys that reach the wait and what then shows, what
// shows at the stop (the terminal's own echo of Ctrl-Z, and the line the program left open
// ended), what is shown again after `fg`, on the line the shell's words left the cursor at the
// start of, a key and the answer it gets, the keys that end the run. After `fg` nothing else
// is written first.
struct redraw_case {
  const char *name;
  friend void PrintTo(const redraw_case &c, std::ostream *os) { *os << c.name; }
  const char *before;
  std::string reached;
  const char *echo_of_stop;
  std::string shown_again;
  const char *key;
  std::string answer;
  const char *finish;
  const char *term = "xterm";
};

class AfterFg : public testing::TestWithParam<redraw_case> {};

TEST_P(AfterFg, TheScreenShowsWhatIsAsked) {
  const redraw_case &c = GetParam();
  session_options options = session_options::foreground();
  options.term = c.term;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send(c.before);
  ASSERT_TRUE(run.wait_for(c.reached));
  const termios waiting = run.modes();
  ASSERT_TRUE(run.stop_by_key());
  ASSERT_TRUE(run.wait_for(c.echo_of_stop));
  const std::size_t before = run.output().size();
  run.foreground();
  // A key typed before the mode of the wait is back would be echoed by the terminal.
  ASSERT_TRUE(run.wait_modes(waiting));
  ASSERT_TRUE(run.wait_for(c.shown_again));
  run.send(c.key);
  ASSERT_TRUE(run.wait_for(c.answer));
  run.send(keys(c.finish));
  expect_clean_exit(run);
  const std::string after = run.output().substr(before);
  EXPECT_TRUE(after.starts_with(c.shown_again + c.answer)) << testing::PrintToString(after);
}

// A change of the terminal's size at a key wait shows the wait's screen again, as after `fg`:
// xterm keeps nothing of what it cut when the window shrank. Each row: the keys that reach the
// wait and what shows there, what shows after each of two resizes, and the keys that end the
// run from there.
struct resize_case {
  const char *name;
  friend void PrintTo(const resize_case &c, std::ostream *os) { *os << c.name; }
  const char *before;
  std::string reached;
  std::string shown_again;
  const char *finish;
};

class Resized : public testing::TestWithParam<resize_case> {};

TEST_P(Resized, TheWaitShowsItsScreenAgain) {
  const resize_case &c = GetParam();
  pty_session run;
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send(c.before);
  ASSERT_TRUE(run.wait_for(c.reached));
  run.resize(40, 25);
  ASSERT_TRUE(run.wait_for_next(c.shown_again)) << "after shrinking";
  run.resize(80, 25);
  ASSERT_TRUE(run.wait_for_next(c.shown_again)) << "after widening";
  run.send(c.finish);
  expect_clean_exit(run);
}

INSTANTIATE_TEST_SUITE_P(Table, Resized,
                         testing::Values(resize_case{"AtTheMenu", "", "", clear + menu, "x n"},
                                         resize_case{"AtTheStoryWait", "x", bare_story,
                                                     clear + bare_story, " n"},
                                         resize_case{"AtTheQuestion", "x ", question,
                                                     clear + bare_story + question, "n"}),
                         case_name);

// At a word prompt the line is the terminal's own line editing's, with what the user has typed
// so far: a change of size shows nothing again, and the entry goes on.
TEST(Resized, AtAWordPromptShowsNothingAgain) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.resize(40, 25);
  std::string words;
  for (int i = 0; i < 28; ++i) {
    words += "w ";
  }
  run.send(words + "\r");
  ASSERT_TRUE(run.wait_for(adverb_prompt + "w"));
  run.send(" n");
  expect_clean_exit(run);
  EXPECT_EQ(count(run.output(), noun_prompt), 7U) << "a prompt shown again";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AfterFg,
    // "x" is a menu key without an action: the story of the empty table, whatever the seed.
    testing::Values(redraw_case{"AtTheMenu", "", "", "", clear + menu, "x", bare_story, " n"},
                    // The story and the question are shown again whole, on the screen cleared.
                    redraw_case{"AtTheStoryWait", "x", bare_story, "\n", clear + bare_story, " ",
                                question, "n"},
                    redraw_case{"AtTheQuestion", "x ", question, "\n",
                                clear + bare_story + question, "n", "", ""},
                    // In line input the terminal itself echoes Ctrl-Z.
                    redraw_case{"AtAWordPrompt", "d", noun_prompt, "^Z\n", "I need a noun... ",
                                "cat\r", "cat\n" + noun_prompt, "\x04 n"},
                    redraw_case{"DumbTerminalAtTheMenu", "", "", "", "", "x", bare_story, " n",
                                "dumb"}),
    case_name);

} // namespace
} // namespace twaddle::test
