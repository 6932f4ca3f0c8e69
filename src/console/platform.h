// What a platform must give. The platform's folder, which CMake chooses (posix/ or windows/),
// supplies all of it: its byte sources and sinks, and a run on its terminal or console, made
// of its keyboard and screen and the console's rules (console_core.h). What is written once
// over these parts is in runs.h and word_file.h.
#pragma once

#include "console.h"
#include "input_buffer.h"
#include "standard_streams.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace twaddle {

// A file, or standard input, read as it comes. It holds the platform's descriptor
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
  // Whether it is a terminal or console, where a person types what it gives.
  bool is_typed() const;
  // The errno of the open or the read that failed, 0 if none has; the input has ended then.
  int error() const { return error_; }

private:
  constexpr file_source(std::intptr_t handle, bool open, int error)
      : handle_(handle), open_(open), error_(error) {}
  std::intptr_t handle_;
  bool open_;
  int error_;
  // The input has ended: a console or terminal that said so is not read again, as it would
  // wait for more.
  bool ended_ = false;
};

// A byte of a words file that begins no UTF-8 character, as UTF-8 into `out` (room for 4):
// the character it stands for in the code page such files are saved in here. POSIX has none of
// its own, so it is Windows-1252 (text_conversion.h); on Windows it is the ANSI code page
// where that has one byte a character, else Windows-1252 too. Returns the bytes written.
std::size_t legacy_to_utf8(unsigned char b, char *out);

// A seed from the system's random source, so that stories told one after another in the same
// second differ; none where that source cannot give one at once.
std::optional<std::uint16_t> system_seed();

// the width in columns of the terminal or console that standard output is, 80 where
// it reports none; 0 when standard output is neither.
int screen_columns();

// the command line's arguments, in UTF-8. POSIX gives them so; Windows gives argv in
// the ANSI code page, so there the line is taken anew as UTF-16 and split as the C runtime
// splits it. The span's element past the end is a null pointer, as argv's is.
std::span<char *> command_arguments(int argc, char *argv[]);

// the last lines of the usage: how keys come from a pipe in the platform's own
// shell, and where more is told.
std::string_view usage_ending();
// whether an argument is the platform's own way to ask for the usage, besides -h
// and --help (Windows's /? and -?).
bool asks_for_help(std::string_view argument);

// What a run does on a console.
using play_function = void (*)(console &con, void *context);

// a run on the terminal or console. When standard input is one, keys are read from
// it directly, one key press at a time, and words a line at a time in the user's own line
// input; otherwise keys and words are the bytes of standard input. When standard output is
// one, every write goes out at once, the screen can be cleared where it understands it, and
// the box is drawn as it can show it; otherwise output goes in 512-byte writes. Runs `play`,
// then ends the run (end_run, runs.h) with the terminal or console given back. Returns the exit
// status. `keys_ahead`: bytes of standard input read already, with which keys from a pipe begin.
int on_system_console(play_function play, void *context, std::string_view keys_ahead);

} // namespace twaddle
