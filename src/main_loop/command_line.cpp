#include "command_line.h"

#include "console/messages.h"
#include "console/platform.h"
#include "version.h"

#include <cstring>
#include <getopt.h>
#include <span>
#include <string_view>

namespace twaddle {
namespace {

constexpr std::string_view usage =
    "Usage: twaddle [-s STYLE [-W N]] [--seed=N] [-w FILE] [--help | --version]\n"
    "Writes short nonsense stories: eight sentences filled with random words.\n"
    "Without -s it shows a menu of styles: A Center City, B Vulgar, C Nerd, D Custom\n"
    "(type 28 words); n quits at the question.\n"
    "Styles A and B hold offensive words (slurs); C has none.\n"
    "\n"
    "  -s, --style=STYLE  tell one story of STYLE (a, b, c or d), with no menu\n"
    "      --seed=N       seed the random choice with N (0 to 65535), not the clock\n"
    "  -W, --width=N      with -s, break the story to N columns (0: one line)\n"
    "  -w, --words=FILE   the 28 custom words from FILE, one or more a line\n"
    "  -h, --help         show this and end\n"
    "  -V, --version      show the version and end\n"
    "\n"; // and the platform's usage_ending()

constexpr std::string_view version =
    "twaddle " TWADDLE_VERSION "\n" TWADDLE_COPYRIGHT "; released under the MIT License.\n";

constexpr int seed_option = 1000; // --seed has no short form

// A number of decimal digits only, from 0 to `most` (at most 99999).
std::optional<unsigned> number_from(std::string_view text, unsigned most) {
  // Leading zeros count for nothing, however many there are.
  while (text.size() > 1 && text[0] == '0') {
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 5) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > most) {
    return std::nullopt;
  }
  return value;
}

// Whether an option was written in its long form. (Not starts_with: a check that needs no part
// of the C++ runtime whatever the optimisation.)
bool is_long(std::string_view written) {
  return written.size() >= 2 && written[0] == '-' && written[1] == '-';
}

bool is_style(std::string_view text) {
  return text.size() == 1 && std::string_view("abcdABCD").find(text[0]) != std::string_view::npos;
}

command misuse(std::string_view problem, std::string_view given, std::string_view hint = "") {
  command c;
  c.what = command::action::misuse;
  c.problem = problem;
  c.given = given;
  c.hint = hint;
  return c;
}

// For a long option written as a prefix of more than one of them (--s for --style and --seed),
// as getopt_long finds it: "; possibilities: '--style' '--seed'", kept in `text`; empty for
// any other.
std::string_view ambiguity(std::string_view written, const option *options, std::span<char> text) {
  if (!is_long(written)) {
    return {};
  }
  // (No substr: a check that needs no part of the C++ runtime whatever the optimisation.)
  std::string_view name = written;
  name.remove_prefix(2);
  if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
    name.remove_suffix(name.size() - equals);
  }
  std::size_t used = 0;
  int matches = 0;
  const auto add = [&](std::string_view part) {
    for (const char c : part) {
      if (used < text.size()) {
        text[used++] = c;
      }
    }
  };
  add("; possibilities:");
  for (const option *o = options; o->name != nullptr; ++o) {
    const std::string_view candidate = o->name;
    if (candidate == name) {
      return {};
    }
    if (candidate.size() > name.size() && std::string_view(candidate.data(), name.size()) == name) {
      ++matches;
      add(" '--");
      add(candidate);
      add("'");
    }
  }
  return matches > 1 ? std::string_view(text.data(), used) : std::string_view();
}

constexpr option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"style", required_argument, nullptr, 's'},
    {"words", required_argument, nullptr, 'w'},
    {"seed", required_argument, nullptr, seed_option},
    {"width", required_argument, nullptr, 'W'},
    {nullptr, 0, nullptr, 0},
};

// What the options read so far come to: the first of --help and --version, what to play, and
// the first thing not understood.
struct reading {
  command answer_first{};
  command play{};
  command wrong{};

  void answer(command::action a) {
    if (answer_first.what == command::action::play) {
      answer_first.what = a;
    }
  }
  void misuse(const command &c) {
    if (wrong.what == command::action::play) {
      wrong = c;
    }
  }
};

void read_style(reading &r, std::string_view written, std::string_view value) {
  if (value.empty()) {
    r.misuse(misuse("empty value for option", is_long(written) ? "--style" : "-s"));
  } else if (!is_style(value)) {
    r.misuse(misuse("unknown style", value, "; the styles are a, b, c and d"));
  } else {
    r.play.style = value[0];
  }
}

void read_words(reading &r, std::string_view written, const char *value) {
  if (*value == '\0') {
    r.misuse(misuse("empty value for option", is_long(written) ? "--words" : "-w"));
  } else {
    r.play.words = value;
  }
}

