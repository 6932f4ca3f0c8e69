#include "console/posix/terminal.h"
#include "pty_session.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace twaddle::test {
namespace {

// The signal handlers share one set of saved modes, so only one terminal object may have the
// terminal at a time; a second one made meanwhile does nothing, its give_back() included.
// Run in a child whose standard input is a fresh pseudo-terminal; the exit status has one bit
// for each check that failed.
TEST(TerminalObject, OnlyOneHasTheTerminalAtATime) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    termios before{};
    tcgetattr(STDIN_FILENO, &before);
    int failed = 0;
    {
      terminal first;
      terminal second;
      failed |= first.active() ? 0 : 1;
      failed |= second.active() ? 2 : 0;
      second.give_back();
      termios now{};
      tcgetattr(STDIN_FILENO, &now);
      failed |= (now.c_lflag & ICANON) != 0 ? 4 : 0; // key mode still in force
      first.give_back();
      terminal third;
      failed |= third.active() ? 0 : 8; // free again once the first has let go
    }
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    failed |= same_modes(after, before) ? 0 : 16;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits of the checks that failed";
}

} // namespace
} // namespace twaddle::test
