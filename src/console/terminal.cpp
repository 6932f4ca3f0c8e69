#include "terminal.h"

#include "read_waiting.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace twaddle {
namespace {

constexpr int tty = STDIN_FILENO;

// The user's modes, and key mode made from them. They are read when the program has the
// terminal in the foreground, at start and again after every stop, so what the user set with
// stty while it was stopped is kept.
termios user_modes;
termios key_modes;

enum mode : int { mode_none, mode_keys, mode_line };
// The mode to re-enter after a stop; read by the SIGTSTP handler.
volatile sig_atomic_t mode_in_force = mode_none;

// Every catchable signal whose default action ends the process (Term and Core in signal(7)),
// the real-time ones included. The signals that stop, continue or are ignored by default are
// left alone; SIGTSTP has a handler of its own.
sigset_t fatal_signals;

void list_fatal_signals() {
  sigemptyset(&fatal_signals);
  for (const int sig : {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                        SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                        SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS}) {
    sigaddset(&fatal_signals, sig);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    sigaddset(&fatal_signals, sig);
  }
}

// What each signal did before the program took it over, given back at the end. A handler
// found there (a sanitizer's, which reports the fault) is called after the modes are back.
struct sigaction previous[NSIG];
bool taken[NSIG];

// Everything in this file that a signal handler calls is async-signal-safe: tcdrain,
// tcgetattr, tcsetattr, sigprocmask, sigaction, raise and errno.

void set_modes(const termios &modes) {
  while (tcsetattr(tty, TCSANOW, &modes) == -1 && errno == EINTR) {
  }
}

// A process in the background that changes the terminal's modes gets SIGTTOU, which would
// stop it; putting the user's modes back must never stop the program, so it is held off.
void restore_user_modes() {
  sigset_t ttou;
  sigset_t old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  set_modes(user_modes);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void enter(mode m) {
  mode_in_force = m;
  set_modes(m == mode_keys ? key_modes : user_modes);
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

// Reads the user's modes, in the foreground, and makes key mode from them.
bool read_user_modes() {
  wait_for_foreground();
  if (tcgetattr(tty, &user_modes) != 0) {
    return false;
  }
  key_modes = user_modes;
  // Key mode: no echo, no line editing, Ctrl-C, Ctrl-\ and Ctrl-Z as plain bytes, Ctrl-S and
  // Ctrl-Q as keys, Enter as 13, all eight bits, one byte per read. Output stays as it was.
  key_modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  key_modes.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  key_modes.c_cc[VMIN] = 1;
  key_modes.c_cc[VTIME] = 0;
  return true;
}

bool is_handler(const struct sigaction &a) {
  return (a.sa_flags & SA_SIGINFO) != 0 || (a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN);
}

void set_action(int sig, void (*handler)(int, siginfo_t *, void *)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  // One handler at a time; no SA_RESTART, the reads retry EINTR themselves. A sanitizer that
  // runs its handler on an alternate stack (for a stack overflow) gets that stack for ours too.
  action.sa_flags = SA_SIGINFO | (previous[sig].sa_flags & SA_ONSTACK);
  action.sa_mask = fatal_signals;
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
// one).
void on_fatal_signal(int sig, siginfo_t *info, void *context) {
  restore_user_modes();
  const struct sigaction &before = previous[sig];
  if (is_handler(before)) {
    if ((before.sa_flags & SA_SIGINFO) != 0) {
      before.sa_sigaction(sig, info, context);
    } else {
      before.sa_handler(sig);
    }
    // It did not end the program: carry on in the mode that was in force.
    if (mode_in_force == mode_keys) {
      set_modes(key_modes);
    }
    return;
  }
  set_default(sig);
  (void)raise(sig);
  unblock(sig);
}

void on_stop_signal(int, siginfo_t *, void *) {
  const int saved_errno = errno;
  restore_user_modes();
  set_default(SIGTSTP);
  (void)raise(SIGTSTP);
  unblock(SIGTSTP); // the process stops here, and carries on from here after SIGCONT
  set_action(SIGTSTP, on_stop_signal);
  // A fatal signal that came while stopped (`kill %1` sends SIGTERM, then SIGCONT) must end
  // the program now, before it waits for the terminal: in the background that would stop it
  // again with the signal still held off.
  unblock(fatal_signals);
  // The user may have changed the modes while the program was stopped; continued in the
  // background, it first stops again until it is brought to the foreground.
  if (read_user_modes() && mode_in_force == mode_keys) {
    set_modes(key_modes);
  }
  errno = saved_errno;
}

// A signal ignored at start (as under nohup) stays ignored.
void take(int sig, void (*handler)(int, siginfo_t *, void *)) {
  sigaction(sig, nullptr, &previous[sig]);
  if (!is_handler(previous[sig]) && previous[sig].sa_handler == SIG_IGN) {
    return;
  }
  taken[sig] = true;
  set_action(sig, handler);
}

} // namespace

terminal::terminal() {
  if (!isatty(tty) || !read_user_modes()) {
    return;
  }
  active_ = true;
  list_fatal_signals();
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&fatal_signals, sig) == 1) {
      take(sig, on_fatal_signal);
    }
  }
  take(SIGTSTP, on_stop_signal);
  // TCSANOW, here and at every change: keys and words typed ahead are never thrown away.
  enter(mode_keys);
}

terminal::~terminal() {
  restore();
}

void terminal::restore() {
  if (!active_) {
    return;
  }
  active_ = false;
  restore_user_modes();
  mode_in_force = mode_none;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (taken[sig]) {
      taken[sig] = false;
      sigaction(sig, &previous[sig], nullptr);
    }
  }
}

std::optional<unsigned char> terminal::suspend_key() const {
  const cc_t key = user_modes.c_cc[VSUSP];
  if (key == _POSIX_VDISABLE) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(key);
}

// A terminal that hung up reads as 0 bytes or EIO; either ends key input for good, as the end
// of input does. Any other error ends it too, and is kept to be reported.
read_status terminal::read_key_byte(unsigned char &byte, int timeout_ms) {
  if (keys_ended_) {
    return read_status::ended;
  }
  if (timeout_ms >= 0) {
    pollfd p{tty, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&p, 1, timeout_ms)) == -1 && errno == EINTR) {
    }
    if (ready == 0) {
      return read_status::timed_out;
    }
  }
  const ssize_t n = read_waiting(tty, &byte, 1);
  if (n == 1) {
    return read_status::got_byte;
  }
  keep_error(n);
  keys_ended_ = true;
  return read_status::ended;
}

std::size_t terminal::read_some(std::span<char> into) {
  enter(mode_line);
  const ssize_t n = read_waiting(tty, into.data(), into.size());
  enter(mode_keys);
  keep_error(n);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void terminal::keep_error(ssize_t n) {
  if (n < 0 && errno != EIO && read_error_ == 0) {
    read_error_ = errno;
  }
}

void terminal::suspend() {
  // As the terminal itself does for its suspend key: the whole process group stops. If SIGTSTP
  // was ignored at start, nothing happens and the key read simply goes on.
  kill(0, SIGTSTP);
}

} // namespace twaddle
