#include "signal_desk.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace twaddle {
namespace {

// All that the handlers of asynchronous signals share with plain code: which signals came
// since plain code last looked, and the pipe whose byte wakes the wait in progress. The pipe
// is made before the first handler is set and closed after the last is given back.
volatile sig_atomic_t arrived[signal_slots::count];
volatile sig_atomic_t any_arrived = 0; // some slot of `arrived` is set
int wake[2] = {-1, -1};

// What the fault handler calls first, and with what; set before its handler is, and cleared
// after the handler is given back.
signal_desk::fault_hook at_fault = nullptr;
void *fault_context = nullptr;

// The signal actions before the program's, for the fault handler; see on_fault.
struct sigaction before_fault[signal_slots::count];

// The signals a faulting instruction raises, and abort(). No plain code runs after them: the
// instruction faults again, and abort() ends the program itself once the handler returns. So
// their handler gives the terminal back and ends the program by the signal there and then.
bool is_fault(int sig) {
  switch (sig) {
  case SIGSEGV:
  case SIGBUS:
  case SIGFPE:
  case SIGILL:
  case SIGTRAP:
  case SIGSYS:
  case SIGABRT:
    return true;
  default:
    return false;
  }
}

void on_signal(int sig) {
  const int saved_errno = errno;
  if (const std::size_t slot = signal_slots::slot_of(sig); slot < signal_slots::count) {
    arrived[slot] = 1;
    any_arrived = 1;
  }
  if (wake[1] >= 0) {
    const char byte = 1;
    const ssize_t written = write(wake[1], &byte, 1);
    (void)written; // a full pipe has a wake-up in it already
  }
  errno = saved_errno;
}

void set_default(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void set_recording(int sig) {
  struct sigaction action {};
  sigfillset(&action.sa_mask); // one handler at a time
  // No SA_RESTART: a wait that a signal cuts short says EINTR, and acts on it.
  action.sa_handler = on_signal;
  sigaction(sig, &action, nullptr);
}

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void raise_default(int sig) {
  set_default(sig);
  unblock(sig);
  (void)raise(sig);
}

bool is_handler(const struct sigaction &a) {
  return (a.sa_flags & SA_SIGINFO) != 0 || (a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN);
}

// A fault: the terminal put right first, then the handler that was there before, if any: only
// a sanitizer's is, and it reports the fault and exits. Otherwise the fault ends the program.
void on_fault(int sig, siginfo_t *info, void *context) {
  if (at_fault != nullptr) {
    at_fault(fault_context);
  }
  const struct sigaction &before = before_fault[signal_slots::slot_of(sig)];
  if (is_handler(before)) {
    if ((before.sa_flags & SA_SIGINFO) != 0) {
      before.sa_sigaction(sig, info, context);
    } else {
      before.sa_handler(sig);
    }
  }
  raise_default(sig);
}

} // namespace

bool signal_desk::busy() {
  return at_fault != nullptr;
}

void signal_desk::take_job_control_stops() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTTOU);
  sigaddset(&stops, SIGTTIN);
  sigprocmask(SIG_UNBLOCK, &stops, &held_at_start_);
  for (const int sig : {SIGTTOU, SIGTTIN}) {
    const std::size_t slot = signal_slots::slot_of(sig);
    sigaction(sig, nullptr, &previous_[slot]);
    taken_[slot] = true;
    set_default(sig);
  }
  stops_taken_ = true;
}

void signal_desk::take(fault_hook hook, void *context) {
  at_fault = hook;
  fault_context = context;
  holds_ = true;
  if (pipe(wake) != 0) {
    wake[0] = wake[1] = -1;
  }
  for (const int fd : wake) {
    if (fd >= 0) {
      (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
      (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }
  for (std::size_t slot = 0; slot < signal_slots::count; ++slot) {
    const int sig = signal_slots::signal_at(slot);
    if (sig == 0 || sig == SIGTTOU || sig == SIGTTIN) {
      continue; // none here; the job control stops have their default action
    }
    struct sigaction &previous = previous_[slot];
    sigaction(sig, nullptr, &previous);
    if (!is_handler(previous) && previous.sa_handler == SIG_IGN) {
      continue;
    }
    taken_[slot] = true;
    if (!is_fault(sig)) {
      set_recording(sig);
      continue;
    }
    before_fault[slot] = previous;
    struct sigaction action {};
    sigfillset(&action.sa_mask);
    action.sa_sigaction = on_fault;
    // A sanitizer that runs its handler on an alternate stack (for a stack overflow) gets that
    // stack for ours too.
    action.sa_flags = SA_SIGINFO | (previous.sa_flags & SA_ONSTACK);
    sigaction(sig, &action, nullptr);
  }
}

arrivals signal_desk::give_back() {
  for (std::size_t slot = 0; slot < signal_slots::count; ++slot) {
    if (taken_[slot]) {
      taken_[slot] = false;
      sigaction(signal_slots::signal_at(slot), &previous_[slot], nullptr);
    }
  }
  if (stops_taken_) {
    stops_taken_ = false;
    for (const int sig : {SIGTTOU, SIGTTIN}) {
      if (sigismember(&held_at_start_, sig) == 1) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, nullptr);
      }
    }
  }
  if (!holds_) {
    return {};
  }
  holds_ = false;
  const arrivals late = take_arrivals();
  for (int &fd : wake) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  at_fault = nullptr;
  fault_context = nullptr;
  return late;
}

bool signal_desk::anything_arrived() {
  return any_arrived != 0;
}

arrivals signal_desk::take_arrivals() {
  any_arrived = 0; // before the record is read: a signal that comes later sets it again
  if (wake[0] >= 0) {
    char drained[16];
    while (read(wake[0], drained, sizeof drained) > 0) {
    }
  }
  arrivals seen;
  for (std::size_t slot = 0; slot < signal_slots::count; ++slot) {
    if (arrived[slot] == 0) {
      continue;
    }
    arrived[slot] = 0;
    const int sig = signal_slots::signal_at(slot);
    if (sig == SIGTSTP) {
      seen.stop = true;
    } else if (sig == SIGCONT) {
      seen.cont = true;
    } else if (sig == SIGWINCH) {
      seen.resized = true;
    } else if (seen.fatal == 0) {
      seen.fatal = sig;
    }
  }
  return seen;
}

int signal_desk::wake_fd() const {
  return wake[0];
}

void signal_desk::stop() {
  raise_default(SIGTSTP); // the process stops here, and carries on from here after SIGCONT
  set_recording(SIGTSTP);
}

void signal_desk::die_of(int sig) {
  raise_default(sig);
  _exit(128 + sig); // not reached: the default action of every signal taken ends the program
}

} // namespace twaddle
