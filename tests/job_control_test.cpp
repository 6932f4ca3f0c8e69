// Stops and continues of every kind, under a shell that acts as bash does around a stopped
// job, and without any job control at all.
#include "eventually.h"
#include "key_names.h"
#include "proc_state.h"
#include "program_under_test.h"
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string_view>
#include <sys/syscall.h>
#include <termios.h>
#include <vector>

namespace twaddle::test {
namespace {

// Where the program waits when it is stopped, and what it shows there again after `fg`.
enum class wait_at { menu, question };

struct stop_case {
  const char *name;
  friend void PrintTo(const stop_case &c, std::ostream *os) { *os << c.name; }
  wait_at at;
  bool by_key;  // Ctrl-Z; else kill -STOP from elsewhere
  int stop_sig; // what the shell sees stop the job
};

class Stopped : public testing::TestWithParam<stop_case> {};

// Stopped at a key wait, by the suspend key or by a SIGSTOP that the program cannot catch, then
// `fg`: the wait's screen again, key mode again, and the next key acts at once.
TEST_P(Stopped, FgShowsTheWaitAgainInKeyMode) {
  const stop_case &c = GetParam();
  pty_session run(session_options::foreground(true));
  ASSERT_TRUE(run.wait_for(menu));
  const termios key_mode = run.modes();
  ASSERT_TRUE(run.wait_key_mode());
  if (c.at == wait_at::question) {
    run.send("x"); // the story of the table not filled yet, whatever the seed
    ASSERT_TRUE(run.wait_for(bare_story));
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
  }
  if (c.by_key) {
    run.send(keys("<c-z>"));
  } else {
    kill(run.pid(), SIGSTOP);
  }
  const auto stop = run.wait_job_stop();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->sig, c.stop_sig);
  if (c.by_key) {
    EXPECT_TRUE(same_modes(stop->found, run.initial_modes())) << "the user's modes while stopped";
  }
  // A stop the program makes ends the question's line first; SIGSTOP leaves it as it was.
  const bool line_ended = c.at == wait_at::question && c.by_key;
  ASSERT_TRUE(run.wait_for_next(std::string(line_ended ? "\n" : "") + std::string(shell_prompt)));
  run.foreground();
  // The question on the screen cleared, with the story it follows.
  ASSERT_TRUE(
      run.wait_for_next(c.at == wait_at::menu ? clear + menu : clear + bare_story + question));
  ASSERT_TRUE(run.wait_modes(key_mode));
  if (c.at == wait_at::menu) {
    run.send("c");
    ASSERT_TRUE(run.wait_for_story());
    run.send(" ");
    ASSERT_TRUE(run.wait_for_next(question));
  }
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.unmatched(), "\n") << "nothing but the end of the question's line";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Stopped,
    testing::Values(stop_case{"CtrlZAtTheMenu", wait_at::menu, true, SIGTSTP},
                    stop_case{"CtrlZAtTheQuestion", wait_at::question, true, SIGTSTP},
                    stop_case{"SigstopAtTheMenu", wait_at::menu, false, SIGSTOP},
                    stop_case{"SigstopAtTheQuestion", wait_at::question, false, SIGSTOP}),
    case_name);

// Two suspends in one run, at two different waits: each shows its own wait again, and each
// leaves the user's modes in force while the program is stopped.
TEST(Stopped, TwiceInOneRun) {
  pty_session run(session_options::foreground(true));
  ASSERT_TRUE(run.wait_for(menu));
  ASSERT_TRUE(run.wait_key_mode());
  const termios key_mode = run.modes();
  const std::string at_menu = clear + menu;
  const std::string at_question = clear + bare_story + question;
  for (const std::string &again : {at_menu, at_question}) {
    if (again != at_menu) {
      run.send("x");
      ASSERT_TRUE(run.wait_for(bare_story));
      run.send(" ");
      ASSERT_TRUE(run.wait_for(question));
    }
    run.send(keys("<c-z>"));
    const auto stop = run.wait_job_stop();
    ASSERT_TRUE(stop);
    EXPECT_TRUE(same_modes(stop->found, run.initial_modes()));
    ASSERT_TRUE(run.wait_for(shell_prompt));
    run.foreground();
    ASSERT_TRUE(run.wait_for_next(again));
    ASSERT_TRUE(run.wait_modes(key_mode));
  }
  run.send("n");
  expect_clean_exit(run);
}

