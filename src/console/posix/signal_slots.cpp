#include "signal_slots.h"

#include <array> // std::size, without <iterator>'s locale headers, which musl lacks
#include <csignal>

namespace twaddle::signal_slots {
namespace {

// Every signal whose default action ends the process (Term and Core in signal(7)), each only
// where the system defines it and its default is to end the process; then the four of job
// control, and SIGWINCH, a change of the terminal's size. SIGIO ends a process by default on
// Linux alone: the BSDs and macOS ignore it.
constexpr int fixed[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,  SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,  SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#if defined(SIGIO) && defined(__linux__)
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
    SIGTSTP,   SIGCONT, SIGTTOU, SIGTTIN, SIGWINCH,
};
static_assert(std::size(fixed) <= count - most_realtime);

// The real-time signals, where the system has them: all of them end the process by default.
int first_realtime() {
#ifdef SIGRTMIN
  return SIGRTMIN;
#else
  return 0;
#endif
}

std::size_t realtime_count() {
#ifdef SIGRTMIN
  const int n = SIGRTMAX - SIGRTMIN + 1;
  return n < 0                                         ? 0
         : static_cast<std::size_t>(n) < most_realtime ? static_cast<std::size_t>(n)
                                                       : most_realtime;
#else
  return 0;
#endif
}

constexpr std::size_t realtime_slot = count - most_realtime;

} // namespace

std::size_t slot_of(int sig) {
  for (std::size_t i = 0; i < std::size(fixed); ++i) {
    if (fixed[i] == sig) {
      return i;
    }
  }
  const int first = first_realtime();
  if (first > 0 && sig >= first && static_cast<std::size_t>(sig - first) < realtime_count()) {
    return realtime_slot + static_cast<std::size_t>(sig - first);
  }
  return count;
}

int signal_at(std::size_t slot) {
  if (slot < std::size(fixed)) {
    return fixed[slot];
  }
  if (slot >= realtime_slot && slot - realtime_slot < realtime_count()) {
    return first_realtime() + static_cast<int>(slot - realtime_slot);
  }
  return 0;
}

} // namespace twaddle::signal_slots
