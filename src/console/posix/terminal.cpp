#include "terminal.h"

#include "console/escapes.h"

#include <cerrno>
#include <csignal>
#include <cstring>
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
// - previous, taken, held_at_start: each signal's action (and for SIGTTOU and SIGTTIN whether
//   it was held off) before the program took it over; written by the constructor before it
//   sets that signal's action, and by restore() after it has given the action back. The fatal
//   handler reads previous.
// - user, keys: the user's modes and key mode made from them; written by read_user_modes in
//   plain code only, with the handled signals held off (holding_off), as is every read outside
//   a handler, so no one sees them half written.
// - in_force: the mode the program wants; written with the handled signals held off, together
//   with the change of mode itself, so a handler never sees one without the other.
// - suspended, continued: what came (SIGTSTP, SIGCONT) since the wait last looked; set by the
//   handlers, read and cleared by plain code with the handlers held off.
// - wake: a pipe the stop and continue handlers write a byte into, so that the wait in
//   progress learns of them without a race; made by the constructor before the handlers are
//   set, closed by restore() after they are given back.
// - charset: standard output, where it is a terminal that may be left in its line-drawing set
//   by a menu box cut short; -1 otherwise. Set once, before the first box is written.
// - paste, paste_on: standard output, where it is a terminal that takes bracketed paste mode,
//   -1 otherwise; set once, before any key is read. Whether the mode is on there: changed only
//   together with the terminal's modes, with the handlers held off, or in a handler.
// - owner: whether a terminal object has the terminal; the constructor sets it, restore()
//   clears it. No handler touches it.
struct shared_state {
  sigset_t fatal;
  struct sigaction previous[NSIG];
  bool taken[NSIG];
  sigset_t held_at_start;
  termios user;
  termios keys;
  volatile sig_atomic_t in_force = mode_none;
  volatile sig_atomic_t suspended = 0;
  volatile sig_atomic_t continued = 0;
  int wake[2] = {-1, -1};
  volatile sig_atomic_t charset = -1;
  volatile sig_atomic_t paste = -1;
  volatile sig_atomic_t paste_on = 0;
  bool owner = false;
};
shared_state shared;

// Every catchable signal whose default action ends the process (Term and Core in signal(7)),
// the real-time ones included. The signals that stop, continue or are ignored by default are
// left alone; SIGTSTP and SIGCONT have handlers of their own.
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

sigset_t handled_signals() {
  sigset_t handled = shared.fatal;
  sigaddset(&handled, SIGTSTP);
  sigaddset(&handled, SIGCONT);
  return handled;
}

// Holds off every signal the program handles for as long as it lives. Holding off SIGCONT
// defers only its handler: the process is continued all the same.
class holding_off {
public:
  holding_off() {
    const sigset_t handled = handled_signals();
    sigprocmask(SIG_BLOCK, &handled, &old_);
  }
  ~holding_off() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  holding_off(const holding_off &) = delete;
  holding_off &operator=(const holding_off &) = delete;

private:
  sigset_t old_{};
};

// Everything in this file that a signal handler calls is async-signal-safe: tcgetpgrp,
// getpgrp, tcsetattr, write, sigprocmask, sigaction, raise and errno.

// The modes are the program's to change only while it has the terminal in the foreground;
// in the background another program has it. A terminal that is not the controlling one has
// no foreground to lose.
bool in_foreground() {
  const pid_t group = tcgetpgrp(tty);
  return group == -1 || group == getpgrp();
}