// In an 8-bit locale the menu shows again after `fg` as it was first drawn, in the
// terminal's line-drawing set, not in UTF-8.
TEST(Stopped, MenuAgainInTheLineDrawingSet) {
  session_options options = session_options::foreground(true);
  options.locale = "C";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + line_drawing_menu()));
  ASSERT_TRUE(run.wait_key_mode());
  run.send(keys("<c-z>"));
  ASSERT_TRUE(run.wait_job_stop());
  ASSERT_TRUE(run.wait_for(shell_prompt));
  run.foreground();
  ASSERT_TRUE(run.wait_for_next(clear + line_drawing_menu()));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// Ctrl-Z at the menu, then `bg`: the job stops again for want of the terminal, by SIGTTOU or
// SIGTTIN, having written nothing and left the shell's modes alone in the background. Then the
// shell edits its command line again, and its prompt is the last thing on the screen.
testing::AssertionResult suspend_then_bg(pty_session &run) {
  run.send(keys("<c-z>"));
  if (!run.wait_job_stop()) {
    return testing::AssertionFailure() << "Ctrl-Z did not stop the job";
  }
  if (auto prompt = run.wait_for(shell_prompt); !prompt) {
    return prompt;
  }
  run.background();
  const auto again = run.wait_job_stop();
  if (!again) {
    return testing::AssertionFailure() << "the job must stop in the background, not run on";
  }
  if (again->sig != SIGTTOU && again->sig != SIGTTIN) {
    return testing::AssertionFailure() << "stopped again by signal " << again->sig;
  }
  if (auto same = same_modes(again->found, run.initial_modes()); !same) {
    return same << ": the shell's modes changed in the background";
  }
  if (auto prompt = run.wait_for_next(shell_prompt); !prompt) {
    return prompt << ": something written in the background";
  }
  return testing::AssertionSuccess();
}

// Started with SIGTTOU ignored, suspended, then `bg`: in the background the program writes
// nothing and leaves the shell's modes alone; it stops as job control stops a background
// program that wants the terminal. After `fg` it shows the menu again, in key mode.
TEST(Stopped, BgWithSigttouIgnoredWaitsForTheForeground) {
  session_options options = session_options::foreground(true);
  options.ignore_sigttou = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  ASSERT_TRUE(run.wait_key_mode());
  const termios key_mode = run.modes();
  ASSERT_TRUE(suspend_then_bg(run));
  run.foreground();
  ASSERT_TRUE(run.wait_for_next(clear + menu));
  ASSERT_TRUE(run.wait_modes(key_mode));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// Suspended, then `bg`: the job stops again for want of the terminal. `kill %1` then ends it
// by SIGTERM, without an `fg`: as bash's kill does for a stopped job, the signal and then
// SIGCONT. It ends where it waits for the foreground, writing nothing and leaving the shell's
// modes alone.
TEST(Stopped, KilledAfterBgStoppedItAgain) {
  pty_session run(session_options::foreground(true));
  ASSERT_TRUE(run.wait_for(menu));
  ASSERT_TRUE(run.wait_key_mode());
  ASSERT_TRUE(suspend_then_bg(run));
  const termios shell = run.modes();
  const std::size_t written = run.output_with_paste_modes().size();
  kill(run.pid(), SIGTERM);
  kill(run.pid(), SIGCONT);
  const auto status = run.wait_exit();
  ASSERT_TRUE(status) << "stopped again for want of the terminal, the SIGTERM still pending";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM); // as the parent reports a death by signal
  EXPECT_TRUE(same_modes(run.modes(), shell)) << "the shell's modes changed";
  EXPECT_EQ(run.output_with_paste_modes().substr(written), "") << "written from the background";
}

