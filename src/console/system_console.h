// The console of a real run: standard input and output, a terminal or not.
#pragma once

#include "box_drawing.h"
#include "console.h"
#include "input_buffer.h"
#include "key_decoder.h"
#include "output_buffer.h"
#include "terminal.h"

#include <unistd.h>

namespace twaddle {

// Standard input read as it comes, for a pipe or a file.
class stdin_source final : public byte_source {
public:
  std::size_t read_some(std::span<char> into) override;
  // The errno of the read that failed, 0 if none has; the input has ended then too.
  int error() const { return error_; }

private:
  int error_ = 0;
};

// When standard input is a terminal, keys are read from it directly, one key press at a time,
// and words a line at a time; all output held back is written out before each wait, as the
// user must see what is asked. Otherwise keys and words are the bytes of one stream, in order.
// When standard output is a terminal every write goes out at once; otherwise output goes in
// 512-byte writes. clrscr clears only a terminal that understands it (TERM is not "dumb").
// Once a write has failed nothing more is written or read: every read says the input ended.
// The locale's character set says whether the terminal sends and shows UTF-8: if it does not,
// each byte typed is a key press and the menu box is drawn in the terminal's own
// line-drawing characters (ASCII on a dumb terminal). Continued in the foreground after a
// stop, a screen that can be cleared shows again what the wait asks for.
class system_console final : public console {
public:
  system_console();

  void write(std::string_view text) override { out_.write(text); }
  void clrscr() override;
  std::optional<unsigned char> getch() override;
  std::optional<std::size_t> read_word(std::span<char> out) override;
  void begin_words() override { terminal_.line_input(); }
  void end_words() override { terminal_.key_input(); }
  void write_box(std::string_view text) override;
  void show_again(const std::function<void()> &redraw) override { redraw_ = redraw; }

  // Ends the run: writes out what is held back, gives the terminal back, and reports on
  // standard error what failed, if anything did. Returns the exit status, 0 or 1.
  int finish();

private:
  // The typed lines of words, with what is held back written out before each wait.
  class line_source final : public byte_source {
  public:
    explicit line_source(system_console &con) : con_(con) {}
    std::size_t read_some(std::span<char> into) override;

  private:
    system_console &con_;
  };

  // Declared first so that it is destroyed last, after the output has been flushed.
  terminal terminal_;
  stdin_source stdin_;
  line_source lines_;
  input_buffer input_;
  bool utf8_; // the locale's character set is UTF-8
  key_decoder keys_;
  bool screen_;    // standard output is a terminal
  bool clearable_; // ... and one that the clearing sequence is meant for
  box_style box_;
  fd_sink stdout_{STDOUT_FILENO};
  output_buffer out_;
  std::function<void()> redraw_;
};

} // namespace twaddle
