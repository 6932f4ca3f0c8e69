// What /proc says a process is doing, for tests that wait for a state instead of a time.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <sys/types.h>

namespace twaddle::test {

// Whether the process is blocked in one of these system calls (numbers from sys/syscall.h).
inline bool blocked_in(pid_t pid, std::initializer_list<long> calls) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) {
    return false;
  }
  long number = -1;
  const int got = std::fscanf(f, "%ld", &number); // "running" while it is not blocked
  std::fclose(f);
  for (const long call : calls) {
    if (got == 1 && number == call) {
      return true;
    }
  }
  return false;
}

} // namespace twaddle::test