// A change of mode asked for just before the shell takes the terminal is not made from the
// background. The shim holds the program between its test for the foreground and its first
// change into key mode; meanwhile it is stopped from elsewhere, and the shell runs `bg`. The
// change must then stop the program, leave the shell's modes alone, and be made after `fg`.
TEST(Stopped, ModeChangeMeetingTheBackgroundWaitsForTheForeground) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  session_options options = session_options::foreground(true);
  options.shim = "keys-late";
  pty_session run(options);
  ASSERT_TRUE(eventually([&] { return blocked_in(run.pid(), sleep_calls()); }));
  kill(run.pid(), SIGSTOP);
  ASSERT_TRUE(run.wait_job_stop());
  run.background();
  const auto again = run.wait_job_stop();
  ASSERT_TRUE(again) << "the job must stop in the background";
  EXPECT_EQ(again->sig, SIGTTOU);
  EXPECT_TRUE(same_modes(again->found, run.initial_modes())) << "the shell's modes untouched";
  run.foreground();
  ASSERT_TRUE(run.wait_for(clear + menu));
  ASSERT_TRUE(run.wait_key_mode());
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// With no job-control parent (ssh -t, tmux new, xterm -e) the kernel throws every suspend
// away. Ctrl-Z at each of the four waits then writes nothing, and the next key acts.
TEST(NoJobControl, SuspendAtEveryWaitWritesNothing) {
  pty_session run; // the program leads a session of its own: an orphaned process group
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send(keys("<c-z>"));
  run.send("d");
  ASSERT_TRUE(run.wait_for_next(noun_prompt)) << "at the menu";
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  // The program takes the stop, finds no one to stop for, and waits for the line again; only
  // then is the next word typed, so that anything it wrote meanwhile comes before the word.
  std::vector<long> reads = poll_calls();
  reads.push_back(SYS_read);
  ASSERT_TRUE(eventually([&] { return blocked_in(run.pid(), reads); }));
  const long before = voluntary_switches(run.pid());
  run.send(keys("<c-z>")); // the terminal itself echoes it, and throws away the line so far
  ASSERT_TRUE(run.wait_for_next("^Z"));
  ASSERT_TRUE(eventually([&] {
    return voluntary_switches(run.pid()) > before && blocked_in(run.pid(), reads);
  })) << "the stop never woke the program, or it never waited again";
  run.send("cat\r");
  ASSERT_TRUE(run.wait_for_next("cat\n" + noun_prompt)) << "at a word prompt";
  std::string words;
  for (int i = 1; i < 28; ++i) {
    words += "w ";
  }
  run.send(words + "\r");
  ASSERT_TRUE(run.wait_for(adverb_prompt + "\n"));
  ASSERT_TRUE(run.wait_key_mode());
  ASSERT_TRUE(run.wait_for_story());
  run.send(keys("<c-z>"));
  run.send(" ");
  ASSERT_TRUE(run.wait_for_next(question)) << "at the story wait";
  run.send(keys("<c-z>"));
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.unmatched(), "\n") << "at the question: nothing but the end of its line";
}

