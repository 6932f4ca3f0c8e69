// The runs that main starts, written once over what a platform gives: the plain run, the two
// runs for a callable object, and the end of a run.
#pragma once

#include "platform.h"

#include <type_traits>

namespace twaddle {

// A run with standard input and output as plain streams, whatever they are: for a story on
// its own, which shows no menu, asks nothing and writes no escape sequence, even on a
// terminal. Output goes in 512-byte writes. The text is broken at blanks to `columns`
// (line_wrap.h), when it is more than 0. Returns the exit status.
int on_plain_console(play_function play, void *context, int columns);

// The run on the terminal or console (platform.h) and the plain run, for a callable object:
// `play(con)`.
template <typename Play> int on_system_console(Play &&play, std::string_view keys_ahead = {}) {
  return on_system_console(
      [](console &con, void *p) { (*static_cast<std::remove_reference_t<Play> *>(p))(con); }, &play,
      keys_ahead);
}
template <typename Play> int on_plain_console(Play &&play, int columns) {
  return on_plain_console(
      [](console &con, void *p) { (*static_cast<std::remove_reference_t<Play> *>(p))(con); }, &play,
      columns);
}

// The end of a run, after what is held back has been written out: reports on standard error
// what failed, reading standard input or writing (errno values, 0 for none), and gives the
// exit status, 0 or 1. A terminal or console that hung up takes its output with it: as at a
// hang-up on input, there is no one left to tell.
int end_run(int read_error, int write_error, bool on_terminal);

} // namespace twaddle
