// Every way a run ends, and what the terminal is left in: signals, hang-ups, a lost terminal,
// failed writes, a terminal that refuses key mode.
#include "key_names.h"
#include "proc_state.h"
#include "program_under_test.h"
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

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
  if (sig >= SIGRTMIN && program_under_test().other_machine) {
    GTEST_SKIP() << "under an emulator the real-time signals are the emulator's to number";
  }
  if (sig == SIGRTMIN && program_under_test().other_c_library) {
    GTEST_SKIP() << "another C library may keep this number for itself";
  }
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

// Killed at a wait, the program first ends the line its text left open, so that what the
// shell says of the death ("Terminated") begins a line of its own, on the screen or in the
// transcript of `twaddle | tee`; a line not left open gets nothing. Each row: the keys that
// reach the wait, what is then written last (at the story wait, the whole story), the signal,
// and whether the screen is a pipe.
struct open_line_case {
  const char *name;
  friend void PrintTo(const open_line_case &c, std::ostream *os) { *os << c.name; }
  const char *keys;
  std::string reached;
  int sig;
  bool piped;
  std::string added;
};

class DeathAtAWait : public testing::TestWithParam<open_line_case> {};

TEST_P(DeathAtAWait, EndsTheLineLeftOpen) {
  const open_line_case &c = GetParam();
  session_options options;
  options.out = c.piped ? output_to::pipe : output_to::terminal;
  pty_session run(options);
  const auto wait_for = [&](std::string_view text) {
    return c.piped ? run.wait_for_piped(text) : run.wait_for(text);
  };
  ASSERT_TRUE(wait_for(menu));
  if (*c.keys != '\0') {
    run.send(c.keys);
    ASSERT_TRUE(c.reached.empty() ? run.wait_for_story() : wait_for(c.reached));
  }
  kill(run.pid(), c.sig);
  expect_death_by(run, c.sig);
  ASSERT_TRUE(wait_for(c.added)); // read to the end
  const std::string &out = c.piped ? run.piped_output() : run.output();
  EXPECT_TRUE(out.ends_with(c.reached + c.added)) << testing::PrintToString(out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeathAtAWait,
    testing::Values(open_line_case{"SigtermAtTheQuestion", "c ", question, SIGTERM, false, "\n"},
                    open_line_case{"SighupAtTheStoryWait", "c", "", SIGHUP, false, "\n"},
                    open_line_case{"SigintAtAWordPrompt", "d", noun_prompt, SIGINT, false, "\n"},
                    open_line_case{"SigtermAtTheMenu", "", menu, SIGTERM, false, ""},
                    open_line_case{"SigtermAtTheQuestionIntoAPipe", "c ", question, SIGTERM, true,
                                   "\n"}),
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
  run.send(keys("<c-c>"));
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
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  session_options options;
  options.term = "xterm";
  options.locale = "C";
  options.shim = "box-cut";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + "\x1b(0l")); // the corner, and no more of the line
  EXPECT_TRUE(run.wait_for_next("\x1b(B"));
  expect_death_by(run, SIGTERM);
}

// The writes to the screen and the waits for room on it in a run of `turns` stories of style
// C, as the shim counts them.
std::pair<long, long> screen_calls(int turns) {
  char path[] = "/tmp/twaddle-counts-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    return {-1, -1};
  }
  close(fd);
  setenv("TWADDLE_SHIM_COUNTS", path, 1);
  session_options options;
  options.shim = "screen-calls";
  {
    pty_session run(options);
    unsetenv("TWADDLE_SHIM_COUNTS");
    for (int turn = 0; turn < turns; ++turn) {
      EXPECT_TRUE(run.wait_for(menu));
      run.send("c");
      EXPECT_TRUE(run.wait_for_story());
      run.send(" ");
      EXPECT_TRUE(run.wait_for(question));
      run.send(turn + 1 < turns ? "y" : "n");
    }
    expect_clean_exit(run);
  }
  long writes = -1;
  long waits = -1;
  if (std::FILE *f = std::fopen(path, "r"); f != nullptr) {
    EXPECT_EQ(std::fscanf(f, "writes %ld waits %ld", &writes, &waits), 2); // NOLINT(cert-err34-c)
    (void)std::fclose(f);
  }
  unlink(path);
  return {writes, waits};
}

