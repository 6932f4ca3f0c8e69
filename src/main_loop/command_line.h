// The command line: no argument plays the menu; -s tells one story alone; --seed and --words
// set what a run starts from; --help and --version answer and end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace twaddle {

struct command {
  enum class action { play, help, version, misuse };
  action what = action::play;
  // What to play: the style of a story alone (-s), none for the menu; the seed, none for the
  // clock's; the file of the custom style's words, none to type them.
  std::optional<char> style;
  std::optional<std::uint16_t> seed;
  const char *words = nullptr;
  // The columns a story alone is broken to (-W), 0 for one line; none for the terminal's
  // width, or one line off a terminal.
  std::optional<int> width;
  static constexpr unsigned widest = 9999;
  // For action::misuse, the complaint: what was wrong, what the command line said (an unknown
  // short option's letter, or else the text as given), and a hint after it.
  std::string_view problem;
  char option = 0;
  std::string_view given;
  std::string_view hint;
};

// Reads the command line as GNU programs do (getopt_long): --help (-h) and --version (-V) win
// wherever they stand, the first of them if both do; `--` ends the options; of the rest, the
// first misuse counts: an unknown option, one without its value, a value that is empty or
// not one the option takes, or an operand. May reorder argv, as getopt_long does.
command read_command_line(int argc, char *argv[]);

// Answers a command other than play: the usage or the version on standard output, or a
// complaint and the line "Try 'twaddle --help'." on standard error. Returns the exit status:
// 0, 1 if standard output fails, 2 for a misuse.
int answer(const command &c);

} // namespace twaddle