// TCSANOW, here and at every change: keys and words typed ahead are never thrown away. Should
// the shell take the terminal between the test for the foreground and the change, the change
// raises SIGTTOU, which stops the program (it has its default action while the program has
// the terminal): the change is then made once the program is continued in the foreground, and
// not at all if it is continued in the background.
bool set_modes(const termios &modes) {
  for (;;) {
    if (!in_foreground()) {
      return false;
    }
    if (tcsetattr(tty, TCSANOW, &modes) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

// Stops the program until it has the terminal in the foreground, as job control stops a
// background program that wants the terminal: tcdrain changes nothing, but asked for from the
// background it raises SIGTTOU. False where nothing can bring the program back: in an orphaned
// process group the kernel refuses with EIO instead of stopping it.
bool wait_for_foreground() {
  while (!in_foreground()) {
    if (tcdrain(tty) == -1 && errno != EINTR) {
      return false;
    }
  }
  return true;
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

bool same_modes(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Reads the user's modes, in the foreground, and makes key mode from them. A terminal found
// in key mode just as the program left it (stopped by SIGSTOP and continued with nobody's modes
// set in between) says nothing new of the user's modes: those read before still hold.
bool read_user_modes() {
  if (!wait_for_foreground()) {
    return false;
  }
  termios now{};
  if (tcgetattr(tty, &now) != 0) {
    return false;
  }
  const holding_off held;
  if (shared.in_force != mode_keys || !same_modes(now, shared.keys)) {
    shared.user = now;
    shared.keys = key_modes_from(now);
  }
  return true;
}

// Bracketed paste is on while keys are read, so that a paste is read whole and answers no
// wait, and off while the user types words, and whenever the terminal is not the program's.
void show_paste_mode(bool on) {
  if (shared.paste < 0 || (shared.paste_on != 0) == on) {
    return;
  }
  const std::string_view mode = on ? escapes::bracketed_paste_on : escapes::bracketed_paste_off;
  const ssize_t written = write(shared.paste, mode.data(), mode.size());
  (void)written; // a screen that takes nothing more sends no pastes either
  shared.paste_on = on ? 1 : 0;
}

// Normal code changes the mode only here: the mode is marked before it is set, and both
// happen with the handlers held off, so a signal meets either the old mode or the new one. A
// program that has lost the foreground waits, stopped, until it has it again, and then sets
// the mode from the user's modes as they are then.
bool enter(mode m) {
  for (;;) {
    {
      const holding_off held;
      shared.in_force = m;
      if (set_modes(m == mode_keys ? shared.keys : shared.user)) {
        show_paste_mode(m == mode_keys);
        return true;
      }
    }
    if (in_foreground() || !read_user_modes()) {
      return false;
    }
  }
}

mode mode_in_force() {
  return static_cast<mode>(static_cast<int>(shared.in_force));
}

// Whether the terminal really is in key mode: tcsetattr succeeds when it could make any one
// of the changes asked for.
bool key_mode_in_force() {
  termios now{};
  return tcgetattr(tty, &now) == 0 && (now.c_lflag & (ECHO | ICANON | ISIG)) == 0 &&
         now.c_cc[VMIN] == 1 && now.c_cc[VTIME] == 0;
}

// What the stop and continue handlers recorded since the last look.
struct stop_events {
  bool suspended;
  bool continued;
  bool any() const { return suspended || continued; }
};

stop_events take_events() {
  const holding_off held;
  const stop_events seen{shared.suspended != 0, shared.continued != 0};
  shared.suspended = 0;
  shared.continued = 0;
  return seen;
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
  action.sa_mask = handled_signals();
  sigaction(sig, &action, nullptr);
}

void set_default(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void wake() {
  if (shared.wake[1] >= 0) {
    const char byte = 1;
    const ssize_t written = write(shared.wake[1], &byte, 1);
    (void)written; // a full pipe has a wake-up in it already
  }
}

// What must happen before the process stops or dies: the user's modes back, and the ASCII set
// where a menu box cut short may have left the line-drawing set in force. Only in the
// foreground: in the background the terminal is another program's, and the user's modes were
// put back when this one stopped.
void give_back() {
  if (!in_foreground()) {
    return;
  }
  set_modes(shared.user);
  show_paste_mode(false);
  if (shared.charset >= 0) {
    const std::string_view ascii = escapes::line_drawing_off;
    const ssize_t written = write(shared.charset, ascii.data(), ascii.size());
    (void)written; // a screen that takes nothing more has nothing to show either
  }
}

// The terminal is put right first; then the same signal, now with its default action, ends
// the process, so whoever waits for it sees the true cause (and a core where the default makes
// one).
void on_fatal_signal(int sig, siginfo_t *info, void *context) {
  const int saved_errno = errno;
  give_back();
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
      show_paste_mode(true);
    }
    errno = saved_errno;
    return;
  }
  set_default(sig);
  (void)raise(sig);
  unblock(sig);
  errno = saved_errno;
}

// SIGTSTP: the user's modes back, then the stop itself, by the default action. In an orphaned
// process group the kernel throws that stop away and the handler goes straight on. Either way
// the wait learns of it, and takes the terminal back in plain code.
void on_stop_signal(int, siginfo_t *, void *) {
  const int saved_errno = errno;
  give_back();
  set_default(SIGTSTP);
  (void)raise(SIGTSTP);
  unblock(SIGTSTP); // the process stops here, and carries on from here after SIGCONT
  set_action(SIGTSTP, on_stop_signal);
  shared.suspended = 1;
  wake();
  errno = saved_errno;
}

// SIGCONT, after a stop of any kind: SIGTSTP, SIGSTOP, SIGTTIN, SIGTTOU.
void on_continue_signal(int, siginfo_t *, void *) {
  const int saved_errno = errno;
  shared.continued = 1;
  wake();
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

// A program in the background that wants the terminal is stopped by SIGTTOU or SIGTTIN until
// it is brought to the foreground: that is how this one waits for the foreground, and how a
// change of mode asked for in the instant the shell takes the terminal back is kept from being
// made in the background. So both have their default action, and are not held off, while the
// program has the terminal, even where they were ignored at start; restore() puts them back.
void take_job_control_stops() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTTOU);
  sigaddset(&stops, SIGTTIN);
  sigprocmask(SIG_UNBLOCK, &stops, &shared.held_at_start);
  for (const int sig : {SIGTTOU, SIGTTIN}) {
    sigaction(sig, nullptr, &shared.previous[sig]);
    shared.taken[sig] = true;
    set_default(sig);
  }
}

void give_back_actions() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (shared.taken[sig]) {
      shared.taken[sig] = false;
      sigaction(sig, &shared.previous[sig], nullptr);
    }
  }
  for (const int sig : {SIGTTOU, SIGTTIN}) {
    if (sigismember(&shared.held_at_start, sig) == 1) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, sig);
      sigprocmask(SIG_BLOCK, &set, nullptr);
    }
  }
}

} // namespace

