// Bracketed paste through the real program on a terminal: the mode is on while keys are read
// and off otherwise, a paste at a key wait answers no wait and leaves nothing for the shell,
// and the markers never become part of a typed word.
#include "eventually.h"
#include "key_names.h"
#include "proc_state.h"
#include "program_under_test.h"
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

namespace twaddle::test {
namespace {

const std::string paste_start = "\x1b[200~";
const std::string paste_end = "\x1b[201~";

std::string pasted(const std::string &text) {
  return paste_start + text + paste_end;
}

// The paste a user makes by mistake: text that has the keys of every wait in it.
const std::string careless_paste = "Once upon a time there was a fox\rtouch x\rnN\r\nyes";

TEST(PasteMode, IsOnWhileKeysAreReadAndOffWhileWordsAreTyped) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  EXPECT_EQ(run.output_with_paste_modes(), paste_on + clear + menu);
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  EXPECT_EQ(run.output_with_paste_modes(), paste_on + clear + menu + paste_off + noun_prompt);
  run.send(keys("<c-d>")); // the end of input answers every prompt
  ASSERT_TRUE(run.wait_for_story());
  const std::string entry = run.output_with_paste_modes();
  const std::size_t last_prompt = entry.rfind(adverb_prompt);
  ASSERT_NE(last_prompt, std::string::npos);
  EXPECT_EQ(entry.find(paste_on, last_prompt), last_prompt + adverb_prompt.size())
      << "on again once the words are read, before the story";
  EXPECT_EQ(count(entry, paste_on), 2U);
  EXPECT_EQ(count(entry, paste_off), 1U);
  finish_run(run);
  const std::string all = run.output_with_paste_modes();
  EXPECT_TRUE(all.ends_with(question + "\n" + paste_off)) << "off at the end";
  EXPECT_EQ(count(all, paste_on), count(all, paste_off));
}

// An unset TERM is no dumb terminal: the screen is cleared and paste mode is on, as with any
// terminal that understands escape sequences.
TEST(PasteMode, IsOnAndTheScreenClearedWithTermUnset) {
  session_options options;
  options.term = nullptr;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  EXPECT_EQ(run.output_with_paste_modes(), paste_on + clear + menu);
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

TEST(PasteMode, IsNeverSentToADumbTerminalOrIntoAPipe) {
  for (const bool dumb : {true, false}) {
    session_options options;
    options.term = dumb ? "dumb" : "xterm";
    options.out = dumb ? output_to::terminal : output_to::pipe;
    pty_session run(options);
    if (dumb) {
      ASSERT_TRUE(run.wait_for(menu));
    } else {
      ASSERT_TRUE(run.wait_for_piped(menu));
    }
    run.send("d");
    if (dumb) {
      ASSERT_TRUE(run.wait_for(noun_prompt));
    } else {
      ASSERT_TRUE(run.wait_for_piped(noun_prompt));
    }
    run.send(keys("<c-d>"));
    if (dumb) {
      ASSERT_TRUE(run.wait_for_story());
    } else {
      ASSERT_TRUE(run.wait_for_piped("ly!"));
    }
    run.send(" n");
    expect_clean_exit(run);
    EXPECT_EQ(run.output_with_paste_modes().find("\x1b[?2004"), std::string::npos);
    EXPECT_EQ(run.piped_output().find("\x1b[?2004"), std::string::npos);
  }
}

TEST(PasteMode, IsOffWhileStoppedAndOnAgainAfterFg) {
  pty_session run(session_options::foreground());
  ASSERT_TRUE(run.wait_for(menu));
  ASSERT_TRUE(run.stop_by_key());
  EXPECT_TRUE(run.wait_until_output_ends_with(menu + paste_off));
  run.foreground();
  ASSERT_TRUE(run.wait_for(clear + menu));
  ASSERT_TRUE(run.wait_key_mode());
  EXPECT_EQ(count(run.output_with_paste_modes(), paste_on), 2U);
  EXPECT_TRUE(run.wait_until_output_ends_with(paste_on + clear + menu));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// A stop that comes while the program waits for room to turn paste mode off, on its way into
// line input: the mode is off while it is stopped, and stays off for the words after `fg`.
// The shim holds the program in that wait until the signal has come.
TEST(PasteMode, IsOffWhenAStopMeetsTheChangeIntoLineInput) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  session_options options = session_options::foreground();
  options.shim = "line-poll-late";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(eventually([&] { return blocked_in(run.pid(), sleep_calls()); }));
  ASSERT_EQ(kill(run.pid(), SIGTSTP), 0);
  ASSERT_TRUE(run.wait_stopped(true));
  EXPECT_TRUE(run.wait_until_output_ends_with(menu + paste_off)) << "left on for the shell";
  run.foreground();
  ASSERT_TRUE(run.wait_for(noun_prompt));
  ASSERT_TRUE(run.wait_for(noun_prompt)) << "shown again after fg";
  run.send(keys("<c-d>"));
  ASSERT_TRUE(run.wait_for_story());
  const std::string entry = run.output_with_paste_modes();
  EXPECT_EQ(count(entry, paste_off), 1U);
  const std::size_t last_prompt = entry.rfind(adverb_prompt);
  ASSERT_NE(last_prompt, std::string::npos);
  EXPECT_EQ(entry.find(paste_on, menu.size()), last_prompt + adverb_prompt.size())
      << "on again only once the words are read";
  finish_run(run);
}

// Paste mode goes off once at each change into line input, and a stop and fg in the middle of
// a custom entry send it no second time: the mode is off already.
TEST(PasteMode, IsTurnedOffOnceForAnEntryWithAStopInIt) {
  pty_session run(session_options::foreground());
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  run.send(keys("<c-z>"));
  ASSERT_TRUE(run.wait_stopped(true));
  run.foreground();
  ASSERT_TRUE(run.wait_for(noun_prompt)) << "shown again after fg";
  run.send(keys("<c-d>"));
  ASSERT_TRUE(run.wait_for_story());
  const std::string entry = run.output_with_paste_modes();
  EXPECT_EQ(count(entry, paste_off), 1U);
  EXPECT_EQ(count(entry, paste_on), 2U) << "at the start, and once the words are read";
  finish_run(run);
}

TEST(PasteMode, IsOffWhenTheProgramDies) {
  for (const int sig : {SIGTERM, SIGHUP, SIGUSR1}) {
    pty_session run;
    ASSERT_TRUE(run.wait_for(menu));
    ASSERT_EQ(kill(run.pid(), sig), 0);
    expect_death_by(run, sig);
    EXPECT_TRUE(run.wait_until_output_ends_with(paste_off)) << strsignal(sig);
  }
}

// Each wait in turn gets a careless paste and then its real key: the paste answers none of
// them, nothing of it is echoed, and the shell is left nothing to read.
TEST(Paste, AnswersNoWaitAndLeavesNothingBehind) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send(pasted(careless_paste) + "c");
  ASSERT_TRUE(run.wait_for_story());
  run.send(pasted(careless_paste) + " ");
  ASSERT_TRUE(run.wait_for(question));
  run.send(pasted(careless_paste) + pasted("n") + paste_end + "n");
  expect_clean_exit(run);
  EXPECT_EQ(count(run.output(), "D- Custom"), 1U);
  EXPECT_EQ(run.output().find("fox"), std::string::npos) << "nothing echoed";
  EXPECT_EQ(run.pending_input(), 0U);
}

// A paste whose end marker never comes ends after a second without a byte. Until then each
// key is part of it; the c that tells the story is the first one after that second.
TEST(Paste, WithoutItsEndEndsAfterASecondOfQuiet) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send(paste_start + "nnn");
  bool told = false;
  for (int tries = 0; tries < 20 && !told; ++tries) {
    run.send("c");
    told = run.wait_for("ly!", std::chrono::milliseconds(1500));
  }
  ASSERT_TRUE(told);
  EXPECT_EQ(run.output().find(question), std::string::npos) << "the n's were pasted";
  finish_run(run);
  EXPECT_EQ(count(run.output(), "D- Custom"), 1U);
}

