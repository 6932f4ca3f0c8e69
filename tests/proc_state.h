// What /proc says a process is doing, for tests that wait for a state instead of a time.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sys/syscall.h>
#include <sys/types.h>
#include <vector>

namespace twaddle::test {

// The system calls that a wait with poll, a sleep or a write can be blocked in. Which exist
// depends on the architecture: arm64, riscv64 and loong64 have no poll, and 32-bit ones add
// forms with 64-bit times, which their C library calls first.
inline std::vector<long> poll_calls() {
  return {
#ifdef SYS_poll
      SYS_poll,
#endif
#ifdef SYS_ppoll_time64
      SYS_ppoll_time64,
#endif
      SYS_ppoll};
}

inline std::vector<long> sleep_calls() {
  return {
#ifdef SYS_nanosleep
      SYS_nanosleep,
#endif
#ifdef SYS_clock_nanosleep_time64
      SYS_clock_nanosleep_time64,
#endif
      SYS_clock_nanosleep};
}

inline std::vector<long> write_calls() {
  return {SYS_write};
}

// Whether the process is blocked in one of these system calls.
inline bool blocked_in(pid_t pid, const std::vector<long> &calls) {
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
