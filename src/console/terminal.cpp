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

// The user's modes as found at start, and key mode made from them.
termios user_modes;
termios key_modes;

enum mode : int { mode_none, mode_keys, mode_line };
// The mode to re-enter after a stop; read by the SIGTSTP handler.
volatile sig_atomic_t mode_in_force = mode_none;

constexpr int fatal_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

// Everything in this file that a signal handler calls is async-signal-safe: tcsetattr,
// sigprocmask, sigaction, raise and errno.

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

void set_action(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (handler != SIG_DFL) {
    // One handler at a time; no SA_RESTART, the reads retry EINTR themselves.
    for (int s : fatal_signals) {
      sigaddset(&action.sa_mask, s);
    }
    sigaddset(&action.sa_mask, SIGTSTP);
  }
  sigaction(sig, &action, nullptr);
}

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The terminal is put right first; then the same signal, now with its default action, ends
// the process, so whoever waits for it sees the true cause.
void on_fatal_signal(int sig) {
  restore_user_modes();
  set_action(sig, SIG_DFL);
  raise(sig);
  unblock(sig);
}

void on_stop_signal(int) {
  const int saved_errno = errno;
  restore_user_modes();
  set_action(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  unblock(SIGTSTP); // the process stops here, and carries on from here after SIGCONT
  set_action(SIGTSTP, on_stop_signal);
  // A fatal signal that came while stopped (`kill %1` sends SIGTERM, then SIGCONT) must end
  // the program now, before key mode is re-entered: in the background that would stop it
  // again by SIGTTOU with the signal still held off.
  for (int s : fatal_signals) {
    unblock(s);
  }
  if (mode_in_force == mode_keys) {
    // Continued in the background, this stops again by SIGTTOU until brought to the foreground.
    set_modes(key_modes);
  }
  errno = saved_errno;
}

// A signal ignored at start (as under nohup) stays ignored.
bool install(int sig, void (*handler)(int)) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  if (old.sa_handler == SIG_IGN) {
    return false;
  }
  set_action(sig, handler);
  return true;
}

} // namespace

terminal::terminal() {
  if (!isatty(tty) || tcgetattr(tty, &user_modes) != 0) {
    return;
  }
  active_ = true;
  key_modes = user_modes;
  // Key mode: no echo, no line editing, Ctrl-C, Ctrl-\ and Ctrl-Z as plain bytes, Ctrl-S and
  // Ctrl-Q as keys, Enter as 13, all eight bits, one byte per read. Output stays as it was.
  key_modes.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  key_modes.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  key_modes.c_cc[VMIN] = 1;
  key_modes.c_cc[VTIME] = 0;

  for (int sig : fatal_signals) {
    install(sig, on_fatal_signal);
  }
  install(SIGTSTP, on_stop_signal);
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
  for (int sig : fatal_signals) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    if (now.sa_handler == on_fatal_signal) {
      set_action(sig, SIG_DFL);
    }
  }
  struct sigaction now {};
  sigaction(SIGTSTP, nullptr, &now);
  if (now.sa_handler == on_stop_signal) {
    set_action(SIGTSTP, SIG_DFL);
  }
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
  // As the terminal itself does for Ctrl-Z: the whole process group stops. If SIGTSTP was
  // ignored at start, nothing happens and the key read simply goes on.
  kill(0, SIGTSTP);
}

} // namespace twaddle