terminal::terminal() {
  if (shared.owner || !isatty(tty)) {
    return;
  }
  list_fatal_signals();
  take_job_control_stops();
  if (!read_user_modes()) {
    give_back_actions();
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
  take(SIGCONT, on_continue_signal);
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
  {
    // Not enter(): at the end the program does not wait for a foreground it has lost.
    const holding_off held;
    shared.in_force = mode_none;
    set_modes(shared.user);
    show_paste_mode(false);
  }
  give_back_actions();
  for (int &fd : shared.wake) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  shared.charset = -1;
  shared.paste = -1;
  shared.suspended = 0;
  shared.continued = 0;
  shared.owner = false;
}

void terminal::line_drawing_screen(int fd) {
  if (active_) {
    shared.charset = fd;
  }
}

void terminal::bracketed_paste_screen(int fd) {
  if (!active_) {
    return;
  }
  const holding_off held;
  shared.paste = fd;
  show_paste_mode(mode_in_force() == mode_keys);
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
  termios user{};
  {
    const holding_off held;
    user = shared.user;
  }
  const cc_t key = user.c_cc[VSUSP];
  if (key == _POSIX_VDISABLE || (user.c_lflag & ISIG) == 0) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(key);
}

bool terminal::resume() {
  // Waiting for the foreground may itself stop and continue the program: that is part of the
  // same coming back, and is looked at again until nothing new has come.
  do {
    if (!read_user_modes()) {
      return false;
    }
    enter(mode_in_force());
  } while (take_events().any());
  return true;
}

terminal::waited terminal::wait_for_input(int timeout_ms) {
  for (;;) {
    if (const stop_events seen = take_events(); seen.any()) {
      if (!resume()) {
        return waited::ended;
      }
      if (seen.continued) {
        return waited::continued;
      }
      // A suspend that came to nothing (no one could have continued the program): the wait
      // goes on as if nothing had happened.
    }
    pollfd p[2] = {{tty, POLLIN, 0}, {shared.wake[0], POLLIN, 0}};
    const int ready = poll(p, shared.wake[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready == -1 && errno == EINTR) {
      continue; // the handlers' record is looked at above
    }
    if (ready < 0) {
      keep_error(ready, errno);
      return waited::ended;
    }
    if (ready == 0) {
      return waited::timed_out;
    }
    if (p[1].revents != 0) {
      char drained[16];
      while (read(shared.wake[0], drained, sizeof drained) > 0) {
      }
      continue;
    }
    return waited::ready;
  }
}

ssize_t terminal::read_tty(void *into, std::size_t size, int timeout_ms, waited &outcome) {
  for (;;) {
    outcome = wait_for_input(timeout_ms);
    if (outcome != waited::ready) {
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
byte_read terminal::read_byte(unsigned char &byte, int timeout_ms) {
  if (keys_ended_) {
    return byte_read::ended;
  }
  waited outcome = waited::ready;
  const ssize_t n = read_tty(&byte, 1, timeout_ms, outcome);
  if (outcome == waited::timed_out) {
    return byte_read::timed_out;
  }
  if (outcome == waited::continued) {
    return byte_read::continued;
  }
  if (outcome == waited::ready && n == 1) {
    return byte_read::byte;
  }
  if (outcome == waited::ready) {
    keep_error(n, errno);
  }
  keys_ended_ = true;
  return byte_read::ended;
}

bytes_read terminal::read_some(std::span<char> into) {
  if (line_ended_) {
    line_ended_ = false;
    return {bytes_read::outcome::ended};
  }
  for (;;) {
    const std::size_t held = markers_.take_held(into);
    waited outcome = waited::ready;
    const ssize_t n = read_tty(into.data() + held, into.size() - held, -1, outcome);
    if (outcome == waited::ready && n > 0) {
      if (const std::size_t left = markers_.strip(into, held + static_cast<std::size_t>(n));
          left > 0) {
        return {bytes_read::outcome::bytes, left};
      }
      continue; // nothing but markers
    }
    if (outcome == waited::continued) {
      (void)markers_.strip(into, held); // still held: the next read shows what they are
      return {bytes_read::outcome::continued};
    }
    if (outcome == waited::ready) {
      keep_error(n, errno);
    }
    if (held > 0) {
      line_ended_ = true; // after the held bytes, which began no marker after all
      return {bytes_read::outcome::bytes, held};
    }
    return {bytes_read::outcome::ended};
  }
}

void terminal::keep_error(ssize_t n, int error) {
  if (n < 0 && error != EIO && read_error_ == 0) {
    read_error_ = error;
  }
}

void terminal::suspend() {
  // A session leader's process group is orphaned (its parent is outside the session), so no
  // shell could continue it and the kernel would throw the stop away: nothing is done, not
  // even the round of giving the modes back and taking them again, in which a key typed at
  // once would be echoed.
  if (getsid(0) == getpid()) {
    return;
  }
  // As the terminal itself does for its suspend key: the whole process group stops. If SIGTSTP
  // was ignored at start, nothing happens and the key read simply goes on.
  kill(0, SIGTSTP);
}

} // namespace twaddle