void read_seed(reading &r, std::string_view value) {
  if (value.empty()) {
    r.misuse(misuse("empty value for option", "--seed"));
  } else if (const auto seed = number_from(value, 65535)) {
    r.play.seed = static_cast<std::uint16_t>(*seed);
  } else {
    r.misuse(misuse("invalid seed", value, "; a seed is a number from 0 to 65535"));
  }
}

void read_width(reading &r, std::string_view written, std::string_view value) {
  if (value.empty()) {
    r.misuse(misuse("empty value for option", is_long(written) ? "--width" : "-W"));
  } else if (const auto width = number_from(value, command::widest)) {
    r.play.width = static_cast<int>(*width);
  } else {
    r.misuse(misuse("invalid width", value, "; a width is a number of columns from 0 to 9999"));
  }
}

// A value missing at the end of the line: a long option as written, a short one by the letter
// getopt names.
void read_missing_value(reading &r, std::string_view written, int letter) {
  command missing = misuse("missing value for option", written);
  if (!is_long(written)) {
    missing.option = static_cast<char>(letter);
  }
  r.misuse(missing);
}

// What getopt does not know: the platform's own way to ask for help, an unknown short option
// (`letter` names it), or a long one that is unknown, ambiguous or given a value it does not
// take (`letter` is 0 or the option's own letter).
void read_unknown(reading &r, std::string_view written, int letter) {
  if (asks_for_help(written)) {
    r.answer(command::action::help);
    return;
  }
  static char possibilities[128];
  if (const std::string_view hint = ambiguity(written, long_options, possibilities);
      !hint.empty()) {
    r.misuse(misuse("ambiguous option", written, hint));
    return;
  }
  command unknown = misuse("unknown option", written);
  if (letter != 0 && !is_long(written)) {
    unknown.option = static_cast<char>(letter);
  }
  r.misuse(unknown);
}

} // namespace

command read_command_line(int argc, char *argv[]) {
  reading r;
  opterr = 0; // the complaints are the program's own, named "twaddle"
  optind = 1;
  int c = 0;
  while ((c = getopt_long(argc, argv, ":hVs:w:W:", long_options, nullptr)) != -1) {
    // The option as it was written, for a long one; for a short one the element may be a
    // cluster (-xs) or the value that followed it. After a value missing at the end of the
    // line, optind may be argc + 1 (musl's getopt_long leaves it so, as POSIX allows): the
    // option is then the last element.
    const std::string_view written = argv[(optind <= argc ? optind : argc) - 1];
    const char *value = optarg != nullptr ? optarg : "";
    switch (c) {
    case 'h':
      r.answer(command::action::help);
      break;
    case 'V':
      r.answer(command::action::version);
      break;
    case 's':
      read_style(r, written, value);
      break;
    case 'w':
      read_words(r, written, value);
      break;
    case seed_option:
      read_seed(r, value);
      break;
    case 'W':
      read_width(r, written, value);
      break;
    case ':':
      read_missing_value(r, written, optopt);
      break;
    default:
      read_unknown(r, written, optopt);
      break;
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (asks_for_help(argv[i])) {
      r.answer(command::action::help);
    }
  }
  if (r.answer_first.what != command::action::play) {
    return r.answer_first;
  }
  if (optind < argc) {
    r.misuse(misuse("unexpected argument", argv[optind]));
  }
  if (r.play.width && !r.play.style) {
    // A menu run is broken by the terminal itself, at its own width.
    r.misuse(misuse("a story alone (-s) is needed for option", "--width"));
  }
  return r.wrong.what == command::action::misuse ? r.wrong : r.play;
}

int answer(const command &c) {
  switch (c.what) {
  case command::action::help: {
    // Gathered, so that the usage goes out in one write. (Copied with memcpy: string_view's
    // copy may throw, and unoptimised it brings in the C++ runtime.)
    static char whole[1024];
    static_assert(usage.size() + 256 <= sizeof whole, "room for an ending of 256 bytes");
    const std::string_view ending = usage_ending();
    const std::size_t kept =
        ending.size() < sizeof whole - usage.size() ? ending.size() : sizeof whole - usage.size();
    std::memcpy(whole, usage.data(), usage.size());
    std::memcpy(whole + usage.size(), ending.data(), kept);
    const std::size_t size = usage.size() + kept;
    return print(std::string_view(whole, size)) ? 0 : 1;
  }
  case command::action::version:
    return print(version) ? 0 : 1;
  case command::action::misuse:
  case command::action::play:
    break;
  }
  const char option[] = {'-', c.option};
  const std::string_view given = c.option != '\0' ? std::string_view(option, 2) : c.given;
  complain({c.problem, " '", given, "'", c.hint, "\nTry 'twaddle --help'."});
  return 2;
}

} // namespace twaddle
