// The console of a real run: the console's rules (console_core.h) over standard input and
// output, a terminal or not.
#pragma once

#include "console/console_core.h"
#include "console/key_decoder.h"
#include "fd_sink.h"
#include "terminal.h"

#include <optional>
#include <unistd.h>

namespace twaddle {

// A descriptor read as it comes: standard input from a pipe or a file, or a file of words.
class fd_source final : public byte_source {
public:
  explicit fd_source(int fd) : fd_(fd) {}
  bytes_read read_some(std::span<char> into) override;
  // The errno of the read that failed, 0 if none has; the input has ended then too.
  int error() const { return error_; }

private:
  int fd_;
  int error_ = 0;
};

// The words of a file, read as the custom entry reads typed words.
class word_file final : public word_source {
public:
  // Opens the file; error() then says why it could not be.
  explicit word_file(const char *path);
  ~word_file();
  word_file(const word_file &) = delete;
  word_file &operator=(const word_file &) = delete;

  std::optional<std::size_t> read_word(std::span<char> out) override;
  // The errno of the open or the read that failed, 0 if none has.
  int error() const { return open_error_ != 0 ? open_error_ : source_.error(); }

private:
  int fd_;
  int open_error_ = 0;
  fd_source source_;
  input_buffer input_;
};

// Standard input and output as plain streams, whatever they are: for a story on its own, which
// shows no menu, asks nothing and writes no escape sequence, even on a terminal. Words come
// from standard input without prompts; output goes in 512-byte writes.
class plain_console {
public:
  plain_console();
  plain_console(const plain_console &) = delete;
  plain_console &operator=(const plain_console &) = delete;

  console &con() { return core_; }
  // Writes out what is held back and reports what failed; the exit status, 0 or 1.
  int finish();

private:
  fd_source stdin_{STDIN_FILENO};
  fd_sink stdout_{STDOUT_FILENO};
  console_core core_;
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
  fd_source stdin_{STDIN_FILENO};
  std::optional<keyboard> keyboard_; // when standard input is a terminal
  fd_sink stdout_{STDOUT_FILENO, &terminal_};
  bool screen_; // standard output is a terminal
  std::optional<console_core> core_;
};

} // namespace twaddle
