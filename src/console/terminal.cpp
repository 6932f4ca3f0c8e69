#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace twaddle {
namespace {

constexpr int tty = STDIN_FILENO;

enum mode : int { mode_none, mode_keys, mode_line };

// Everything the signal handlers share with the rest of the program, and who writes it when:
// - fatal: the signals the program takes over; written once by the constructor, before any
//   handler is set, and only read after that.
// - previous, taken: each signal's action before the program took it over; written by the
//   constructor before it sets that signal's handler, and by restore() after it has given the
//   action back. The fatal handler reads previous.
// - user, keys: the user's modes and key mode made from them; written by read_user_modes, in
//   the constructor before any handler is set and in the stop handler after every continue.
//   Both writes and every read outside a handler happen with the handled signals held off
//   (holding_off), so no one sees them half written.
// - in_force: the mode the program wants, to be re-entered after a stop; written with the
//   handled signals held off, together with the change of mode itself, so a handler never
//   sees one without the other. Both handlers read it.
// - wake: a pipe the stop handler writes a byte into once the program is continued in the
//   foreground, so that the wait in progress learns of it without a race; made by the
//   constructor before the handler is set, closed by restore() after the handler is given
//   back.
// - owner: whether a terminal object has the terminal; the constructor sets it, restore()
//   clears it. No handler touches it.
struct shared_state {
  sigset_t fatal;
  struct sigaction previous[NSIG];
  bool taken[NSIG];
  termios user;
  termios keys;
  volatile sig_atomic_t in_force = mode_none;
  int wake[2] = {-1, -1};
  bool owner = false;
};
shared_state shared;

// Every catchable signal whose default action ends the process (Term and Core in signal(7)),
// the real-time ones included. The signals that stop, continue or are ignored by default are
// left alone; SIGTSTP has a handler of its own.
void list_fatal_signals() {
  sigemptyset(&shared.fatal);
  for (const int sig : {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                        SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                        SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS}) {
    sigaddset(&shared.fatal, sig);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    sigaddset(&shared.fatal, sig);
  }
}

// Holds off every signal the program handles for as long as it lives. Used in handlers too:
// sigprocmask is async-signal-safe.
class holding_off {
public:
  holding_off() {
    sigset_t handled = shared.fatal;
    sigaddset(&handled, SIGTSTP);
    sigprocmask(SIG_BLOCK, &handled, &old_);
  }
  ~holding_off() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  holding_off(const holding_off &) = delete;
  holding_off &operator=(const holding_off &) = delete;

private:
  sigset_t old_{};
};

// Everything in this file that a signal handler calls is async-signal-safe: tcdrain,
// tcgetattr, tcsetattr, tcgetpgrp, getpgrp, sigprocmask, sigaction, raise, kill and errno.

// The modes are the program's to change only while it has the terminal in the foreground;
// in the background another program has it. A terminal that is not the controlling one has
// no foreground to lose.
bool in_foreground() {
  const pid_t group = tcgetpgrp(tty);
  return group == -1 || group == getpgrp();
}

// A process in the background that changes the terminal's modes gets SIGTTOU, which would
// stop it; in the moment between the test for the foreground and the change the shell may
// take the terminal back, so SIGTTOU is held off meanwhile. TCSANOW, here and at every
// change: keys and words typed ahead are never thrown away.
bool set_modes(const termios &modes) {
  if (!in_foreground()) {
    return false;
  }
  sigset_t ttou;
  sigset_t old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  int result = 0;
  while ((result = tcsetattr(tty, TCSANOW, &modes)) == -1 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return result == 0;
}

// Normal code changes the mode only here: the mode is marked before it is set, and both
// happen with the handlers held off, so a signal meets either the old mode or the new one.
bool enter(mode m) {
  const holding_off held;
  shared.in_force = m;
  return set_modes(m == mode_keys ? shared.keys : shared.user);
}

// In the background the terminal's modes are whatever the shell left them in while it reads
// its next command line (a line editor turns echo and line input off): they are not the
// user's. tcdrain changes nothing, but asked for from the background it stops the program by
// SIGTTOU, as job control stops a background program that wants the terminal, until it is
// brought to the foreground. Where it cannot stop (SIGTTOU ignored, or no shell to continue
// it) it returns at once.
void wait_for_foreground() {
  while (tcdrain(tty) == -1 && errno == EINTR) {
  }
}

// Key mode: no echo, no line editing, Ctrl-C, Ctrl-\ and Ctrl-Z as plain bytes, Ctrl-S and
// Ctrl-Q as keys, Enter as 13, all eight bits, one byte per read. Output stays as it was.
termios key_modes_from(const termios &user) {
  termios keys = user;
  keys.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  keys.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  return keys;
}

// Reads the user's modes, in the foreground, and makes key mode from them.
bool read_user_modes() {
  wait_for_foreground();
  termios now{};
  if (tcgetattr(tty, &now) != 0) {
    return false;
  }
  const holding_off held;
  shared.user = now;
  shared.keys = key_modes_from(now);
  return true;
}

// Whether the terminal really is in key mode: tcsetattr succeeds when it could make any one
// of the changes asked for.
bool key_mode_in_force() {
  termios now{};
  return tcgetattr(tty, &now) == 0 && (now.c_lflag & (ECHO | ICANON | ISIG)) == 0 &&
         now.c_cc[VMIN] == 1 && now.c_cc[VTIME] == 0;
}

bool is_handler(const struct sigaction &a) {
  return (a.sa_flags & SA_SIGINFO) != 0 || (a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN);
}

void set_action(int sig, void (*handler)(int, siginfo_t *, void *)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  // One handler at a time; no SA_RESTART, the reads retry EINTR themselves. A sanitizer that
  // runs its handler on an alternate stack (for a stack overflow) gets that stack for ours too.
  action.sa_flags = SA_SIGINFO | (shared.previous[sig].sa_flags & SA_ONSTACK);
  action.sa_mask = shared.fatal;
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaction(sig, &action, nullptr);
}

void set_default(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void unblock(const sigset_t &set) {
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  unblock(set);
}

// The terminal is put right first; then the same signal, now with its default action, ends
// the process, so whoever waits for it sees the true cause (and a core where the default makes
// one). In the background the modes are another program's, and the user's were already put
// back when this one stopped: it just ends.
void on_fatal_signal(int sig, siginfo_t *info, void *context) {
  const int saved_errno = errno;
  set_modes(shared.user);
  const struct sigaction &before = shared.previous[sig];
  if (is_handler(before)) {
    if ((before.sa_flags & SA_SIGINFO) != 0) {
      before.sa_sigaction(sig, info, context);
    } else {
      before.sa_handler(sig);
    }
    // It did not end the program: carry on in the mode that was in force.
    if (shared.in_force == mode_keys) {
      set_modes(shared.keys);
    }
    errno = saved_errno;
    return;
  }
  set_default(sig);
  (void)raise(sig);
  unblock(sig);
  errno = saved_errno;
}

void on_stop_signal(int, siginfo_t *, void *) {
  const int saved_errno = errno;
  set_modes(shared.user);
  set_default(SIGTSTP);
  (void)raise(SIGTSTP);
  unblock(SIGTSTP); // the process stops here, and carries on from here after SIGCONT
  set_action(SIGTSTP, on_stop_signal);
  // A fatal signal that came while stopped (`kill %1` sends SIGTERM, then SIGCONT) must end
  // the program now, before it waits for the terminal: in the background that would stop it
  // again with the signal still held off.
  unblock(shared.fatal);
  // The user may have changed the modes while the program was stopped; continued in the
  // background, it first stops again until it is brought to the foreground.
  if (read_user_modes() && shared.in_force == mode_keys) {
    set_modes(shared.keys);
  }
  const char continued = 1;
  (void)write(shared.wake[1], &continued, 1);
  errno = saved_errno;
}

// A signal ignored at start (as under nohup) stays ignored.
void take(int sig, void (*handler)(int, siginfo_t *, void *)) {
  sigaction(sig, nullptr, &shared.previous[sig]);
  if (!is_handler(shared.previous[sig]) && shared.previous[sig].sa_handler == SIG_IGN) {
    return;
  }
  shared.taken[sig] = true;
  set_action(sig, handler);
}

} // namespace

terminal::terminal() {
  if (shared.owner || !isatty(tty)) {
    return;
  }
  list_fatal_signals();
  if (!read_user_modes()) {
    return;
  }
  shared.owner = true;
  active_ = true;
  if (pipe2(shared.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    shared.wake[0] = shared.wake[1] = -1;
  }
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&shared.fatal, sig) == 1) {
      take(sig, on_fatal_signal);
    }
  }
  take(SIGTSTP, on_stop_signal);
  if (!enter(mode_keys) || !key_mode_in_force()) {
    // A terminal that refuses key mode is read as a plain stream, in the user's modes.
    restore();
  }
}

