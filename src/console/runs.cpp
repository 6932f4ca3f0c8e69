/*
 * Runs a play function over standard input and output, its lines wrapped if a width is given, then
 * hands the read and write errors to one report.
 */
#include "runs.h"

#include "console_core.h"
#include "line_wrap.h"
#include "messages.h"

#include <cerrno>

namespace twaddle {

int on_plain_console(play_function play, void *context, int columns) {
  file_source input = file_source::standard_input();
  console_core core(input, nullptr, standard_output(), {false, false, box_style::utf8});
  // Zero or less means no wrapping; a negative width would become a huge size_t in the cast.
  if (columns > 0) {
    line_wrap wrapped(core, static_cast<std::size_t>(columns));
    play(wrapped, context);
    wrapped.finish();
  } else {
    play(core, context);
  }
  // Flushed before write_error() is read, so that a failure in this last write counts too.
  core.flush();
  return end_run(input.error(), core.write_error(), false);
}

int end_run(int read_error, int write_error, bool on_terminal) {
  // EIO from a terminal, as after a hang-up, is passed on as 0; from a file or pipe it stays an
  // error.
  return report_failures(read_error, write_error == EIO && on_terminal ? 0 : write_error);
}

} // namespace twaddle
