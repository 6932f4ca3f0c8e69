#include "key_names.h"
#include "proc_state.h"
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <termios.h>

namespace twaddle::test {
namespace {

// In the sanitizer build AddressSanitizer catches these three to report a fault.
bool reported_by_sanitizer(int sig) {
#ifdef TWADDLE_SANITIZED
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
#else
  (void)sig;
  return false;
#endif
}

// Every signal whose default ends a program, sent at a key read: the program dies of that
// very signal, the terminal's modes back as they were.
struct signal_case {
  const char *name;
  friend void PrintTo(const signal_case &c, std::ostream *os) { *os << c.name; }
  int sig;
};

class FatalSignals : public testing::TestWithParam<signal_case> {};

TEST_P(FatalSignals, LeaveTheTerminalAsItWas) {
  const int sig = GetParam().sig;
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu)); // key mode is in force from here on
  ASSERT_FALSE(same_modes(run.modes(), run.initial_modes()));
  kill(run.pid(), sig);
  if (!reported_by_sanitizer(sig)) {
    expect_death_by(run, sig);
    return;
  }
  // The sanitizer's own handler has the last word: it reports the fault and exits.
  const auto status = run.wait_exit();
  ASSERT_TRUE(status) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_NE(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FatalSignals,
    testing::Values(signal_case{"Sigterm", SIGTERM}, signal_case{"Sighup", SIGHUP},
                    signal_case{"Sigquit", SIGQUIT}, signal_case{"Sigint", SIGINT},
                    signal_case{"Sigill", SIGILL}, signal_case{"Sigtrap", SIGTRAP},
                    signal_case{"Sigabrt", SIGABRT}, signal_case{"Sigbus", SIGBUS},
                    signal_case{"Sigfpe", SIGFPE}, signal_case{"Sigusr1", SIGUSR1},
                    signal_case{"Sigsegv", SIGSEGV}, signal_case{"Sigusr2", SIGUSR2},
                    signal_case{"Sigpipe", SIGPIPE}, signal_case{"Sigalrm", SIGALRM},
                    signal_case{"Sigstkflt", SIGSTKFLT}, signal_case{"Sigxcpu", SIGXCPU},
                    signal_case{"Sigxfsz", SIGXFSZ}, signal_case{"Sigvtalrm", SIGVTALRM},
                    signal_case{"Sigprof", SIGPROF}, signal_case{"Sigio", SIGIO},
                    signal_case{"Sigpwr", SIGPWR}, signal_case{"Sigsys", SIGSYS},
                    signal_case{"Sigrtmin", SIGRTMIN}, signal_case{"Sigrtmin7", SIGRTMIN + 7},
                    signal_case{"Sigrtmax", SIGRTMAX}),
    case_name);

TEST(ExitPaths, AnswerNEndsWithTheModesBack) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("c n");
  expect_clean_exit(run);
}

// In a word read the user's own modes are in force: Ctrl-C is the interrupt key again.
TEST(ExitPaths, CtrlCInAWordReadInterrupts) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send("half a wo");
  ASSERT_TRUE(run.wait_for("half a wo"));
  run.send("\x03");
  expect_death_by(run, SIGINT);
}

// Standard output a pipe nobody reads: the menu, the first write, raises SIGPIPE.
TEST(ExitPaths, ClosedStdoutPipeDiesOfSigpipe) {
  session_options options;
  options.out = output_to::closed_pipe;
  pty_session run(options);
  expect_death_by(run, SIGPIPE);
}

// A terminal that hangs up at a key read, with SIGHUP ignored: the read ends, and so does the
// run, with status 0.
TEST(ExitPaths, HangUpWithSighupIgnoredEndsTheRun) {
  session_options options;
  options.ignore_sighup = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.hang_up();
  ASSERT_TRUE(ends_with_status(run, 0)) << "still running after the hang-up";
}

