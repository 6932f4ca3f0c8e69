// Stops and continues of every kind, under a shell that acts as bash does around a stopped
// job, and without any job control at all.
#include "eventually.h"
#include "proc_state.h"
#include "pty_session.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <termios.h>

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
  session_options options;
  options.job = job_control::foreground;
  options.line_editor = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  const termios key_mode = run.modes();
  ASSERT_TRUE(run.wait_key_mode());
  if (c.at == wait_at::question) {
    run.send("c");
    ASSERT_TRUE(run.wait_for_story());
    run.send(" ");
    ASSERT_TRUE(run.wait_for(question));
  }
  if (c.by_key) {
    run.send("\x1a");
  } else {
    kill(run.pid(), SIGSTOP);
  }
  const auto stop = run.wait_job_stop();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->sig, c.stop_sig);
  if (c.by_key) {
    EXPECT_TRUE(same_modes(stop->found, run.initial_modes())) << "the user's modes while stopped";
  }
  ASSERT_TRUE(run.wait_for(shell_prompt));
  run.foreground();
  if (c.at == wait_at::menu) {
    ASSERT_TRUE(run.wait_for_next(clear + menu));
  } else {
    ASSERT_TRUE(run.wait_for_next("\nDo another (y/n)?"));
  }
  ASSERT_TRUE(run.wait_modes(key_mode));
  if (c.at == wait_at::menu) {
    run.send("c");
    ASSERT_TRUE(run.wait_for_story());
    run.send(" ");
    ASSERT_TRUE(run.wait_for_next(question));
  }
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.unmatched(), "");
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
  session_options options;
  options.job = job_control::foreground;
  options.line_editor = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  ASSERT_TRUE(run.wait_key_mode());
  const termios key_mode = run.modes();
  for (const std::string &again : {clear + menu, std::string("\nDo another (y/n)?")}) {
    if (again != clear + menu) {
      run.send("c");
      ASSERT_TRUE(run.wait_for_story());
      run.send(" ");
      ASSERT_TRUE(run.wait_for(question));
    }
    run.send("\x1a");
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

// Started with SIGTTOU ignored, suspended, then `bg`: in the background the program writes
// nothing and leaves the shell's modes alone; it stops as job control stops a background
// program that wants the terminal. After `fg` it shows the menu again, in key mode.
TEST(Stopped, BgWithSigttouIgnoredWaitsForTheForeground) {
  session_options options;
  options.job = job_control::foreground;
  options.line_editor = true;
  options.ignore_sigttou = true;
  pty_session run(options);
  ASSERT_TRUE(run.wait_for(menu));
  ASSERT_TRUE(run.wait_key_mode());
  const termios key_mode = run.modes();
  run.send("\x1a");
  ASSERT_TRUE(run.wait_job_stop());
  ASSERT_TRUE(run.wait_for(shell_prompt));
  run.background();
  const auto again = run.wait_job_stop();
  ASSERT_TRUE(again) << "the job must stop in the background, not run on";
  EXPECT_TRUE(again->sig == SIGTTOU || again->sig == SIGTTIN) << again->sig;
  EXPECT_TRUE(same_modes(again->found, run.initial_modes())) << "the shell's modes untouched";
  ASSERT_TRUE(run.wait_for_next(shell_prompt)) << "nothing written in the background";
  run.foreground();
  ASSERT_TRUE(run.wait_for_next(clear + menu));
  ASSERT_TRUE(run.wait_modes(key_mode));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

// A change of mode asked for just before the shell takes the terminal is not made from the
// background. The shim holds the program between its test for the foreground and its first
// change into key mode; meanwhile it is stopped from elsewhere, and the shell runs `bg`. The
// change must then stop the program, leave the shell's modes alone, and be made after `fg`.
TEST(Stopped, ModeChangeMeetingTheBackgroundWaitsForTheForeground) {
  session_options options;
  options.job = job_control::foreground;
  options.line_editor = true;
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
  run.send("\x1a");
  run.send("d");
  ASSERT_TRUE(run.wait_for_next(noun_prompt)) << "at the menu";
  ASSERT_TRUE(run.wait_modes(run.initial_modes()));
  run.send("\x1a"); // the terminal itself echoes it, and throws away the line so far
  ASSERT_TRUE(run.wait_for_next("^Z"));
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
  run.send("\x1a");
  run.send(" ");
  ASSERT_TRUE(run.wait_for_next(question)) << "at the story wait";
  run.send("\x1a");
  run.send("n");
  expect_clean_exit(run);
  EXPECT_EQ(run.unmatched(), "") << "at the question";
}

// Stopped and continued from elsewhere (kill -STOP, kill -CONT) with no shell in between: the
// terminal is still in key mode as the program left it, which says nothing new of the user's
// modes. The menu shows again, and the run still ends in the user's modes.
TEST(NoJobControl, StopAndContinueFromElsewhere) {
  pty_session run;
  ASSERT_TRUE(run.wait_for(clear + menu));
  ASSERT_TRUE(run.wait_key_mode());
  kill(run.pid(), SIGSTOP);
  ASSERT_TRUE(run.wait_stopped(true));
  kill(run.pid(), SIGCONT);
  ASSERT_TRUE(run.wait_for_next(clear + menu));
  run.send("c");
  ASSERT_TRUE(run.wait_for_story());
  finish_run(run);
}

} // namespace
} // namespace twaddle::test
