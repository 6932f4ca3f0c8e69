// What /proc says a process is doing, for tests that wait for a state instead of a time.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sys/types.h>

namespace twaddle::test {

// Whether the process is blocked in one of these system calls (numbers from sys/syscall.h).
inline bool blocked_in(pid_t pid, std::initializer_list<long> calls) {
  char path[64];
  (void)std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) {
    return false;
  }
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, f) != nullptr; // "running" while not blocked
  (void)std::fclose(f);
  char *end = nullptr;
  const long number = got ? std::strtol(line, &end, 10) : -1;
  if (end == line) {
    return false;
  }
  for (const long call : calls) {
    if (number == call) {
      return true;
    }
  }
  return false;
}

} // namespace twaddle::test