// On a terminal that is not UTF-8 the menu box is drawn in the terminal's line-drawing set. A
// death in the middle of a box line puts the ASCII set back, as it puts the modes back: the
// shim cuts the first box line short just after the switch and sends SIGTERM.
TEST(Signals, DeathInTheMiddleOfTheBoxPutsAsciiBack) {
  session_options options;
  options.term = "xterm";
  options.locale = "C";
  options.shim = "box-cut";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + "\x1b(0l")); // the corner, and no more of the line
  EXPECT_TRUE(run.wait_for_next("\x1b(B"));
  expect_death_by(run, SIGTERM);
}

// A signal that meets a write held up by Ctrl-S ends the program at once: it does not wait
// for a Ctrl-Q that never comes. In an 8-bit locale, where the way out also puts the ASCII set
// back, on a screen that takes nothing. Ctrl-S stops output in the user's line input, so the
// prompt after the first word is the write held up.
TEST(Signals, EndTheProgramWhileCtrlSHoldsAWrite) {
  session_options options;
  options.locale = "C";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  ASSERT_NE(run.modes().c_iflag & IXON, 0U) << "Ctrl-S must stop output";
  run.send(keys("<c-s>cat<enter>"));
  ASSERT_TRUE(run.wait_blocked_in_write());
  kill(run.pid(), SIGTERM);
  expect_death_by(run, SIGTERM);
}

// The same, the signal coming just before the wait for room begins: the shim holds the
// program there until the signal has come. The wait must still see it, and not block.
TEST(Signals, EndTheProgramComingJustBeforeTheWaitForRoom) {
  session_options options;
  options.shim = "poll-late";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  run.send(keys("<c-s>cat<enter>"));
  ASSERT_TRUE(eventually([&] { return blocked_in(run.pid(), sleep_calls()); }));
  kill(run.pid(), SIGTERM);
  expect_death_by(run, SIGTERM);
}

TEST(Signals, IgnoredAtStartStaysIgnored) {
  session_options options;
  options.ignore_sighup = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  kill(run.pid(), SIGHUP); // were it not ignored, the run would die of it, not end with n
  run.send("c n");
  expect_clean_exit(run);
}

TEST(Signals, CtrlZIsNeverAMenuKey) {
  // Without job control the stop is discarded by the kernel, and the read simply goes on.
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("\x1a");
  run.send("c");
  ASSERT_TRUE(run.wait_for("  So, "));
  EXPECT_EQ(run.output().find(", ,!"), std::string::npos) << "style C, not the empty table";
  run.send(" n");
  ASSERT_TRUE(run.wait_exit());
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
}

// Stopped at a key read, by the suspend key or by SIGTSTP from elsewhere: the user's modes
// while stopped, key mode again after `fg`, and the same wait goes on.
struct stop_case {
  const char *name;
  friend void PrintTo(const stop_case &c, std::ostream *os) { *os << c.name; }
  void (*stop)(pty_session &run);
};

class StopAndContinue : public testing::TestWithParam<stop_case> {};

TEST_P(StopAndContinue, UserModesWhileStoppedKeyModeAfter) {
  session_options options;
  options.job = job_control::foreground;
  pty_session run(options);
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
    testing::Values(stop_case{"CtrlZ", [](pty_session &run) { run.send("\x1a"); }},
                    stop_case{"Sigtstp", [](pty_session &run) { kill(run.pid(), SIGTSTP); }}),
    case_name);

// Ctrl-Z as soon as a word prompt shows stops the program: line input is in force before the
// prompt is written. The shim switches line input on slowly, so that were the prompt written
// first, the Ctrl-Z would arrive in key mode and be a plain byte of the word.
TEST(StopAndContinue, CtrlZAsSoonAsAWordPromptShows) {
  session_options options;
  options.job = job_control::foreground;
  options.shim = "line-late";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send("\x1a");
  ASSERT_TRUE(run.wait_stopped(true)) << "Ctrl-Z must stop, not be a byte of the word";
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
  run.foreground();
  ASSERT_TRUE(run.wait_for(noun_prompt)) << "the prompt shown again after fg";
  run.send("cat\r");
  ASSERT_TRUE(run.wait_for("cat\n" + noun_prompt));
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes())) << "still line input";
  run.send("\x04");
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// As `kill %1` in a shell: SIGTERM, then SIGCONT, to a program stopped in the background,
// while another program (an editor, say) has the terminal in modes of its own. The program
// must die of the SIGTERM, not stop again for want of the terminal, and must leave the
// editor's modes alone: the user's were put back when it stopped.
TEST(StopAndContinue, TerminatedWhileStopped) {
  session_options options;
  options.job = job_control::foreground;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  // Only once the parent holds the terminal is the program continued in the background.
  ASSERT_TRUE(run.stop_by_key());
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
}

