// The command line: no argument plays; --help and --version answer and end.
#pragma once

#include <span>
#include <string_view>

namespace twaddle {

struct command {
  enum class action { play, help, version, unknown };
  action what = action::play;
  std::string_view argument; // the argument not understood, for action::unknown
};

// Reads the arguments after the program's name. The first one decides: --help or -h,
// --version or -V, or anything else, which is not understood.
command read_command_line(std::span<const char *const> arguments);

// Answers a command other than play: the usage or the version on standard output, or a
// complaint on standard error. Returns the exit status: 0, 1 if standard output fails, 2 for
// an argument not understood.
int answer(const command &c);

} // namespace twaddle