// `setsid twaddle` with the terminal as its standard streams but not as its controlling
// terminal (it has none): the menu shows, the program waits for a key without spinning, and
// the keys play a turn.
TEST(NoJobControl, ATerminalThatIsNotTheControllingOne) {
  session_options options;
  options.job = job_control::none_not_controlling;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  std::vector<long> waits = poll_calls();
  waits.push_back(SYS_read);
  EXPECT_TRUE(eventually([&] { return blocked_in(run.pid(), waits); }))
      << "never blocked waiting for a key";
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// Stopped and continued from elsewhere (kill -STOP, kill -CONT) with no shell in between: the
// terminal is still in key mode as the program left it, which says nothing new of the user's
// modes. The menu shows again without a key, and the run still ends in the user's modes. Also
// when the continue comes after the program has looked for signals but before its key wait
// blocks: the shim holds the program in that moment, and the wait must still see it.
struct elsewhere_case {
  const char *name;
  friend void PrintTo(const elsewhere_case &c, std::ostream *os) { *os << c.name; }
  const char *shim;
};

class StopAndContinueFromElsewhere : public testing::TestWithParam<elsewhere_case> {};

TEST_P(StopAndContinueFromElsewhere, ShowsTheMenuAgain) {
  const elsewhere_case &c = GetParam();
  session_options options;
  if (c.shim != nullptr) {
    TWADDLE_SKIP_WITHOUT_PRELOAD();
    options.shim = c.shim;
  }
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  if (c.shim == nullptr) {
    ASSERT_TRUE(run.wait_key_mode());
  } else {
    ASSERT_TRUE(eventually([&] { return blocked_in(run.pid(), sleep_calls()); }));
  }
  kill(run.pid(), SIGSTOP);
  ASSERT_TRUE(run.wait_stopped(true));
  kill(run.pid(), SIGCONT);
  ASSERT_TRUE(run.wait_for_next(clear + menu));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

INSTANTIATE_TEST_SUITE_P(Table, StopAndContinueFromElsewhere,
                         testing::Values(elsewhere_case{"AtTheKeyWait", nullptr},
                                         elsewhere_case{"JustBeforeTheKeyWaitBlocks",
                                                        "key-poll-late"}),
                         case_name);

// A stop in the middle of a key press, while the program waits for the rest of it: after
// Escape, within the 50 ms that tell it from a function key, or inside a paste. After `fg`
// the menu shows again, and only then does the press act: Escape as a key without an action
// (a story), a paste as nothing, however much of it comes after the stop (then c tells the
// story). The shim holds the program in the wait that finds nothing more.
struct press_case {
  const char *name;
  friend void PrintTo(const press_case &c, std::ostream *os) { *os << c.name; }
  std::string before_stop;
  std::string after_stop; // what is still to come of the press, and a key that tells a story
};

class StoppedInAPress : public testing::TestWithParam<press_case> {};

TEST_P(StoppedInAPress, ShowsTheMenuThenActs) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  const press_case &c = GetParam();
  session_options options = session_options::foreground(true);
  options.shim = "timed-poll-late";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  ASSERT_TRUE(run.wait_key_mode());
  run.send(c.before_stop);
  ASSERT_TRUE(eventually([&] { return blocked_in(run.pid(), sleep_calls()); }));
  kill(run.pid(), SIGTSTP);
  const auto stop = run.wait_job_stop();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->sig, SIGTSTP);
  ASSERT_TRUE(run.wait_for(shell_prompt));
  EXPECT_EQ(run.unmatched(), "") << "the press acted while the job was stopped";
  run.foreground();
  ASSERT_TRUE(run.wait_for_next(clear + menu)) << "the menu again, before the press acts";
  run.send(c.after_stop);
  ASSERT_TRUE(run.wait_for_story());
  EXPECT_EQ(run.output().find(question), std::string::npos) << "a key of the paste acted";
  finish_run(run);
}

INSTANTIATE_TEST_SUITE_P(Table, StoppedInAPress,
                         testing::Values(press_case{"Escape", keys("<esc>"), ""},
                                         press_case{"Paste", "\x1b[200~nn", "nnn\x1b[201~c"}),
                         case_name);

