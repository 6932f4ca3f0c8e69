// What main needs from a platform. The platform's folder, which CMake chooses (posix/ or
// windows/), supplies the parts marked so: its byte sources and sinks, and a run on its
// terminal or console, made of its keyboard and screen and the console's rules
// (console_core.h). The rest is written once, over those parts.
#pragma once

#include "console.h"
#include "file_text.h"
#include "input_buffer.h"
#include "output_buffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace twaddle {

// Platform: a file, or standard input, read as it comes. It holds the platform's descriptor
// or handle as an integer wide enough for either.
class file_source final : public byte_source {
public:
  // Standard input, as a plain stream.
  static file_source standard_input();
  // Opens the file for reading; is_open() and error() say whether it could be, and why not.
  static file_source open(const char *path);
  // Closes a file that open() opened.
  void close();

  bytes_read read_some(std::span<char> into) override;
  bool is_open() const { return open_; }
  // The errno of the open or the read that failed, 0 if none has; the input has ended then.
  int error() const { return error_; }

private:
  constexpr file_source(std::intptr_t handle, bool open, int error)
      : handle_(handle), open_(open), error_(error) {}
  std::intptr_t handle_;
  bool open_;
  int error_;
};

// Platform: standard output and standard error as the platform writes them.
byte_sink &standard_output();
byte_sink &standard_error();

// Platform: the width in columns of the terminal or console that standard output is, 80 where
// it reports none; 0 when standard output is neither.
int screen_columns();

// Platform: the command line's arguments, in UTF-8. POSIX gives them so; Windows gives argv in
// the ANSI code page, so there the line is taken anew as UTF-16 and split as the C runtime
// splits it. The span's element past the end is a null pointer, as argv's is.
std::span<char *> command_arguments(int argc, char *argv[]);

// Platform: the last lines of the usage: how keys come from a pipe in the platform's own
// shell, and where more is told.
std::string_view usage_ending();
// Platform: whether an argument is the platform's own way to ask for the usage, besides -h
// and --help (Windows's /? and -?).
bool asks_for_help(std::string_view argument);

// What a run does on a console.
using play_function = void (*)(console &con, void *context);

// Platform: a run on the terminal or console. When standard input is one, keys are read from
// it directly, one key press at a time, and words a line at a time in the user's own line
// input; otherwise keys and words are the bytes of standard input. When standard output is
// one, every write goes out at once, the screen can be cleared where it understands it, and
// the box is drawn as it can show it; otherwise output goes in 512-byte writes. Runs `play`,
// then ends the run (end_run) with the terminal or console given back. Returns the exit status.
int on_system_console(play_function play, void *context);

// A run with standard input and output as plain streams, whatever they are: for a story on
// its own, which shows no menu, asks nothing and writes no escape sequence, even on a
// terminal. Words come from standard input without prompts, each within word_limit; output
// goes in 512-byte writes. On a terminal the text is broken at blanks to the terminal's width
// (line_wrap.h). Returns the exit status; a word limit met is reported.
int on_plain_console(play_function play, void *context);

// The same two for a callable object: `play(con)`.
template <typename Play> int on_system_console(Play &&play) {
  return on_system_console(
      [](console &con, void *p) { (*static_cast<std::remove_reference_t<Play> *>(p))(con); },
      &play);
}
template <typename Play> int on_plain_console(Play &&play) {
  return on_plain_console(
      [](console &con, void *p) { (*static_cast<std::remove_reference_t<Play> *>(p))(con); },
      &play);
}

// The end of a run, after what is held back has been written out: reports on standard error
// what failed, reading standard input or writing (errno values, 0 for none), and gives the
// exit status, 0 or 1. A terminal or console that hung up takes its output with it: as at a
// hang-up on input, there is no one left to tell.
int end_run(int read_error, int write_error, bool screen);

// A file of words, or standard input read for words without a menu, in which no word ends
// within this many bytes, white space before it included, is refused: it is no list of words
// (/dev/zero, say), and would be read for ever.
inline constexpr std::size_t word_limit = std::size_t{1} << 20;
inline constexpr std::string_view word_limit_text = "no word ends within 1 MiB";

// A source read one byte at a time, so that nothing after what is taken from it is read:
// standard input, as the words of `-w -`, after which the keys may follow.
class byte_at_a_time final : public byte_source {
public:
  explicit byte_at_a_time(byte_source &from) : from_(from) {}
  bytes_read read_some(std::span<char> into) override { return from_.read_some(into.first(1)); }

private:
  byte_source &from_;
};

// The words of a file, read as the custom entry reads typed words, each within word_limit;
// the file's text may be UTF-8 or UTF-16 (file_text.h). The file "-" is standard input.
class word_file final : public word_source {
public:
  static bool is_standard_input(const char *path) { return path[0] == '-' && path[1] == '\0'; }

  // Opens the file; error() then says why it could not be.
  explicit word_file(const char *path)
      : file_(is_standard_input(path) ? file_source::standard_input() : file_source::open(path)),
        one_byte_(file_),
        text_(is_standard_input(path) ? static_cast<byte_source &>(one_byte_) : file_),
        input_(text_, word_limit) {}
  ~word_file() { file_.close(); }
  word_file(const word_file &) = delete;
  word_file &operator=(const word_file &) = delete;

  std::optional<std::size_t> read_word(std::span<char> out) override;
  // The errno of the open or the read that failed, 0 if none has.
  int error() const { return file_.error(); }
  // Whether a read met word_limit: no word ended within it.
  bool word_too_long() const { return input_.word_too_long(); }

private:
  file_source file_;
  byte_at_a_time one_byte_;
  file_text text_;
  input_buffer input_;
};

} // namespace twaddle