// On a terminal each text is one write, and none waits first for room: a turn's texts (the
// clearing, the menu's seven lines, the story, the question) make no call beside their writes
// while the terminal takes them, as a plain program's would. A wait for room comes only where
// a write would block (Ctrl-S, below). Two more turns add their writes and no wait.
TEST(Writes, OnATerminalAreOneCallEachWithoutAWaitForRoom) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  const auto [writes_one, waits_one] = screen_calls(1);
  const auto [writes_three, waits_three] = screen_calls(3);
  ASSERT_GE(writes_one, 0);
  ASSERT_GE(writes_three, 0);
  EXPECT_EQ(writes_three - writes_one, 2 * (1 + 7 + 1 + 1)) << "a text not written at once";
  EXPECT_EQ(waits_three, waits_one) << "turns that wait for room the terminal has";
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
  TWADDLE_SKIP_WITHOUT_PRELOAD();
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
  run.send(keys("<c-z>"));
  run.send("c");
  ASSERT_TRUE(run.wait_for("  So, "));
  EXPECT_EQ(run.output().find(", ,!"), std::string::npos) << "style C, not the empty table";
  run.send(" n");
  ASSERT_TRUE(run.wait_exit());
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
}

// Text typed during a custom entry can be corrected whenever it is typed: the second word
// and its Enter arrive in one burst with the first, and the two Backspaces after it rub it
// out, so the second word is "ab". Between two word reads the terminal stays in line input.
TEST(WordEntry, TextTypedBetweenTwoReadsCanBeCorrected) {
  session_options options;
  options.arguments = {"--seed=300"};
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  run.send("d");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send("w1\rw2");
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send(keys("<bs><bs>ab<enter>"));
  ASSERT_TRUE(run.wait_for(noun_prompt));
  run.send(keys("<c-d>"));
  ASSERT_TRUE(run.wait_for(adverb_prompt));
  ASSERT_TRUE(run.wait_for_story());
  word_table word{};
  word[0].content = {'w', '1'};
  word[1].content = {'a', 'b'};
  const std::string out = run.output();
  const std::string told = out.substr(out.rfind(adverb_prompt) + adverb_prompt.size());
  EXPECT_EQ(told, story(word, 300));
  finish_run(run);
}

// A terminal that will not take key mode is read as a plain stream in the user's own modes,
// as when standard input is not a terminal: each key is one byte of the typed lines. So the
// cursor key's three bytes are three keys (a story, its key, another turn) and Enter is the
// next menu key, which tells another story at once.
class RefusedKeyMode : public testing::TestWithParam<const char *> {};

TEST_P(RefusedKeyMode, ReadsKeysAsAStream) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  session_options options;
  options.shim = GetParam();
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  EXPECT_TRUE(same_modes(run.modes(), run.initial_modes()));
  run.send(keys("<up><enter>"));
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

// Where the terminal refuses key mode the program gives the terminal back at once, and with it
// SIGTTOU and SIGTTIN as it found them, which it had set to their defaults to wait for the
// foreground: ignored, blocked, or at their defaults.
struct stops_at_start {
  const char *name;
  friend void PrintTo(const stops_at_start &c, std::ostream *os) { *os << c.name; }
  bool ignored;
  bool blocked;
};

class RefusedKeyModeStops : public testing::TestWithParam<stops_at_start> {};

TEST_P(RefusedKeyModeStops, AreGivenBackAsTheyWere) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  const stops_at_start &c = GetParam();
  session_options options;
  options.shim = "refuse-keys";
  options.ignore_sigttou = options.ignore_sigttin = c.ignored;
  options.block_sigttou_sigttin = c.blocked;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  for (const int sig : {SIGTTOU, SIGTTIN}) {
    EXPECT_EQ(in_signal_set(signal_set(run.pid(), "SigIgn"), sig), c.ignored) << sig;
    EXPECT_EQ(in_signal_set(signal_set(run.pid(), "SigBlk"), sig), c.blocked) << sig;
  }
  run.send("c\r"); // in the user's line input: c tells the story, the line's end is its key
  ASSERT_TRUE(run.wait_for(question));
  run.send("n\r");
  expect_clean_exit(run);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedKeyModeStops,
                         testing::Values(stops_at_start{"Default", false, false},
                                         stops_at_start{"Ignored", true, false},
                                         stops_at_start{"Blocked", false, true}),
                         case_name);

// The same, seen as a user sees it: with their defaults given back, Ctrl-Z stops the job, and
// after `bg` its read of the terminal stops it again, by SIGTTIN, until `fg`.
TEST(RefusedKeyModeJob, BgStopsItAgainForWantOfTheTerminal) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  session_options options = session_options::foreground(true);
  options.shim = "refuse-keys";
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(clear + menu));
  run.send(keys("<c-z>"));
  auto stop = run.wait_job_stop();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->sig, SIGTSTP);
  run.background();
  stop = run.wait_job_stop();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->sig, SIGTTIN);
  run.foreground();
  run.send("c\r");
  ASSERT_TRUE(run.wait_for(question));
  run.send("n\r");
  expect_clean_exit(run);
}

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
  session_options options = session_options::foreground();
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
  TWADDLE_SKIP_WITHOUT_PRELOAD();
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
  session_options options = session_options::foreground();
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
