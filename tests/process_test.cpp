// The real program with pipes, files and failing streams on its standard input and output.
#include "exit_status.h"
#include "process_run.h"
#include "program_under_test.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <sys/wait.h>
#include <utility>

namespace twaddle::test {
namespace {

struct stream_case {
  const char *name;
  friend void PrintTo(const stream_case &c, std::ostream *os) { *os << c.name; }
  input_kind in;
  const char *input;
  output_kind out;
  int exit_status; // -1: dies of `sig`
  int sig;
  const char *err; // standard error, exactly
};

class Streams : public testing::TestWithParam<stream_case> {};

TEST_P(Streams, StatusAndMessage) {
  const stream_case &c = GetParam();
  process_options o;
  o.in = c.in;
  o.input = c.input;
  o.out = c.out;
  const process_result r = run_program(o);
  if (c.exit_status < 0) {
    ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status;
    EXPECT_EQ(WTERMSIG(r.status), c.sig);
  } else {
    EXPECT_TRUE(exited_with(r.status, c.exit_status));
  }
  EXPECT_EQ(r.err, c.err);
  EXPECT_LE(r.err_writes.size(), 1U) << "the complaint took more than one write";
}

// 300 turns: far more output than a pipe holds, so the first write meets the closed pipe.
const std::string many_turns = [] {
  std::string s;
  for (int i = 0; i < 300; ++i) {
    s += "c y";
  }
  return s + "c n";
}();

INSTANTIATE_TEST_SUITE_P(
    Table, Streams,
    testing::Values(
        stream_case{"DevFull", input_kind::pipe, "c n", output_kind::dev_full, 1, 0,
                    "twaddle: write error: No space left on device\n"},
        stream_case{"StdoutClosed", input_kind::pipe, "c n", output_kind::closed, 1, 0,
                    "twaddle: write error: Bad file descriptor\n"},
        stream_case{"ClosedPipeSigpipeIgnored", input_kind::pipe, many_turns.c_str(),
                    output_kind::closed_pipe_ignored, 1, 0, "twaddle: write error: Broken pipe\n"},
        stream_case{"ClosedPipeSigpipeDefault", input_kind::pipe, many_turns.c_str(),
                    output_kind::closed_pipe, -1, SIGPIPE, ""},
        stream_case{"StdinADirectory", input_kind::directory, "", output_kind::packets, 1, 0,
                    "twaddle: cannot read standard input: Is a directory\n"},
        stream_case{"StdinClosed", input_kind::closed, "", output_kind::packets, 1, 0,
                    "twaddle: cannot read standard input: Bad file descriptor\n"},
        stream_case{"InputEndsAtTheMenu", input_kind::pipe, "", output_kind::packets, 0, 0, ""},
        // The whole output is the menu, under 512 bytes: it goes out only at the end, and the
        // failure is still reported.
        stream_case{"MenuAloneToAFullDisk", input_kind::pipe, "", output_kind::dev_full, 1, 0,
                    "twaddle: write error: No space left on device\n"},
        stream_case{"InputFromAFile", input_kind::file, "c n", output_kind::file, 0, 0, ""}),
    case_name);

// A scripted run writes the program's own text and nothing else, in 512-byte writes but for
// the last, whether its input is a pipe, a file or a pipe that makes it wait.
struct script_case {
  const char *name;
  friend void PrintTo(const script_case &c, std::ostream *os) { *os << c.name; }
  input_kind in;
  output_kind out;
  int turns;
};

class Scripted : public testing::TestWithParam<script_case> {};

TEST_P(Scripted, TextAndWriteSizes) {
  const script_case &c = GetParam();
  process_options o;
  o.in = c.in;
  o.out = c.out;
  for (int t = 1; t < c.turns; ++t) {
    o.input += "c y";
  }
  o.input += "c n";
  o.arguments = {"--seed=4321"};
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.err, "");
  std::string expected;
  for (int turn = 0; turn < c.turns; ++turn) {
    expected += turn == 0 ? menu : "\n" + menu; // a menu after the question, on its own line
    expected += story(style('c'), 4321, turn);
    expected += question;
  }
  EXPECT_EQ(r.out, expected);
  if (c.out == output_kind::packets) {
    ASSERT_FALSE(r.writes.empty());
    for (std::size_t i = 0; i + 1 < r.writes.size(); ++i) {
      ASSERT_EQ(r.writes[i], 512U) << "write " << i;
    }
    EXPECT_GE(r.writes.back(), 1U);
    EXPECT_LE(r.writes.back(), 512U);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Scripted,
    testing::Values(
        script_case{"OneTurnPipeToSocket", input_kind::pipe, output_kind::packets, 1},
        script_case{"ManyTurnsPipeToSocket", input_kind::pipe, output_kind::packets, 40},
        script_case{"FileToFile", input_kind::file, output_kind::file, 3},
        script_case{"FileToSocket", input_kind::file, output_kind::packets, 5},
        // A pipe left non-blocking, written only once the program waits: EAGAIN is no end of
        // input, or the transcript would stop at the first menu.
        script_case{"NonBlockingPipeToFile", input_kind::non_blocking_pipe, output_kind::file, 2}),
    case_name);

struct argument_case {
  const char *name;
  friend void PrintTo(const argument_case &c, std::ostream *os) { *os << c.name; }
  std::vector<std::string> arguments;
  int exit_status;
  std::string out; // what standard output begins with; nothing at all when empty
  std::string err; // standard error, exactly
};

class Arguments : public testing::TestWithParam<argument_case> {};

TEST_P(Arguments, AreReadAsGnuProgramsReadThem) {
  const argument_case &c = GetParam();
  process_options o;
  o.arguments = c.arguments;
  o.input = "c n"; // would be a story, were it played
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, c.exit_status));
  EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
  if (c.out.empty()) {
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(r.err, c.err);
  EXPECT_LE(r.err_writes.size(), 1U) << "the complaint took more than one write";
}

// The usage names the manual page and the pipe; the version has a second line, the licence.
const char *const usage =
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
    "\n"
    "Keys and words can also come from a pipe: printf 'c n' | twaddle\n"
    "More in: man 6 twaddle\n";
const char *const version = "twaddle " TWADDLE_VERSION "\nCopyright (c) 2026 the twaddle authors; "
                            "released under the MIT License.\n";
const char *const try_help = "Try 'twaddle --help'.\n";

std::string misuse(const char *complaint) {
  return std::string("twaddle: ") + complaint + "\n" + try_help;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    testing::Values(
        argument_case{"Help", {"--help"}, 0, usage, ""}, argument_case{"H", {"-h"}, 0, usage, ""},
        argument_case{"Version", {"--version"}, 0, version, ""},
        argument_case{"V", {"-V"}, 0, version, ""},
        argument_case{"AbbreviatedLong", {"--vers"}, 0, version, ""},
        // --help and --version win wherever they stand, the first of them if both do.
        argument_case{"HelpAfterAnOperand", {"foo", "--help"}, 0, usage, ""},
        argument_case{"VersionAfterAnUnknownOption", {"--bogus", "-V"}, 0, version, ""},
        argument_case{"VersionThenHelp", {"-V", "--help"}, 0, version, ""},
        argument_case{"ClusteredHelp", {"-Vh"}, 0, version, ""},
        argument_case{"Operand", {"foo"}, 2, "", misuse("unexpected argument 'foo'")},
        argument_case{"UnknownShort", {"-x"}, 2, "", misuse("unknown option '-x'")},
        argument_case{"UnknownLong", {"--bogus"}, 2, "", misuse("unknown option '--bogus'")},
        argument_case{
            "LongWithAValue", {"--help=now"}, 2, "", misuse("unknown option '--help=now'")},
        // A prefix of two long options is ambiguous, as getopt_long finds it.
        argument_case{"AmbiguousLongOption",
                      {"--s=c"},
                      2,
                      "",
                      misuse("ambiguous option '--s=c'; possibilities: '--style' '--seed'")},
        argument_case{"AmbiguousLongOptionAlone",
                      {"--s", "c"},
                      2,
                      "",
                      misuse("ambiguous option '--s'; possibilities: '--style' '--seed'")},
        // A cluster names its unknown letter, not the whole cluster.
        argument_case{
            "UnknownLetterInACluster", {"-xs", "c"}, 2, "", misuse("unknown option '-x'")},
        argument_case{"OnlyTheFirstMisuse", {"-x", "foo"}, 2, "", misuse("unknown option '-x'")},
        // After `--` nothing is an option, so --help there is an operand.
        argument_case{"HelpAfterTheEndOfOptions",
                      {"--", "--help"},
                      2,
                      "",
                      misuse("unexpected argument '--help'")},
        argument_case{"EndOfOptionsAlone", {"--"}, 0, menu, ""},
        argument_case{
            "VersionWithAValue", {"--version=x"}, 2, "", misuse("unknown option '--version=x'")},
        // A value that the option does not take, or none at all.
        argument_case{"UnknownStyle",
                      {"-s", "e"},
                      2,
                      "",
                      misuse("unknown style 'e'; the styles are a, b, c and d")},
        argument_case{"StyleOfTwoLetters",
                      {"--style=ab"},
                      2,
                      "",
                      misuse("unknown style 'ab'; the styles are a, b, c and d")},
        argument_case{
            "EmptyStyle", {"--style="}, 2, "", misuse("empty value for option '--style'")},
        argument_case{"EmptyShortStyle", {"-s", ""}, 2, "", misuse("empty value for option '-s'")},
        argument_case{"NoStyle", {"-s"}, 2, "", misuse("missing value for option '-s'")},
        argument_case{
            "NoLongStyle", {"--style"}, 2, "", misuse("missing value for option '--style'")},
        argument_case{"SeedTooBig",
                      {"--seed=65536"},
                      2,
                      "",
                      misuse("invalid seed '65536'; a seed is a number from 0 to 65535")},
        argument_case{"SeedFarTooBig",
                      {"--seed=99999999999999999999"},
                      2,
                      "",
                      misuse("invalid seed '99999999999999999999'; a seed is a number from 0 to "
                             "65535")},
        // Past 65535 a value never wraps, however many digits it has.
        argument_case{"SeedPastTheTopWithLeadingZeros",
                      {"--seed=0000065536"},
                      2,
                      "",
                      misuse("invalid seed '0000065536'; a seed is a number from 0 to 65535")},
        argument_case{"SeedTwoToTheThirtyTwo",
                      {"--seed=4294967296"},
                      2,
                      "",
                      misuse("invalid seed '4294967296'; a seed is a number from 0 to 65535")},
        argument_case{"SeedNegative",
                      {"--seed=-1"},
                      2,
                      "",
                      misuse("invalid seed '-1'; a seed is a number from 0 to 65535")},
        argument_case{"SeedNotANumber",
                      {"--seed", "12a"},
                      2,
                      "",
                      misuse("invalid seed '12a'; a seed is a number from 0 to 65535")},
        argument_case{"EmptySeed", {"--seed="}, 2, "", misuse("empty value for option '--seed'")},
        argument_case{"NoSeed", {"--seed"}, 2, "", misuse("missing value for option '--seed'")},
        argument_case{"EmptyWords", {"-w", ""}, 2, "", misuse("empty value for option '-w'")},
        argument_case{"NoWords", {"--words"}, 2, "", misuse("missing value for option '--words'")},
        argument_case{"WidthTooWide",
                      {"-s", "c", "--width=10000"},
                      2,
                      "",
                      misuse("invalid width '10000'; a width is a number of columns from 0 to "
                             "9999")},
        argument_case{"WidthNotANumber",
                      {"-sc", "-W", "4x"},
                      2,
                      "",
                      misuse("invalid width '4x'; a width is a number of columns from 0 to 9999")},
        argument_case{
            "EmptyWidth", {"-sc", "-W", ""}, 2, "", misuse("empty value for option '-W'")},
        argument_case{
            "NoWidth", {"-sc", "--width"}, 2, "", misuse("missing value for option '--width'")},
        argument_case{"WidthWithoutAStoryAlone",
                      {"--width=40"},
                      2,
                      "",
                      misuse("a story alone (-s) is needed for option '--width'")},
        argument_case{"HelpWinsOverABadValue", {"-s", "x", "--help"}, 0, usage, ""},
        argument_case{"FirstBadValueCounts",
                      {"--seed=x", "-s", "x"},
                      2,
                      "",
                      misuse("invalid seed 'x'; a seed is a number from 0 to 65535")}),
    case_name);

// A value missing at the end of the line, with optind left one past the end, as musl's
// The usage fits a terminal of 80 columns with the cursor after it, and goes out in one write.
TEST(Arguments, UsageFitsEightyColumnsInOneWrite) {
  process_options o;
  o.arguments = {"--help"};
  const process_result r = run_program(o);
  ASSERT_TRUE(exited_with(r.status, 0));
  std::size_t from = 0;
  for (std::size_t end = r.out.find('\n'); end != std::string::npos;
       from = end + 1, end = r.out.find('\n', from)) {
    EXPECT_LE(end - from, 79U) << r.out.substr(from, end - from);
  }
  EXPECT_EQ(r.writes.size(), 1U);
}

// getopt_long leaves it and POSIX allows: the shim makes the C library's do so.
TEST(Arguments, MissingValueWithOptindPastTheEnd) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  const std::pair<const char *, const char *> rows[] = {
      {"-s", "missing value for option '-s'"},
      {"--style", "missing value for option '--style'"},
      {"-w", "missing value for option '-w'"},
      {"--seed", "missing value for option '--seed'"},
  };
  for (const auto &[option, message] : rows) {
    process_options o;
    o.arguments = {"--seed=1", option};
    o.shim = "optind-past-end";
    const process_result r = run_program(o);
    EXPECT_TRUE(exited_with(r.status, 2)) << option;
    EXPECT_EQ(r.err, misuse(message)) << option;
    EXPECT_LE(r.err_writes.size(), 1U) << "the complaint took more than one write";
  }
}

