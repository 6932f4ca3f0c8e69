// How a process ended, as waitpid reports it, checked against the exit status wanted.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace twaddle::test {

inline testing::AssertionResult exited_with(int wait_status, int code) {
  if (!WIFEXITED(wait_status)) {
    return testing::AssertionFailure() << "did not exit: wait status " << wait_status
                                       << (WIFSIGNALED(wait_status) ? ", killed by signal " : "")
                                       << (WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0);
  }
  if (WEXITSTATUS(wait_status) != code) {
    return testing::AssertionFailure()
           << "exited with " << WEXITSTATUS(wait_status) << ", not " << code;
  }
  return testing::AssertionSuccess();
}

} // namespace twaddle::test
