#include "command_line.h"

#include "console/messages.h"

#include <string>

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

command read_command_line(std::span<const char *const> arguments) {
  if (arguments.empty()) {
    return {};
  }
  const std::string_view first = arguments.front();
  if (first == "--help" || first == "-h") {
    return {command::action::help, {}};
  }
  if (first == "--version" || first == "-V") {
    return {command::action::version, {}};
  }
  return {command::action::unknown, first};
}

int answer(const command &c) {
  switch (c.what) {
  case command::action::help:
    return print(usage) ? 0 : 1;
  case command::action::version:
    return print(version) ? 0 : 1;
  case command::action::unknown:
  case command::action::play:
    break;
  }
  complain("unknown argument '" + std::string(c.argument) + "'\nTry 'twaddle --help'.");
  return 2;
}

} // namespace twaddle
