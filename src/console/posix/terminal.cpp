#include "terminal.h"

#include "console/escapes.h"
#include "signal_slots.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace twaddle {
namespace {

constexpr int tty = STDIN_FILENO;

// All that the handlers of asynchronous signals share with plain code: which signals came
// since plain code last looked, and the pipe whose byte wakes the wait in progress. The pipe
// is made before the first handler is set and closed after the last is given back.
volatile sig_atomic_t arrived[signal_slots::count];
int wake[2] = {-1, -1};

// The terminal that has the terminal, for the fault handler; set before its handler is, and
// cleared after the handler is given back.
terminal *owner = nullptr;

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

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Ends the program by `sig`, with its default action, so whoever waits for it sees the true
// cause (and a core where the default makes one).
void raise_default(int sig) {
  set_default(sig);
  unblock(sig);
  (void)raise(sig);
}

bool is_handler(const struct sigaction &a) {
  return (a.sa_flags & SA_SIGINFO) != 0 || (a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN);
}

// The signal actions before the program's, for the fault handler; see on_fault.
struct sigaction before_fault[signal_slots::count];

// A fault: the terminal put right first, then the handler that was there before, if any: only
// a sanitizer's is, and it reports the fault and exits. Otherwise the fault ends the program.
void on_fault(int sig, siginfo_t *info, void *context) {
  if (owner != nullptr) {
    owner->give_back();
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

// The signals that came since the last look, and the wake-up they left. The pipe is drained
// first, so that a signal that comes after its flag was looked at leaves a byte there.
struct arrivals {
  int fatal = 0; // a signal that ends the program, 0 for none
  bool stop = false;
  bool cont = false;
};

arrivals take_arrivals() {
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
    } else if (seen.fatal == 0) {
      seen.fatal = sig;
    }
  }
  return seen;
}

// The modes are the program's to change only while it has the terminal in the foreground;
// in the background another program has it. A terminal that is not the controlling one has
// no foreground to lose.
bool in_foreground() {
  const pid_t group = tcgetpgrp(tty);
  return group == -1 || group == getpgrp();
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

// Whether the terminal really is in key mode: tcsetattr succeeds when it could make any one
// of the changes asked for.
bool terminal_in_key_mode() {
  termios now{};
  return tcgetattr(tty, &now) == 0 && (now.c_lflag & (ECHO | ICANON | ISIG)) == 0 &&
         now.c_cc[VMIN] == 1 && now.c_cc[VTIME] == 0;
}

// A few bytes of the program's own that must not wait: written only if the screen takes them
// within a moment. A screen stopped by Ctrl-S takes nothing, and the program must not hang
// there on its way out.
void write_now(int fd, std::string_view bytes) {
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 100) == 1 && (p.revents & POLLOUT) != 0) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    (void)written; // a screen that takes nothing more has nothing to show either
  }
}

} // namespace

terminal::terminal() {
  if (owner != nullptr || !isatty(tty)) {
    return;
  }
  // A program in the background that wants the terminal is stopped by SIGTTOU or SIGTTIN until
  // it is brought to the foreground: that is how this one waits for the foreground, and how a
  // change of mode asked for in the instant the shell takes the terminal back is kept from
  // being made in the background. So both have their default action, and are not blocked,
  // while the program has the terminal, even where they were ignored at start.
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
  if (!read_user_modes()) {
    give_back_signals();
    return;
  }
  owner = this;
  active_ = true;
  if (pipe(wake) != 0) {
    wake[0] = wake[1] = -1;
  }
  for (const int fd : wake) {
    if (fd >= 0) {
      (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
      (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }
  take_signals();
  if (!enter(mode::keys) || !terminal_in_key_mode()) {
    // A terminal that refuses key mode is read as a plain stream, in the user's modes.
    restore();
  }
}

terminal::~terminal() {
  restore();
}

// A signal ignored at start (as under nohup) stays ignored.
void terminal::take_signals() {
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
    struct sigaction action {};
    sigfillset(&action.sa_mask); // one handler at a time
    if (is_fault(sig)) {
      before_fault[slot] = previous;
      action.sa_sigaction = on_fault;
      // A sanitizer that runs its handler on an alternate stack (for a stack overflow) gets
      // that stack for ours too.
      action.sa_flags = SA_SIGINFO | (previous.sa_flags & SA_ONSTACK);
    } else {
      // No SA_RESTART: a wait that a signal cuts short says EINTR, and acts on it.
      action.sa_handler = on_signal;
    }
    taken_[slot] = true;
    sigaction(sig, &action, nullptr);
  }
}

void terminal::give_back_signals() {
  for (std::size_t slot = 0; slot < signal_slots::count; ++slot) {
    if (taken_[slot]) {
      taken_[slot] = false;
      sigaction(signal_slots::signal_at(slot), &previous_[slot], nullptr);
    }
  }
  for (const int sig : {SIGTTOU, SIGTTIN}) {
    if (sigismember(&held_at_start_, sig) == 1) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, sig);
      sigprocmask(SIG_BLOCK, &set, nullptr);
    }
  }
}