// A Ctrl-Z just as the run ends, once the user's modes are back (so the terminal sends
// SIGTSTP) but before the program has let go of key mode: after `fg` the run must still end
// in the user's modes. The shim holds the program in that moment.
TEST(StopAndContinue, SuspendedWhileTheModesGoBack) {
  session_options options;
  options.job = job_control::foreground;
  options.shim = "line-slow";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("c");
  ASSERT_TRUE(run.wait_for("ly!"));
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n");
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  run.send("\x1a");
  ASSERT_TRUE(run.wait_stopped(true));
  ASSERT_TRUE(run.wait_terminal_with_shell());
  run.foreground();
  expect_clean_exit(run);
}

// The suspend key stops the whole job, as the terminal itself does: with `twaddle | tee`, tee
// stops too, and the shell sees a stopped job; `fg` continues both.
TEST(JobControl, SuspendKeyStopsTheWholePipeline) {
  session_options options;
  options.job = job_control::foreground;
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
  const termios keys = run.modes();
  EXPECT_EQ(keys.c_lflag & (ECHO | ICANON | ISIG), 0U) << "key mode at the menu";
  EXPECT_EQ(keys.c_iflag & (IXON | ICRNL), 0U);
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  EXPECT_TRUE(run.wait_modes(run.initial_modes())) << "the user's modes for words";
  run.send("cat\r");
  ASSERT_TRUE(run.wait_for("cat\n" + noun_prompt)) << "echoed as typed";
  run.send("\x04");
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for("ly!"));
  finish_run(run);
}

// Text typed during a custom entry can be corrected whenever it is typed: the second word
// and its Enter arrive in one burst with the first, and the two Backspaces after it rub it
// out, so the second word is "ab". Between two word reads the terminal stays in line input.
TEST(WordEntry, TextTypedBetweenTwoReadsCanBeCorrected) {
  const std::time_t from = std::time(nullptr);
  pty_session run;
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send("w1\rw2");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send("\x7f\x7f"
           "ab\r");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send("\x04");
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for_story());
  const std::time_t to = std::time(nullptr);
  word_table word{};
  word[0].content = {'w', '1'};
  word[1].content = {'a', 'b'};
  const std::string out = run.output();
  const std::string told = out.substr(out.rfind(adverb_prompt) + adverb_prompt.size());
  EXPECT_TRUE(told_at_some_second(told, word, from, to)) << told;
  finish_run(run);
}

// A terminal that will not take key mode is read as a plain stream in the user's own modes,
// as when standard input is not a terminal: each key is one byte of the typed lines. So the
// cursor key's three bytes are three keys (a story, its key, another turn) and Enter is the
// next menu key, which tells another story at once.
class RefusedKeyMode : public testing::TestWithParam<const char *> {};

TEST_P(RefusedKeyMode, ReadsKeysAsAStream) {
  session_options options;
  options.shim = GetParam();
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
  run.send("\x1b[A\r");
  ASSERT_TRUE(run.wait_for("ly!"));
  ASSERT_TRUE(run.wait_for(question));
  ASSERT_TRUE(run.wait_for(clear + menu));
  ASSERT_TRUE(run.wait_for("ly!")) << "Enter is the next menu key";
  run.send(" n\r");
  expect_clean_exit(run);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedKeyMode, testing::Values("refuse-keys", "ignore-keys"),
                         [](const testing::TestParamInfo<const char *> &info) {
                           return info.param[0] == 'r' ? "Fails" : "ChangesNothing";
                         });