// Stopped at a key read, by the suspend key or by SIGTSTP from elsewhere: the user's modes
// while stopped, key mode again after `fg`, and the same wait goes on.
struct stop_kind {
  const char *name;
  friend void PrintTo(const stop_kind &c, std::ostream *os) { *os << c.name; }
  void (*stop)(pty_session &run);
};

class StopAndContinue : public testing::TestWithParam<stop_kind> {};

TEST_P(StopAndContinue, UserModesWhileStoppedKeyModeAfter) {
  pty_session run(session_options::foreground());
  ASSERT_TRUE(run.wait_for(menu));
  const termios key_mode = run.modes();
  ASSERT_FALSE(same_modes(key_mode, run.initial_modes()));
  GetParam().stop(run);
  ASSERT_TRUE(run.wait_stopped(true)) << "the program must stop";
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes())) << "the user's modes while stopped";
  run.foreground();
  ASSERT_TRUE(run.wait_modes(key_mode));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopAndContinue,
    testing::Values(stop_kind{"CtrlZ", [](pty_session &run) { run.send(keys("<c-z>")); }},
                    stop_kind{"Sigtstp", [](pty_session &run) { kill(run.pid(), SIGTSTP); }}),
    case_name);

// Ctrl-Z as soon as a word prompt shows stops the program: line input is in force before the
// prompt is written. The shim switches line input on slowly, so that were the prompt written
// first, the Ctrl-Z would arrive in key mode and be a plain byte of the word.
TEST(StopAndContinue, CtrlZAsSoonAsAWordPromptShows) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  session_options options = session_options::foreground();
  options.shim = "line-late";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send(keys("<c-z>"));
  ASSERT_TRUE(run.wait_stopped(true)) << "Ctrl-Z must stop, not be a byte of the word";
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
  run.foreground();
  ASSERT_TRUE(run.wait_for(noun_prompt)) << "the prompt shown again after fg";
  run.send("cat\r");
  ASSERT_TRUE(run.wait_for("cat\n" + noun_prompt));
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes())) << "still line input";
  run.send(keys("<c-d>"));
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// As `kill %1` in a shell: SIGTERM, then SIGCONT, to a program stopped in the background,
// while another program (an editor, say) has the terminal in modes of its own. The program
// must die of the SIGTERM, not stop again for want of the terminal, and must leave the
// editor's modes alone: the user's were put back when it stopped.
TEST(StopAndContinue, TerminatedWhileStopped) {
  for (const char *locale : {"C.UTF-8", "C"}) {
    session_options options = session_options::foreground();
    options.locale = locale;
    pty_session run(options);
    ASSERT_TRUE(run.wait_for(clear));
    // Only once the parent holds the terminal is the program continued in the background.
    ASSERT_TRUE(run.stop_by_key());
    // What the stop gave back: paste mode off and, in an 8-bit locale, the ASCII set.
    ASSERT_TRUE(run.wait_until_output_ends_with(paste_off +
                                                (std::string_view(locale) == "C" ? "\x1b(B" : "")));
    const std::size_t written = run.output_with_paste_modes().size();
    termios editor = run.initial_modes();
    editor.c_lflag &= ~(ECHO | ICANON);
    editor.c_cc[VMIN] = 1;
    run.set_modes(editor);
    kill(run.pid(), SIGTERM);
    kill(run.pid(), SIGCONT);
    const auto status = run.wait_exit();
    ASSERT_TRUE(status) << "stopped again, the SIGTERM still pending";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM); // as the parent reports a death by signal
    EXPECT_TRUE(same_modes(run.modes(), editor)) << "the foreground program's modes overwritten";
    // Not even the ASCII set: the screen is the other program's.
    EXPECT_EQ(run.output_with_paste_modes().substr(written), "") << locale;
  }
}