terminal::~terminal() {
  restore();
}

void terminal::restore() {
  if (!active_) {
    return;
  }
  active_ = false;
  enter(mode_none);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (shared.taken[sig]) {
      shared.taken[sig] = false;
      sigaction(sig, &shared.previous[sig], nullptr);
    }
  }
  for (int &fd : shared.wake) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  shared.owner = false;
}

void terminal::line_input() {
  if (active_) {
    enter(mode_line);
  }
}

void terminal::key_input() {
  if (active_) {
    enter(mode_keys);
  }
}

std::optional<unsigned char> terminal::suspend_key() const {
  cc_t key = _POSIX_VDISABLE;
  {
    const holding_off held;
    key = shared.user.c_cc[VSUSP];
  }
  if (key == _POSIX_VDISABLE) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(key);
}

int terminal::wait_for_input(int timeout_ms) {
  for (;;) {
    pollfd p[2] = {{tty, POLLIN, 0}, {shared.wake[0], POLLIN, 0}};
    const int ready = poll(p, shared.wake[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready == -1 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return ready;
    }
    if (p[1].revents != 0) {
      char drained[16];
      while (read(shared.wake[0], drained, sizeof drained) > 0) {
      }
      if (on_continue_) {
        on_continue_();
      }
      if (p[0].revents == 0) {
        continue;
      }
    }
    return 1;
  }
}

ssize_t terminal::read_tty(void *into, std::size_t size, int timeout_ms, bool &timed_out) {
  timed_out = false;
  for (;;) {
    const int ready = wait_for_input(timeout_ms);
    if (ready == 0) {
      timed_out = true;
      return -1;
    }
    if (ready < 0) {
      return -1;
    }
    const ssize_t n = read(tty, into, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    }
    return n;
  }
}

// A terminal that hung up reads as 0 bytes or EIO; either ends key input for good, as the end
// of input does. Any other error ends it too, and is kept to be reported.
read_status terminal::read_key_byte(unsigned char &byte, int timeout_ms) {
  if (keys_ended_) {
    return read_status::ended;
  }
  bool timed_out = false;
  const ssize_t n = read_tty(&byte, 1, timeout_ms, timed_out);
  if (timed_out) {
    return read_status::timed_out;
  }
  if (n == 1) {
    return read_status::got_byte;
  }
  keep_error(n, errno);
  keys_ended_ = true;
  return read_status::ended;
}

std::size_t terminal::read_some(std::span<char> into) {
  bool timed_out = false;
  const ssize_t n = read_tty(into.data(), into.size(), -1, timed_out);
  keep_error(n, errno);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void terminal::keep_error(ssize_t n, int error) {
  if (n < 0 && error != EIO && read_error_ == 0) {
    read_error_ = error;
  }
}

void terminal::suspend() {
  // As the terminal itself does for its suspend key: the whole process group stops. If SIGTSTP
  // was ignored at start, nothing happens and the key read simply goes on.
  kill(0, SIGTSTP);
}

} // namespace twaddle
