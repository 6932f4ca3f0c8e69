// Standard input as a terminal: key mode for the whole run, the user's own modes while the
// words of a custom entry are typed, and the user's modes back on every way out, signals
// included. The user's modes are those in force while the program has the terminal in the
// foreground: started in the background it waits, stopped, until it is brought to the
// foreground. A program in the background never changes the terminal's modes.
//
// Only one terminal exists in a process: the signal handlers share its saved modes. A second
// one made while the first still has the terminal does nothing at all.
#pragma once

#include "input_buffer.h"
#include "key_decoder.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <sys/types.h>

namespace twaddle {

class terminal final : public byte_source, public raw_key_source {
public:
  // Takes over standard input if it is a terminal that accepts key mode; otherwise does
  // nothing at all, and standard input is read as a plain stream.
  terminal();
  ~terminal() override;
  terminal(const terminal &) = delete;
  terminal &operator=(const terminal &) = delete;

  // Whether the program has the terminal: from start until restore().
  bool active() const { return active_; }

  // Puts the user's modes and signal actions back for good; the destructor does it too.
  void restore();

  // The errno of a read that failed other than by a hang-up, 0 if none has.
  int read_error() const { return read_error_; }

  // One byte straight from the terminal, in key mode.
  read_status read_key_byte(unsigned char &byte, int timeout_ms);
  read_status read_byte(unsigned char &byte, int timeout_ms) override {
    return read_key_byte(byte, timeout_ms);
  }

  // Line input: the user's own modes (echo, line editing, signal keys) from now until
  // key_input(). The mode is in force when it returns, so a prompt written after it is
  // answered in that mode.
  void line_input();
  void key_input();

  // One line typed in line input; 0 at the end of input (Ctrl-D), a hang-up or an error.
  std::size_t read_some(std::span<char> into) override;

  // The user's own suspend character (Ctrl-Z unless changed with stty); none when it is
  // disabled. In key mode the terminal does not act on it, so a key read does.
  std::optional<unsigned char> suspend_key() const;

  // Stops the program as the terminal does for its suspend key, the user's modes in force
  // meanwhile.
  void suspend();

  // Called during a wait for input when the program has been stopped and is continued in the
  // foreground, before the wait goes on.
  void on_continue(std::function<void()> call) { on_continue_ = std::move(call); }

private:
  // Waits for input, and tells on_continue of a continue on the way: 1 when there is input,
  // 0 when timeout_ms is up, -1 on an error.
  int wait_for_input(int timeout_ms);
  // read(2) once input is there, EINTR and EAGAIN retried.
  ssize_t read_tty(void *into, std::size_t size, int timeout_ms, bool &timed_out);
  void keep_error(ssize_t n, int error);

  std::function<void()> on_continue_;
  bool active_ = false;
  bool keys_ended_ = false;
  int read_error_ = 0;
};

} // namespace twaddle