// A Ctrl-Z just as the run ends, once the user's modes are back (so the terminal sends
// SIGTSTP) but before the program has let go of key mode: after `fg` the run must still end
// in the user's modes. The shim holds the program in that moment.
TEST(StopAndContinue, SuspendedWhileTheModesGoBack) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  session_options options = session_options::foreground();
  options.shim = "line-slow";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("c");
  ASSERT_TRUE(run.wait_for("ly!"));
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  run.send(keys("<c-z>"));
  ASSERT_TRUE(run.wait_stopped(true));
  ASSERT_TRUE(run.wait_terminal_with_shell());
  run.foreground();
  expect_clean_exit(run);
}

// The suspend key stops the whole job, as the terminal itself does: with `twaddle | tee`, tee
// stops too, and the shell sees a stopped job; `fg` continues both.
TEST(JobControl, SuspendKeyStopsTheWholePipeline) {
  session_options options = session_options::foreground();
  options.out = output_to::pipe_through_cat;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for_piped(menu));
  ASSERT_GT(run.peer(), 0);
  const termios key_mode = run.modes();
  ASSERT_TRUE(run.stop_by_key());
  EXPECT_TRUE(wait_process_stopped(run.peer(), true)) << "the other process of the job";
  run.foreground();
  ASSERT_TRUE(run.wait_modes(key_mode));
  EXPECT_TRUE(wait_process_stopped(run.peer(), false));
  run.send("c");
  ASSERT_TRUE(run.wait_for_piped("ly!"));
  run.send(" n");
  expect_clean_exit(run);
}

// Started in the background while the shell's line editor has echo and line input off: the
// program waits, stopped, for the terminal, and takes the user's modes only then.
TEST(JobControl, BackgroundStartTakesTheModesOfTheForeground) {
  session_options options;
  options.job = job_control::background;
  pty_session run(options);
  ASSERT_TRUE(run.wait_stopped(true)) << "a background program that wants the terminal stops";
  EXPECT_EQ(run.output(), "") << "nothing before it has the terminal";
  run.set_modes(run.initial_modes()); // the shell puts the user's modes back, then `fg`
  run.foreground();
  ASSERT_TRUE(run.wait_for(menu));
  const termios key_mode = run.modes();
  EXPECT_EQ(key_mode.c_lflag & (ECHO | ICANON | ISIG), 0U) << "key mode at the menu";
  EXPECT_EQ(key_mode.c_iflag & (IXON | ICRNL), 0U);
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  EXPECT_TRUE(run.wait_modes(run.initial_modes())) << "the user's modes for words";
  run.send("cat\r");
  ASSERT_TRUE(run.wait_for("cat\n" + noun_prompt)) << "echoed as typed";
  run.send(keys("<c-d>"));
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for("ly!"));
  finish_run(run);
}

// What the user sets with stty while the program is stopped is theirs from then on: in force
// for the words, and left behind at the end.
TEST(JobControl, ModesChangedWhileStoppedAreKept) {
  pty_session run(session_options::foreground());
  ASSERT_TRUE(run.wait_for(menu));
  ASSERT_TRUE(run.stop_by_key());
  termios changed = run.initial_modes();
  changed.c_cc[VERASE] = 0x08; // stty erase ^H
  changed.c_cc[VKILL] = 0x0b;  // stty kill ^K
  run.set_modes(changed);
  run.foreground();
  // Until key mode is back a key would be echoed.
  ASSERT_TRUE(run.wait_key_mode());
  run.send("d");
  // The prompt is written once line input is in force.
  ASSERT_TRUE(run.wait_for(noun_prompt));
  EXPECT_TRUE(same_modes(run.modes(), changed)) << "the changed modes for words";
  run.send("cax\bt\r"); // the new erase key rubs out the x on the screen
  ASSERT_TRUE(run.wait_for("cax\b \bt\n" + noun_prompt));
  run.send(keys("<c-d>"));
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for("ly!"));
  finish_run(run, changed);
}

void suspend_on_ctrl_y(termios &t) {
  t.c_cc[VSUSP] = 0x19;
}
void no_suspend_key(termios &t) {
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
}
void no_signal_keys(termios &t) { // stty -isig
  t.c_lflag &= ~ISIG;
}