void terminal::restore() {
  if (!active_) {
    return;
  }
  active_ = false;
  // Not enter(): at the end the program does not wait for a foreground it has lost.
  wanted_ = mode::none;
  set_modes(user_);
  paste_mode_off_now();
  give_back_signals();
  // Whatever came and was not acted on is sent again, now with the action found at start.
  const arrivals late = take_arrivals();
  for (int &fd : wake) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  owner = nullptr;
  line_drawing_fd_ = -1;
  paste_fd_ = -1;
  owed_ = {};
  if (late.fatal != 0) {
    (void)raise(late.fatal);
  }
  if (late.stop) {
    (void)raise(SIGTSTP);
  }
}

// Acts on what the handlers recorded, in plain code: a signal that ends the program ends it
// here; a stop is made here, and the continue after it is recorded like any other.
terminal::stop_events terminal::act_on_signals() {
  stop_events seen;
  for (;;) {
    const arrivals came = take_arrivals();
    if (came.fatal != 0) {
      die_of(came.fatal);
    }
    if (!came.stop && !came.cont) {
      return seen;
    }
    seen.continued |= came.cont;
    if (came.stop) {
      seen.suspended = true;
      stop();
    }
  }
}

void terminal::die_of(int sig) {
  give_back();
  raise_default(sig);
  _exit(128 + sig); // not reached: the default action of every signal taken ends the program
}

// SIGTSTP: the user's modes back, then the stop itself, by the default action. In an orphaned
// process group the kernel throws that stop away and the program goes straight on. Either way
// the wait in progress takes the terminal back.
void terminal::stop() {
  give_back();
  raise_default(SIGTSTP); // the process stops here, and carries on from here after SIGCONT
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = on_signal;
  sigaction(SIGTSTP, &action, nullptr);
}

void terminal::give_back() {
  if (!in_foreground()) {
    return; // the terminal is another program's; the user's modes went back at the stop
  }
  set_modes(user_);
  paste_mode_off_now();
  if (line_drawing_fd_ >= 0) {
    write_now(line_drawing_fd_, escapes::line_drawing_off);
  }
}