// Into a pipe or a file the box follows the locale: UTF-8 where it is, else ASCII, which a
// terminal that shows what the pipe carries (`twaddle | tee log`) shows as it is. The story
// and the question are the program's own bytes whatever the locale. The locale is known by
// its name, whether the machine has it or not (de_DE.UTF-8 is generated on no test machine);
// nullptr is no locale at all.
TEST(Box, IntoAPipeOrAFileFollowsTheLocale) {
  const std::pair<const char *, const std::string &> rows[] = {
      {"C.UTF-8", menu},     {"en_US.UTF-8", menu}, {"de_DE.UTF-8", menu},
      {"C", ascii_menu},     {"POSIX", ascii_menu}, {"en_US.ISO-8859-1", ascii_menu},
      {nullptr, ascii_menu},
  };
  for (const auto &[locale, box] : rows) {
    for (const output_kind out : {output_kind::packets, output_kind::file}) {
      process_options o;
      o.locale = locale;
      o.out = out;
      o.arguments = {"--seed=8"};
      o.input = "c n";
      const process_result r = run_program(o);
      const char *name = locale != nullptr ? locale : "no locale";
      EXPECT_TRUE(exited_with(r.status, 0)) << name;
      std::string expected = box;
      expected += story(style('c'), 8);
      expected += question;
      EXPECT_EQ(r.out, expected) << name;
    }
  }
}