struct suspend_case {
  const char *name;
  friend void PrintTo(const suspend_case &c, std::ostream *os) { *os << c.name; }
  void (*adjust)(termios &);
  const char *stops; // the key that suspends at a key wait, or nullptr for none
};

class SuspendKey : public testing::TestWithParam<suspend_case> {};

// The suspend key at a key wait is the user's own; Ctrl-Z, when it is not that, is an ordinary
// key: a key without an action at the menu, another turn at the question.
TEST_P(SuspendKey, IsTheUsersOwn) {
  const suspend_case &c = GetParam();
  session_options options = session_options::foreground();
  options.adjust_modes = c.adjust;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  const termios key_mode = run.modes();
  run.send(keys("<c-z>"));
  ASSERT_TRUE(run.wait_for(bare_story)) << "Ctrl-Z is a menu key without an action";
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send(keys("<c-z>"));
  ASSERT_TRUE(run.wait_for(clear + menu)) << "Ctrl-Z at the question starts a turn";
  if (c.stops != nullptr) {
    run.send(c.stops);
    ASSERT_TRUE(run.wait_stopped(true)) << "the user's suspend key stops";
    EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
    run.foreground();
    ASSERT_TRUE(run.wait_modes(key_mode));
  }
  run.send("c");
  ASSERT_TRUE(run.wait_for("ly!"));
  finish_run(run);
}

INSTANTIATE_TEST_SUITE_P(Table, SuspendKey,
                         testing::Values(suspend_case{"CtrlY", suspend_on_ctrl_y, "\x19"},
                                         suspend_case{"Undefined", no_suspend_key, nullptr},
                                         suspend_case{"SignalKeysOff", no_signal_keys, nullptr}),
                         case_name);

// Keys typed while the words are read, after the line of the last word, are keys: the way
// back into key mode throws nothing away. The program is stopped while they are typed, so
// they are surely queued behind that line when it goes on.
TEST(JobControl, KeysTypedAfterTheLastWordAreKept) {
  pty_session run(session_options::foreground());
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  ASSERT_TRUE(run.stop_by_key());
  std::string words;
  for (char w = 'a'; w < 'a' + 28; ++w) {
    words += w;
    words += ' ';
  }
  run.send(words + "\r n"); // the 28 words, then the story key and the answer
  ASSERT_TRUE(run.wait_for(words + "\n n")) << "echoed while stopped";
  run.foreground();
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for("ly!"));
  ASSERT_TRUE(run.wait_for(question));
  expect_clean_exit(run);
}

// A terminal that hangs up while the program is stopped: continued, it reads 0 bytes (not EIO
// as during a read), which ends the run like the end of input. Standard output is a pipe, so
// that no failed write ends the run instead.
struct hang_up_case {
  const char *name;
  friend void PrintTo(const hang_up_case &c, std::ostream *os) { *os << c.name; }
  bool ignore_sighup;
  int status; // as the job-control parent reports it: the exit status, or 128 + the signal
};

class HangUpWhileStopped : public testing::TestWithParam<hang_up_case> {};

TEST_P(HangUpWhileStopped, EndsTheRun) {
  session_options options = session_options::foreground();
  options.out = output_to::pipe;
  options.ignore_sighup = GetParam().ignore_sighup;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for_piped(menu));
  ASSERT_TRUE(run.stop_by_key());
  run.hang_up();
  ASSERT_TRUE(ends_with_status(run, GetParam().status)) << "still running after the hang-up";
}

INSTANTIATE_TEST_SUITE_P(Table, HangUpWhileStopped,
                         testing::Values(hang_up_case{"SighupIgnored", true, 0},
                                         hang_up_case{"SighupEnds", false, 128 + SIGHUP}),
                         case_name);

} // namespace
} // namespace twaddle::test
