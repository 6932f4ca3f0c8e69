#include "terminal.h"

#include "console/escapes.h"
#include "fd_sink.h"
#include "tty_modes.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace twaddle {

using namespace tty_modes;

terminal::terminal() {
  if (signal_desk::busy() || !isatty(tty)) {
    return;
  }
  // A program in the background that wants the terminal is stopped by SIGTTOU or SIGTTIN until
  // it is brought to the foreground: that is how this one waits for the foreground, and how a
  // change of mode asked for in the instant the shell takes the terminal back is kept from
  // being made in the background. So both have their default action, and are not blocked,
  // while the program has the terminal, even where they were ignored at start.
  desk_.take_job_control_stops();
  if (!read_user_modes()) {
    (void)desk_.give_back();
    return;
  }
  active_ = true;
  desk_.take([](void *t) { static_cast<terminal *>(t)->step_aside(); }, this);
  if (!enter(mode::keys) || !in_key_mode()) {
    // A terminal that refuses key mode is read as a plain stream, in the user's modes.
    give_back();
  }
}

terminal::~terminal() {
  give_back();
}

void terminal::give_back() {
  if (!active_) {
    return;
  }
  active_ = false;
  // Not enter(): at the end the program does not wait for a foreground it has lost.
  wanted_ = mode::none;
  set_now(user_);
  paste_mode_off_now();
  // Whatever came and was not acted on is sent again, now with the action found at start.
  const arrivals late = desk_.give_back();
  line_drawing_fd_ = -1;
  paste_fd_ = -1;
  line_end_fd_ = -1;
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
    const arrivals came = desk_.take_arrivals();
    if (came.fatal != 0) {
      die_of(came.fatal);
    }
    if (!came.stop && !came.cont && !came.resized) {
      return seen;
    }
    seen.continued |= came.cont;
    seen.resized |= came.resized;
    if (came.stop) {
      seen.suspended = true;
      stop();
    }
  }
}

void terminal::die_of(int sig) {
  step_aside();
  end_open_line();
  signal_desk::die_of(sig);
}

// SIGTSTP: the user's modes back, then the stop itself, by the default action. In an orphaned
// process group the kernel throws that stop away and the program goes straight on. Either way
// the wait in progress takes the terminal back.
void terminal::stop() {
  step_aside();
  if (could_be_continued()) {
    end_open_line(); // a stop thrown away shows nothing
  }
  desk_.stop();
}

void terminal::step_aside() {
  if (!in_foreground()) {
    return; // the terminal is another program's; the user's modes went back at the stop
  }
  set_now(user_);
  paste_mode_off_now();
  if (line_drawing_fd_ >= 0) {
    write_now(line_drawing_fd_, escapes::line_drawing_off);
  }
}

// Only in the foreground, where the shell's word on the stop or the death comes next.
void terminal::end_open_line() {
  if (line_end_fd_ >= 0 && line_open_ && in_foreground()) {
    write_now(line_end_fd_, "\n");
    line_open_ = false;
  }
}

// A session leader's process group is orphaned (its parent is outside the session), so no
// shell could continue it, and the kernel throws its stops away.
bool terminal::could_be_continued() {
  return getsid(0) != getpid();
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
    if (set_now(m == mode::keys ? key_modes_ : user_)) {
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

void terminal::line_ends_on(int fd) {
  if (active_) {
    line_end_fd_ = fd;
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
  // A change of size in the middle of a key press waits for the next key wait, so that the
  // press is read whole.
  bool resized = false;
  const auto after_press = [&](waited w) {
    owed_.resized |= resized;
    return w;
  };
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
    // The terminal's size changed: at a key wait, the wait shows its screen again, as the
    // terminal may have lost it (xterm keeps nothing of the lines it cut when it shrank). In
    // line input the line belongs to the terminal's own editing, and is left alone.
    if (seen.resized && wanted_ == mode::keys) {
      if (timeout_ms < 0) {
        return waited::continued;
      }
      resized = true;
    }
    if (timed_out) {
      return after_press(waited::timed_out);
    }
    // poll takes terminals on Linux and the BSDs; macOS's does not (it says POLLNVAL for one),
    // so a port there would wait with select, which does.
    const int wake = desk_.wake_fd();
    pollfd p[2] = {{tty, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = poll(p, wake >= 0 ? 2 : 1, timeout_ms);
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
    return after_press(waited::ready);
  }
}

void terminal::wait_writable(int fd) {
  if (!active_) {
    return;
  }
  for (;;) {
    owed_ |= act_on_signals();
    const int wake = desk_.wake_fd();
    pollfd p[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
    const int ready = poll(p, wake >= 0 ? 2 : 1, -1);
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
  waited outcome = waited::ready;
  const ssize_t n = read_tty(into.data(), into.size(), -1, outcome);
  if (outcome == waited::ready && n > 0) {
    return {bytes_read::outcome::bytes, static_cast<std::size_t>(n)};
  }
  if (outcome == waited::continued) {
    return {bytes_read::outcome::continued};
  }
  if (outcome == waited::ready) {
    keep_error(n, errno);
  }
  return {bytes_read::outcome::ended};
}

void terminal::keep_error(ssize_t n, int error) {
  if (n < 0 && error != EIO && read_error_ == 0) {
    read_error_ = error;
  }
}

void terminal::suspend() {
  // No shell could continue an orphaned group: nothing is done, not even the round of giving
  // the modes back and taking them again, in which a key typed at once would be echoed.
  if (!could_be_continued()) {
    return;
  }
  // As the terminal itself does for its suspend key: the whole process group stops. If SIGTSTP
  // was ignored at start, nothing happens and the key read simply goes on.
  kill(0, SIGTSTP);
}

} // namespace twaddle