// TCSANOW, here and at every change: keys and words typed ahead are never thrown away. Should
// the shell take the terminal between the test for the foreground and the change, the change
// raises SIGTTOU, which stops the program (it has its default action while the program has
// the terminal): the change is then made once the program is continued in the foreground, and
// not at all if it is continued in the background. A signal that cuts the change short is
// acted on at the next wait, which its wake-up ends at once.
bool terminal::set_modes(const termios &modes) {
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
// process group the kernel refuses with EIO instead of stopping it. A signal that ends the
// program, sent while it waits (as `kill %1` does), ends it here.
bool terminal::wait_for_foreground() {
  while (!in_foreground()) {
    if (tcdrain(tty) == -1 && errno != EINTR) {
      return false;
    }
    if (active_) {
      owed_ |= act_on_signals();
    }
  }
  return true;
}

// Reads the user's modes, in the foreground, and makes key mode from them. A terminal found
// in key mode just as the program left it (stopped by SIGSTOP and continued with nobody's
// modes set in between) says nothing new of the user's modes: those read before still hold.
bool terminal::read_user_modes() {
  if (!wait_for_foreground()) {
    return false;
  }
  termios now{};
  if (tcgetattr(tty, &now) != 0) {
    return false;
  }
  if (wanted_ != mode::keys || !same_modes(now, key_modes_)) {
    user_ = now;
    key_modes_ = key_modes_from(now);
  }
  return true;
}

// Bracketed paste is on while keys are read, so that a paste is read whole and answers no
// wait, and off while the user types words, and whenever the terminal is not the program's.
void terminal::show_paste_mode(bool on) {
  if (paste_fd_ < 0 || paste_on_ == on) {
    return;
  }
  const std::string_view change = on ? escapes::bracketed_paste_on : escapes::bracketed_paste_off;
  wait_writable(paste_fd_);
  if (paste_on_ == on) {
    return; // a stop while it waited has made the change already
  }
  const ssize_t written = write(paste_fd_, change.data(), change.size());
  (void)written; // a screen that takes nothing more sends no pastes either
  paste_on_ = on;
}

// On the way out or to a stop: off only if the screen takes it at once.
void terminal::paste_mode_off_now() {
  if (paste_fd_ >= 0 && paste_on_) {
    write_now(paste_fd_, escapes::bracketed_paste_off);
    paste_on_ = false;
  }
}

// The mode changes only here. A program that has lost the foreground waits, stopped, until it
// has it again, and then sets the mode from the user's modes as they are then.
bool terminal::enter(mode m) {
  for (;;) {
    wanted_ = m;
    if (set_modes(m == mode::keys ? key_modes_ : user_)) {
      show_paste_mode(m == mode::keys);
      return true;
    }
    if (in_foreground() || !read_user_modes()) {
      return false;
    }
  }
}

void terminal::line_drawing_screen(int fd) {
  if (active_) {
    line_drawing_fd_ = fd;
  }
}

void terminal::bracketed_paste_screen(int fd) {
  if (!active_) {
    return;
  }
  paste_fd_ = fd;
  show_paste_mode(wanted_ == mode::keys);
}

void terminal::line_input() {
  if (active_) {
    enter(mode::line);
  }
}

void terminal::key_input() {
  if (active_) {
    enter(mode::keys);
  }
}

std::optional<unsigned char> terminal::suspend_key() const {
  const cc_t key = user_.c_cc[VSUSP];
  if (key == _POSIX_VDISABLE || (user_.c_lflag & ISIG) == 0) {
    return std::nullopt;
  }
  return static_cast<unsigned char>(key);
}

bool terminal::resume() {
  // Waiting for the foreground may itself stop and continue the program: that is part of the
  // same coming back, and is looked at again until nothing new has come.
  do {
    owed_ = {};
    if (!read_user_modes()) {
      return false;
    }
    enter(wanted_);
    owed_ |= act_on_signals();
  } while (owed_.any());
  return true;
}

terminal::waited terminal::wait_for_input(int timeout_ms) {
  bool timed_out = false;
  for (;;) {
    stop_events seen = owed_;
    owed_ = {};
    seen |= act_on_signals();
    if (seen.any()) {
      if (!resume()) {
        return waited::ended;
      }
      if (seen.continued) {
        return waited::continued;
      }
      // A suspend that came to nothing (no one could have continued the program): the wait
      // goes on as if nothing had happened.
    }
    if (timed_out) {
      return waited::timed_out;
    }
    // poll takes terminals on Linux and the BSDs; macOS's does not (it says POLLNVAL for one),
    // so a port there would wait with select, which does.
    pollfd p[2] = {{tty, POLLIN, 0}, {wake[0], POLLIN, 0}};
    const int ready = poll(p, wake[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready == -1 && errno == EINTR) {
      continue; // acted on above
    }
    if (ready < 0) {
      keep_error(ready, errno);
      return waited::ended;
    }
    if (ready == 0) {
      // A signal that came as the time ran out is acted on first: a stop in the middle of a
      // key press is then a continue, and the screen shows again before the press acts.
      timed_out = true;
      continue;
    }
    if (p[1].revents != 0) {
      continue;
    }
    return waited::ready;
  }
}

void terminal::wait_writable(int fd) {
  if (!active_) {
    return;
  }
  for (;;) {
    owed_ |= act_on_signals();
    pollfd p[2] = {{fd, POLLOUT, 0}, {wake[0], POLLIN, 0}};
    const int ready = poll(p, wake[0] >= 0 ? 2 : 1, -1);
    if (ready == -1 && errno == EINTR) {
      continue;
    }
    if (ready > 0 && p[1].revents != 0) {
      continue; // a signal came: acted on first
    }
    return; // room to write, or a failure the write itself reports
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
