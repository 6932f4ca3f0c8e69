// The command line: no argument plays; --help and --version answer and end.
#pragma once

#include <string>

namespace twaddle {

struct command {
  enum class action { play, help, version, misuse };
  action what = action::play;
  std::string complaint; // what was not understood, for action::misuse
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
