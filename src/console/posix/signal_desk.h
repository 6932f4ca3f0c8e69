// The signal desk: where the signals that come while the program has the terminal are
// received, as OpenBSD's readpassphrase receives them. A handler records which signal came and
// writes a byte into a pipe that every wait polls, nothing more; plain code takes what came
// (take_arrivals) and acts on it. Only the synchronous faults, after which no plain code runs,
// act in their handler: they call the hook the desk was given, then end the program.
//
// The handlers share one record, so only one desk holds the signals at a time. A signal
// ignored at start (as under nohup) stays ignored.
#pragma once

#include "signal_slots.h"

#include <csignal>
#include <cstddef>

namespace twaddle {

// The signals that came since the last look.
struct arrivals {
  int fatal = 0; // a signal that ends the program, 0 for none
  bool stop = false;
  bool cont = false;
  bool resized = false; // the terminal's size has changed
};

class signal_desk {
public:
  // Called in the fault handler, before the fault ends the program.
  using fault_hook = void (*)(void *context);

  signal_desk() = default;
  ~signal_desk() { give_back(); }
  signal_desk(const signal_desk &) = delete;
  signal_desk &operator=(const signal_desk &) = delete;

  // Whether some desk holds the signals now.
  static bool busy();

  // SIGTTOU and SIGTTIN with their default actions, and not blocked: a program in the
  // background that wants the terminal is then stopped by them until it is in the foreground.
  void take_job_control_stops();

  // The wake-up pipe, then a handler for every signal that ends the program and for SIGTSTP,
  // SIGCONT and SIGWINCH. `hook` is called with `context` when a fault comes.
  void take(fault_hook hook, void *context);

  // Every action back as found at start, SIGTTOU and SIGTTIN blocked again where they were,
  // and the pipe closed. Gives what came meanwhile and was not taken yet, for the caller to
  // send again now that the actions are the ones found at start.
  arrivals give_back();

  // What came since the last look. The pipe is drained first, so that a signal that comes
  // after its record was looked at leaves a byte there.
  arrivals take_arrivals();

  // Whether a signal has come since the last look: without a system call, for a write to
  // ask before it is made.
  static bool anything_arrived();

  // The end of the pipe a wait polls to be woken by a signal; -1 when there is none.
  int wake_fd() const;

  // The stop of SIGTSTP itself, by its default action; the handler is back once the program
  // is continued. In an orphaned process group the kernel throws that stop away.
  void stop();

  // Ends the program by `sig`, with its default action, so whoever waits for it sees the true
  // cause (and a core where the default makes one).
  [[noreturn]] static void die_of(int sig);

private:
  // Each taken signal's action before the program's, by its slot; read only where taken_ says
  // it was written. Left unset until then: made zero, its 15 KB would be pages of the stack
  // touched at every start, a terminal or none.
  struct sigaction previous_[signal_slots::count];
  bool taken_[signal_slots::count]{};
  sigset_t held_at_start_{}; // for SIGTTOU and SIGTTIN
  bool stops_taken_ = false;
  bool holds_ = false;
};

} // namespace twaddle
