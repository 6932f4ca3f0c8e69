#include "command_line.h"

#include "console/messages.h"
#include "version.h"

#include <getopt.h>
#include <string_view>

namespace twaddle {
namespace {

constexpr std::string_view usage =
    "Usage: twaddle [--help | --version]\n"
    "Writes short nonsense stories: eight sentences filled with words drawn at random.\n"
    "Menu keys: A Center City, B Vulgar, C Nerd, D Custom (type 28 words); n quits.\n"
    "Keys and words can also come from a pipe: printf 'c n' | twaddle\n"
    "More in: man 6 twaddle\n";

constexpr std::string_view version = "twaddle " TWADDLE_VERSION "\n"
                                     "Copyright (c) 2026 the twaddle authors;"
                                     " released under the MIT License.\n";

} // namespace

command read_command_line(int argc, char *argv[]) {
  static const option long_options[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  command answer_first{}; // --help or --version, whichever came first
  command misuse{};       // the first thing not understood
  opterr = 0;             // the complaints are the program's own, named "twaddle"
  optind = 1;
  int c = 0;
  while ((c = getopt_long(argc, argv, ":hV", long_options, nullptr)) != -1) {
    if (c == 'h' || c == 'V') {
      if (answer_first.what == command::action::play) {
        answer_first.what = c == 'h' ? command::action::help : command::action::version;
      }
    } else if (misuse.what == command::action::play) {
      // An unknown short option (optopt names it), or a long one that is unknown or given an
      // argument it does not take (optopt is 0 or the option's own letter).
      const bool long_one = optopt == 0 || optopt == 'h' || optopt == 'V';
      misuse = {command::action::misuse, "unknown option",
                long_one ? '\0' : static_cast<char>(optopt), long_one ? argv[optind - 1] : ""};
    }
  }
  if (answer_first.what != command::action::play) {
    return answer_first;
  }
  if (misuse.what == command::action::play && optind < argc) {
    misuse = {command::action::misuse, "unexpected argument", '\0', argv[optind]};
  }
  return misuse;
}

int answer(const command &c) {
  switch (c.what) {
  case command::action::help:
    return print(usage) ? 0 : 1;
  case command::action::version:
    return print(version) ? 0 : 1;
  case command::action::misuse:
  case command::action::play:
    break;
  }
  const char option[] = {'-', c.option};
  const std::string_view given = c.option != '\0' ? std::string_view(option, 2) : c.given;
  complain({c.problem, " '", given, "'\nTry 'twaddle --help'."});
  return 2;
}

} // namespace twaddle
