// What /proc says a process is doing, for tests that wait for a state instead of a time.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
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

// The system call a process is blocked in and its first argument; the number is -1 while it
// is not blocked in one.
struct blocked_call {
  long number = -1;
  unsigned long first = 0;
};

inline blocked_call call_blocked_in(pid_t pid) {
  char path[64];
  (void)std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) {
    return {};
  }
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, f) != nullptr; // "running" while not blocked
  (void)std::fclose(f);
  if (!got) {
    return {};
  }
  char *end = nullptr;
  const long number = std::strtol(line, &end, 10);
  if (end == line) {
    return {};
  }
  return {number, std::strtoul(end, nullptr, 16)};
}

inline bool is_one_of(long number, const std::vector<long> &calls) {
  for (const long call : calls) {
    if (number == call) {
      return true;
    }
  }
  return false;
}

// How many times the process has given up the processor to wait: it grows each time the
// process blocks again, so a process seen blocked with a greater count has woken and waited
// anew. -1 where it cannot be read.
inline long voluntary_switches(pid_t pid) {
  char path[64];
  (void)std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) {
    return -1;
  }
  long count = -1;
  char line[256];
  constexpr std::string_view field = "voluntary_ctxt_switches:";
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::string_view(line).starts_with(field)) {
      count = std::strtol(line + field.size(), nullptr, 10);
      break;
    }
  }
  (void)std::fclose(f);
  return count;
}

// A signal set of the process as /proc shows it: "SigBlk" (blocked), "SigIgn" (ignored) and
// so on. Bit n - 1 is signal n.
inline unsigned long long signal_set(pid_t pid, const char *field) {
  char path[64];
  (void)std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) {
    return 0;
  }
  unsigned long long set = 0;
  char line[256];
  const std::string_view name(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    const std::string_view here(line);
    if (here.starts_with(name) && here.substr(name.size()).starts_with(":")) {
      set = std::strtoull(line + name.size() + 1, nullptr, 16);
      break;
    }
  }
  (void)std::fclose(f);
  return set;
}

inline bool in_signal_set(unsigned long long set, int sig) {
  return ((set >> (sig - 1)) & 1U) != 0;
}

// Whether the process is blocked in one of these system calls.
inline bool blocked_in(pid_t pid, const std::vector<long> &calls) {
  return is_one_of(call_blocked_in(pid).number, calls);
}

// Whether two descriptors of the process name the same file: the same terminal, say, the
// second opened again.
inline bool same_open_target(pid_t pid, int a, int b) {
  if (a == b) {
    return true;
  }
  char path[64];
  char target_a[256] = {};
  char target_b[256] = {};
  (void)std::snprintf(path, sizeof path, "/proc/%d/fd/%d", static_cast<int>(pid), a);
  const ssize_t na = readlink(path, target_a, sizeof target_a - 1);
  (void)std::snprintf(path, sizeof path, "/proc/%d/fd/%d", static_cast<int>(pid), b);
  const ssize_t nb = readlink(path, target_b, sizeof target_b - 1);
  return na > 0 && na == nb && std::strcmp(target_a, target_b) == 0;
}

// Whether the process is blocked for want of room to write: in a write, or in a poll whose
// first descriptor it waits on is standard output (or the terminal it is, opened again), for
// room (the poll's descriptors are read
// from the process's memory, which its parent may do).
inline bool blocked_for_room_to_write(pid_t pid) {
  const blocked_call call = call_blocked_in(pid);
  if (is_one_of(call.number, write_calls())) {
    return true;
  }
  if (!is_one_of(call.number, poll_calls())) {
    return false;
  }
  pollfd first{};
  const iovec here{&first, sizeof first};
  // NOLINTNEXTLINE(performance-no-int-to-ptr): an address in the other process
  const iovec there{reinterpret_cast<void *>(call.first), sizeof first};
  const bool got =
      process_vm_readv(pid, &here, 1, &there, 1, 0) == static_cast<ssize_t>(sizeof first);
  return got && (first.events & POLLOUT) != 0 && same_open_target(pid, first.fd, STDOUT_FILENO);
}

} // namespace twaddle::test
