// The console of a real run: the console's rules (console_core.h) over standard input and
// output, a terminal or not.
#pragma once

#include "console_core.h"
#include "key_decoder.h"
#include "terminal.h"

#include <optional>
#include <unistd.h>

namespace twaddle {

// Standard input read as it comes, for a pipe or a file.
class stdin_source final : public byte_source {
public:
  bytes_read read_some(std::span<char> into) override;
  // The errno of the read that failed, 0 if none has; the input has ended then too.
  int error() const { return error_; }

private:
  int error_ = 0;
};

// The terminal as a keyboard: its bytes decoded into the PC's key codes.
class keyboard final : public key_source {
public:
  keyboard(terminal &t, bool utf8) : terminal_(t), keys_(t, utf8) {}
  key_read next_key() override { return keys_.next(); }
  bool alone() const override { return keys_.alone(); }
  std::optional<unsigned char> suspend_key() const override { return terminal_.suspend_key(); }
  void suspend() override { terminal_.suspend(); }
  void line_input() override { terminal_.line_input(); }
  void key_input() override { terminal_.key_input(); }

private:
  terminal &terminal_;
  key_decoder keys_;
};

// When standard input is a terminal, keys are read from it directly, one key press at a time,
// and words a line at a time in the user's own line input. When standard output is a
// terminal every write goes out at once; otherwise output goes in 512-byte writes. clrscr
// clears only a terminal that understands it (TERM is not "dumb"). The locale's character set
// says whether the terminal sends and shows UTF-8: if it does not, each byte typed is a key
// press and the menu box is drawn in the terminal's own line-drawing characters (ASCII on a
// dumb terminal).
class system_console {
public:
  system_console();
  system_console(const system_console &) = delete;
  system_console &operator=(const system_console &) = delete;

  // The console the run plays on.
  console &con() { return *core_; }

  // Ends the run: writes out what is held back, gives the terminal back, and reports on
  // standard error what failed, if anything did. Returns the exit status, 0 or 1.
  int finish();

private:
  // Declared first so that it is destroyed last, after the output has been flushed.
  terminal terminal_;
  stdin_source stdin_;
  std::optional<keyboard> keyboard_; // when standard input is a terminal
  fd_sink stdout_{STDOUT_FILENO};
  bool screen_; // standard output is a terminal
  std::optional<console_core> core_;
};

} // namespace twaddle