// Markers from a terminal that already had the mode on: the words are what was typed.
TEST(Paste, MarkersNeverBecomePartOfAWord) {
  session_options options;
  options.arguments = {"--seed=5"};
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  word_table want{};
  std::string line;
  for (int i = 0; i < 28; ++i) {
    const std::string w = i == 0 ? "configuration" : "w" + std::to_string(i);
    std::copy(w.begin(), w.end(), want[static_cast<std::size_t>(i)].content.begin());
    line += (i % 3 == 0 ? pasted(w) : i % 3 == 1 ? w + paste_end : paste_start + w) + " ";
  }
  run.send(line + "\r");
  ASSERT_TRUE(run.wait_for(adverb_prompt + story(want, 5))) << run.unmatched();
  run.send(paste_end + " ");
  ASSERT_TRUE(run.wait_for_next(question)) << "a stray end marker is no key";
  run.send("n");
  expect_clean_exit(run);
}

// A word whose last typed byte is Escape, which may begin a marker and is held back, then
// Ctrl-D twice: the first sends the line without its end, the second ends the input. The
// held Escape is the word's last byte, the entry ends there, and the other prompts come out
// at once, as after any end of input at a word prompt.
TEST(Paste, EndOfInputAfterAHeldEscapeEndsTheEntry) {
  session_options options;
  options.arguments = {"--seed=5"};
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send(keys("w<esc><c-d><c-d>"));
  word_table want{};
  want[0].content[0] = 'w';
  want[0].content[1] = '\x1b';
  ASSERT_TRUE(run.wait_for(adverb_prompt + story(want, 5))) << run.unmatched();
  run.send(" ");
  ASSERT_TRUE(run.wait_for_next(question));
  run.send("n");
  expect_clean_exit(run);
}

} // namespace
} // namespace twaddle::test