// What the user sets with stty while the program is stopped is theirs from then on: in force
// for the words, and left behind at the end.
TEST(JobControl, ModesChangedWhileStoppedAreKept) {
  session_options options;
  options.job = job_control::foreground;
  pty_session run(options);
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
  run.send("\x04");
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
  session_options options;
  options.job = job_control::foreground;
  options.adjust_modes = c.adjust;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  const termios key_mode = run.modes();
  run.send("\x1a");
  ASSERT_TRUE(run.wait_for(bare_story)) << "Ctrl-Z is a menu key without an action";
  run.send(" ");
  ASSERT_TRUE(run.wait_for(question));
  run.send("\x1a");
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
  session_options options;
  options.job = job_control::foreground;
  pty_session run(options);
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
  session_options options;
  options.job = job_control::foreground;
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

// A terminal that hangs up while the program is busy writing to it: the write fails with EIO,
// which ends the run as a hang-up does, with status 0 and no complaint. The test reads
// nothing, so the terminal's output fills up and the program blocks in a write first.
TEST(HangUp, WhileWritingEndsTheRunQuietly) {
  session_options options;
  options.ignore_sighup = true; // else SIGHUP would end it first
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  std::string turns;
  for (int i = 0; i < 300; ++i) {
    turns += "c y";
  }
  run.send(turns);
  ASSERT_TRUE(run.wait_blocked_in_write());
  run.hang_up();
  ASSERT_TRUE(ends_with_status(run, 0)) << "still running after the hang-up";
}

// A job left behind by a script that has ended (sh -c 'twaddle </dev/tty & sleep 1'): the
// shell has the terminal back and the program's group is orphaned, so its key read fails with
// EIO. That ends the run quietly, with status 0, as a hang-up does.
TEST(LostTerminal, LeftBehindByAScriptEndsQuietly) {
  session_options options;
  options.job = job_control::foreground;
  options.job_kind = job_is::script_ending;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.end_script();
  ASSERT_TRUE(run.wait_terminal_with_shell());
  run.send("c");
  ASSERT_TRUE(ends_with_status(run, 0)) << "still running";
  EXPECT_EQ(run.unmatched(), "") << "nothing written, no complaint";
}

// A line that reports EIO at a key read, as some do when they hang up (a preloaded read stands
// in for one): that ends the run quietly too, with status 0 and the modes back.
TEST(LostTerminal, KeyReadsFailingWithEioEndTheRunQuietly) {
  session_options options;
  options.shim = "read-eio";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("c");
  expect_clean_exit(run);
  EXPECT_EQ(run.unmatched(), "") << "nothing written, no complaint";
}

// Run by a script, as `sh -c 'twaddle; :'` runs it, the program is not its group's leader:
// keys still act at once, without echo.
TEST(NotGroupLeader, KeysActAtOnceWithoutEcho) {
  session_options options;
  options.job = job_control::foreground;
  options.job_kind = job_is::script;
  options.arguments = {"--seed=3"};
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send("a");
  ASSERT_TRUE(run.wait_for_next(story(style('a'), 3))) << "the story at once, the key not echoed";
  finish_run(run);
}

// Keys from the terminal, output to a full disk: the first write fails, and the run ends there
// with the message and status 1, without waiting for a key.
TEST(WriteFailure, FullDiskEndsTheRunWithoutAKey) {
  session_options options;
  options.out = output_to::full_disk;
  pty_session run(options);
  ASSERT_TRUE(ends_with_status(run, 1)) << "waiting for a key";
  EXPECT_TRUE(run.wait_for("twaddle: write error: No space left on device\n"));
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
}

// The output pipe's reader goes away during a custom entry, SIGPIPE ignored: the next prompt's
// write fails and the run ends with the write error, without waiting for the other words.
TEST(WriteFailure, OutputPipeClosedDuringACustomEntry) {
  session_options options;
  options.out = output_to::pipe;
  options.ignore_sigpipe = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for_piped(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for_piped(noun_prompt));
  run.close_pipe();
  run.send("cat\r");
  ASSERT_TRUE(ends_with_status(run, 1)) << "waiting for the other words";
  EXPECT_TRUE(run.wait_for("twaddle: write error: Broken pipe\n"));
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
}

} // namespace
} // namespace twaddle::test
