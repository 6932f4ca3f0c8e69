// The command line: no argument plays; --help and --version answer and end.
#pragma once

#include <string_view>

namespace twaddle {

struct command {
  enum class action { play, help, version, misuse };
  action what = action::play;
  // For action::misuse: what was not understood ("unknown option"), and what the command line
  // said: an unknown short option's letter, or else the text as given.
  std::string_view problem;
  char option = 0;
  std::string_view given;
};

// Reads the command line as GNU programs do (getopt_long): --help (-h) and --version (-V) win
// wherever they stand, the first of them if both do; `--` ends the options; an unknown option
// or any operand is a misuse. May reorder argv, as getopt_long does.
command read_command_line(int argc, char *argv[]);

// Answers a command other than play: the usage or the version on standard output, or a
// complaint and the line "Try 'twaddle --help'." on standard error. Returns the exit status:
// 0, 1 if standard output fails, 2 for a misuse.
int answer(const command &c);

} // namespace twaddle
