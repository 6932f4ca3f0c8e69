// Standard input as a terminal: key mode for the whole run, the user's own modes while the
// words of a custom entry are typed, and the user's modes back on every way out, signals
// included. The user's modes are those in force while the program has the terminal in the
// foreground. In the background the program neither reads the terminal nor changes its modes,
// nor shows a wait's screen: it waits, stopped, until it is brought to the foreground.
//
// The signals that come meanwhile are received at the signal desk (signal_desk.h); the wait in
// progress acts on them in plain code (act_on_signals): a signal that ends the program steps
// aside from the terminal and ends it by that signal; a stop steps aside, stops, and once
// continued takes the terminal again and says `continued`. Only the synchronous faults, after
// which no plain code runs, step aside in their handler.
//
// Only one terminal exists in a process. A second one made while the first still has the
// terminal does nothing at all.
#pragma once

#include "console/input_buffer.h"
#include "console/key_decoder.h"
#include "signal_desk.h"
#include "tty_modes.h"

#include <cstddef>
#include <optional>
#include <span>
#include <sys/types.h>
#include <termios.h>

namespace twaddle {

class terminal final : public byte_source, public raw_key_source {
public:
  // Takes over standard input if it is a terminal that accepts key mode; otherwise does
  // nothing at all, and standard input is read as a plain stream.
  terminal();
  ~terminal();
  terminal(const terminal &) = delete;
  terminal &operator=(const terminal &) = delete;

  // Whether the program has the terminal: from start until give_back().
  bool active() const { return active_; }

  // Gives the terminal back for good: the user's modes and signal actions; the destructor does
  // it too. A signal that came meanwhile and was not acted on yet is sent again, with the
  // action the program found at start.
  void give_back();

  // Standard output, `fd`, is a terminal that shows the menu box in its line-drawing set: a
  // stop or a death in the middle of a box line puts the ASCII set back there.
  void line_drawing_screen(int fd);

  // Standard output, `fd`, is a terminal that takes bracketed paste mode: it is on there while
  // keys are read, and off during line input and on every way out.
  void bracketed_paste_screen(int fd);

  // Standard output, `fd`, whatever it is: a stop or a death at a wait ends there the line the
  // program's text left open, so that what the shell says of it begins a line of its own.
  void line_ends_on(int fd);
  // Whether the program's text has left the cursor in the middle of a line, as a wait begins;
  // once a stop or a death has ended that line, it is open no more.
  void set_line_open(bool open) { line_open_ = open; }
  bool line_open() const { return line_open_; }

  // The errno of a read that failed other than by a hang-up, 0 if none has.
  int read_error() const { return read_error_; }

  // One byte straight from the terminal, in key mode.
  byte_read read_byte(unsigned char &byte, int timeout_ms) override;

  // Line input: the user's own modes (echo, line editing, signal keys) from now until
  // key_input(). The mode is in force when it returns, so a prompt written after it is
  // answered in that mode.
  void line_input();
  void key_input();

  // One line typed in line input, as it came; ended at the end of input (Ctrl-D), a hang-up
  // or an error.
  bytes_read read_some(std::span<char> into) override;

  // The user's own suspend character (Ctrl-Z unless changed with stty); none when it is
  // disabled, or when the user's modes do not act on it (stty -isig). In key mode the terminal
  // does not act on it, so a key read does.
  std::optional<unsigned char> suspend_key() const { return tty_modes::suspend_key(user_); }

  // Stops the program as the terminal does for its suspend key, the user's modes in force
  // meanwhile. Where no one could continue it (an orphaned process group) nothing happens.
  void suspend();

  // Waits until `fd` can take a write, or has failed, acting on the signals that come
  // meanwhile: a write never blocks while a signal waits, on a terminal stopped by Ctrl-S say.
  void wait_writable(int fd);
  // Whether a signal waits to be acted on; a write asks first, at no cost.
  bool signals_waiting() const { return active_ && signal_desk::anything_arrived(); }

  // Gives the terminal back for now, as the program must before it stops or dies: the user's
  // modes back, bracketed paste off, and the ASCII set where a box cut short may have left the
  // line-drawing set. Only in the foreground; it never waits for a screen that takes nothing.
  void step_aside();

private:
  enum class mode { none, keys, line };
  // What the wait in progress must know of the signals acted on: a stop came (and was made,
  // or thrown away), the program was continued, the terminal's size changed.
  struct stop_events {
    bool suspended = false;
    bool continued = false;
    bool resized = false;
    bool any() const { return suspended || continued; }
    stop_events &operator|=(stop_events other) {
      suspended |= other.suspended;
      continued |= other.continued;
      resized |= other.resized;
      return *this;
    }
  };
  // What a wait for input came to.
  enum class waited { ready, timed_out, continued, ended };

  stop_events act_on_signals();
  [[noreturn]] void die_of(int sig);
  void stop();
  // Ends the line left open (line_ends_on), before a stop or a death.
  void end_open_line();
  static bool could_be_continued();

  bool wait_for_foreground();
  bool read_user_modes();
  bool enter(mode m);
  void show_paste_mode(bool on);
  void paste_mode_off_now();

  // Waits for input; after a stop and continue, or a suspend that came to nothing, comes back
  // (resume) on the way.
  waited wait_for_input(int timeout_ms);
  // read(2) once input is there, EINTR and EAGAIN retried; -1 and errno otherwise, or the
  // wait's own outcome in `outcome` when it was not for input.
  ssize_t read_tty(void *into, std::size_t size, int timeout_ms, waited &outcome);
  // Back from a stop: in the foreground again, the user's modes as they are now, the mode in
  // force entered again. False when the foreground can never come back.
  bool resume();
  void keep_error(ssize_t n, int error);

  termios user_{};
  termios key_modes_{};
  mode wanted_ = mode::none; // the mode the program wants in force
  int line_drawing_fd_ = -1;
  int paste_fd_ = -1;
  bool paste_on_ = false;
  int line_end_fd_ = -1;
  bool line_open_ = false;
  signal_desk desk_;
  stop_events owed_; // acted on outside a wait, for the next wait to report

  bool active_ = false;
  bool keys_ended_ = false;
  int read_error_ = 0;
};

} // namespace twaddle