// A story alone whose standard input cannot be read says so once: the read error, and no
// count of the words read before it.
TEST(StoryAlone, UnreadableInputIsOneMessage) {
  const std::pair<input_kind, const char *> rows[] = {
      {input_kind::directory, "twaddle: cannot read standard input: Is a directory\n"},
      {input_kind::closed, "twaddle: cannot read standard input: Bad file descriptor\n"},
  };
  for (const auto &[in, message] : rows) {
    process_options o;
    o.arguments = {"-s", "d"};
    o.in = in;
    const process_result r = run_program(o);
    EXPECT_TRUE(exited_with(r.status, 1)) << message;
    EXPECT_EQ(r.err, message);
    EXPECT_LE(r.err_writes.size(), 1U) << "the complaint took more than one write";
    EXPECT_EQ(r.out, "");
  }
}

// EIO from a file or a pipe is a failure like any other, reported with status 1: only a
// terminal that hung up takes its output quietly.
TEST(Output, EioIntoAPipeOrAFileIsReported) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  for (const output_kind out : {output_kind::packets, output_kind::file}) {
    process_options o;
    o.out = out;
    o.input = "c n";
    o.shim = "write-eio";
    const process_result r = run_program(o);
    EXPECT_TRUE(exited_with(r.status, 1));
    EXPECT_EQ(r.err, "twaddle: write error: Input/output error\n");
    EXPECT_LE(r.err_writes.size(), 1U) << "the complaint took more than one write";
  }
}

// --help, longer than a block, and --version, shorter, to a full disk: the write error with
// status 1.
TEST(Arguments, AnswersToAFullDiskFail) {
  for (const char *asked : {"--help", "--version"}) {
    process_options o;
    o.arguments = {asked};
    o.out = output_kind::dev_full;
    const process_result r = run_program(o);
    EXPECT_TRUE(exited_with(r.status, 1)) << asked;
    EXPECT_EQ(r.err, "twaddle: write error: No space left on device\n") << asked;
    EXPECT_LE(r.err_writes.size(), 1U) << "the complaint took more than one write";
  }
}

} // namespace
} // namespace twaddle::test
