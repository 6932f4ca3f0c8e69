// A story alone (-s), a seed to share (--seed) and the custom words from a file (--words),
// through the real program, against the reference model of a whole run.
#include "exit_status.h"
#include "fuzz/reference_model.h"
#include "process_run.h"
#include "program_under_test.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace twaddle::test {
namespace {

// 30 words of two or three letters, as a file of words holds them: several a line, tabs and
// blanks between; the last two are past the 28 that the custom style takes.
const std::vector<std::string> thirty = [] {
  std::vector<std::string> w;
  w.reserve(30);
  for (int i = 0; i < 30; ++i) {
    w.push_back(std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i));
  }
  return w;
}();

const std::string custom_words = [] {
  std::string text;
  for (std::size_t i = 0; i < thirty.size(); ++i) {
    text += thirty[i] + (i % 5 == 4 ? "\n" : i % 3 == 0 ? "\t" : " ");
  }
  return text;
}();

// The first 28 as typed at the prompts of a piped run, one blank between.
std::string typed(const std::vector<std::string> &words) {
  std::string line;
  for (std::size_t i = 0; i < 28; ++i) {
    line += (i == 0 ? "" : " ") + words[i];
  }
  return line;
}

// What the reference model shows for a run of keys and words over pipes: the menu, prompts,
// stories and questions.
std::string model_run(std::uint16_t seed, const std::string &input) {
  reference::script s;
  s.seed = seed;
  s.words = input;
  s.out = reference::screen::file;
  return reference::run(s).screen;
}

// Every custom entry's prompts taken out, as when the words come from a file.
std::string without_prompts(std::string screen) {
  for (std::size_t at = 0; (at = screen.find(all_prompts(), at)) != std::string::npos;) {
    screen.erase(at, all_prompts().size());
  }
  return screen;
}

// The story the model tells for one menu key after `seed`: what stands between the menu (and
// the prompts) and the question.
std::string model_story(std::uint16_t seed, char key) {
  const std::string input =
      key == 'd' || key == 'D' ? "d " + typed(thirty) + " n" : std::string(1, key) + " n";
  const std::string screen = without_prompts(model_run(seed, input));
  return screen.substr(menu.size(), screen.size() - menu.size() - question.size());
}

struct alone_case {
  const char *name;
  friend void PrintTo(const alone_case &c, std::ostream *os) { *os << c.name; }
  std::vector<std::string> arguments;
  std::string input; // standard input
  std::string file;  // the file that file_argument names
  std::uint16_t seed;
  char style;
};

class StoryAlone : public testing::TestWithParam<alone_case> {};

// One story and a line break on standard output, and nothing else: no menu, no prompt, no
// question. The story is the one a menu run tells for that style and seed.
TEST_P(StoryAlone, IsTheMenuRunsStoryAndALineBreak) {
  const alone_case &c = GetParam();
  process_options o;
  o.arguments = c.arguments;
  o.input = c.input;
  o.file = c.file;
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, model_story(c.seed, c.style) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoryAlone,
    testing::Values(
        alone_case{"ShortOptions", {"-s", "c", "--seed=1"}, "", "", 1, 'c'},
        alone_case{"LongOptions", {"--style=a", "--seed", "4242"}, "", "", 4242, 'a'},
        alone_case{"UpperCaseStyle", {"-sB", "--seed=65535"}, "", "", 65535, 'b'},
        alone_case{"SeedZeroWithLeadingZeros", {"--seed=00000", "-s", "C"}, "", "", 0, 'c'},
        alone_case{"SeedOneWithSixDigits", {"--seed=000001", "-s", "c"}, "", "", 1, 'c'},
        alone_case{"SeedTopWithTenDigits", {"--seed=0000065535", "-s", "c"}, "", "", 65535, 'c'},
        // A prefix of one long option alone is that option.
        alone_case{"PrefixesOfLongOptions", {"--st=c", "--se=3"}, "", "", 3, 'c'},
        alone_case{"OptionsInAnyOrder", {"--seed=9", "--style", "a"}, "c n", "", 9, 'a'},
        alone_case{
            "CustomWordsFromStandardInput", {"-s", "d", "--seed=7"}, custom_words, "", 7, 'd'},
        alone_case{"CustomWordsFromAFile",
                   {"-s", "D", "--seed=7", "-w", file_argument},
                   "",
                   custom_words,
                   7,
                   'd'},
        // Files from Windows: the same words with a UTF-8 mark, and in UTF-16.
        alone_case{"CustomWordsFromAFileWithAUtf8Mark",
                   {"-s", "d", "--seed=7", "-w", file_argument},
                   "",
                   "\xEF\xBB\xBF" + custom_words,
                   7,
                   'd'},
        alone_case{"CustomWordsFromAUtf16LittleEndianFile",
                   {"-s", "d", "--seed=7", "-w", file_argument},
                   "",
                   utf16_file(std::u16string(custom_words.begin(), custom_words.end()), true),
                   7,
                   'd'},
        alone_case{"CustomWordsFromAUtf16BigEndianFile",
                   {"-s", "d", "--seed=7", "-w", file_argument},
                   "",
                   utf16_file(std::u16string(custom_words.begin(), custom_words.end()), false),
                   7,
                   'd'},
        // Standard input is read as a file of words is.
        alone_case{"CustomWordsFromStandardInputWithAUtf8Mark",
                   {"-s", "d", "--seed=7"},
                   "\xEF\xBB\xBF" + custom_words,
                   "",
                   7,
                   'd'},
        alone_case{"CustomWordsFromUtf16StandardInput",
                   {"-s", "d", "--seed=7"},
                   utf16_file(std::u16string(custom_words.begin(), custom_words.end()), true),
                   "",
                   7,
                   'd'},
        alone_case{
            "CustomWordsFromUtf16StandardInputWithoutAMark",
            {"-s", "d", "--seed=7"},
            utf16_file(std::u16string(custom_words.begin(), custom_words.end()), false).substr(2),
            "",
            7,
            'd'},
        alone_case{"CustomWordsFromStandardInputAsDash",
                   {"-s", "d", "--seed=7", "-w", "-"},
                   custom_words,
                   "",
                   7,
                   'd'},
        alone_case{"CustomWordsFromAFileLongOption",
                   {"--words=" + std::string(file_argument), "--seed=7", "-s", "d"},
                   "ignored",
                   custom_words,
                   7,
                   'd'}),
    case_name);

// A file whose name begins with a dash is that file: only "-" itself is standard input. The
// file, -mine.txt, is named as given, in the folder the program runs in.
TEST(StoryAlone, AWordsFileNamedWithALeadingDashIsThatFile) {
  char folder[] = "/tmp/twaddle-folder-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/-mine.txt";
  {
    std::ofstream file(path);
    file << custom_words;
  }
  for (const std::vector<std::string> &arguments :
       {std::vector<std::string>{"--words=-mine.txt", "-s", "d", "--seed=7"},
        std::vector<std::string>{"-s", "d", "--seed=7", "-w", "-mine.txt"}}) {
    process_options o;
    o.arguments = arguments;
    o.folder = folder;
    o.input = "these are not the words";
    const process_result r = run_program(o);
    EXPECT_TRUE(exited_with(r.status, 0)) << arguments.front();
    EXPECT_EQ(r.err, "") << arguments.front();
    EXPECT_EQ(r.out, model_story(7, 'd') + "\n") << arguments.front();
  }
  unlink(path.c_str());
  rmdir(folder);
}

// The design's worked example, told alone: style C after srand(1), straight from its table.
// Without --seed, a story alone takes its seed from the system's random source, so that
// stories told in the same second differ. Where that source fails, and in a menu run, the
// clock's seconds seed it: one of the seconds the run took.
TEST(StoryAlone, SeedsFromTheSystemsRandomSource) {
  TWADDLE_SKIP_WITHOUT_PRELOAD();
  for (const int seed : {0, 1, 4321, 65535}) {
    const std::string shim = "random-" + std::to_string(seed);
    process_options o;
    o.arguments = {"-s", "c"};
    o.shim = shim.c_str();
    const process_result r = run_program(o);
    EXPECT_TRUE(exited_with(r.status, 0));
    EXPECT_EQ(r.out, model_story(static_cast<std::uint16_t>(seed), 'c') + "\n") << seed;
  }
  const auto by_the_clock = [](const std::vector<std::string> &arguments, const char *shim,
                               const std::string &input, char key) {
    process_options o;
    o.arguments = arguments;
    o.shim = shim;
    o.input = input;
    const std::time_t before = std::time(nullptr);
    const process_result r = run_program(o);
    const std::time_t after = std::time(nullptr);
    for (std::time_t t = before; t <= after; ++t) {
      const auto seed = static_cast<std::uint16_t>(t & 0xFFFF);
      const std::string story = model_story(seed, key);
      if (r.out.find(story) != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(by_the_clock({"-s", "c"}, "random-fails", "", 'c')) << "no random source";
  EXPECT_TRUE(by_the_clock({}, "random-4321", "c n", 'c')) << "the menu run";
}

TEST(StoryAlone, SeedOneStyleCIsTheWorkedExample) {
  process_options o;
  o.arguments = {"-s", "c", "--seed=1"};
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.out, worked_example + "\n");
}

// --width breaks a story alone at blanks into lines of at most that many columns, into a pipe
// or a file as on a terminal: the same words in the same order as the one line it otherwise
// is, each line as full as the next word allows. A sentence's two blanks stand as they are
// within a line; the blanks of a break are dropped. 0 is one line, on a terminal too.
TEST(StoryAlone, WidthBreaksAtBlanksToThatManyColumns) {
  const auto words_of = [](const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
      if (c == ' ' || c == '\n') {
        if (!word.empty()) {
          words.push_back(word);
        }
        word.clear();
      } else {
        word += c;
      }
    }
    return words;
  };
  const std::string one_line = model_story(4321, 'c');
  for (const int width : {20, 40, 79}) {
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"-s", "c", "--seed=4321", "--width=" + std::to_string(width)},
          std::vector<std::string>{"-sc", "-W", std::to_string(width), "--seed", "4321"}}) {
      process_options o;
      o.arguments = arguments;
      const process_result r = run_program(o);
      ASSERT_TRUE(exited_with(r.status, 0));
      ASSERT_TRUE(r.out.ends_with("\n"));
      EXPECT_EQ(words_of(r.out), words_of(one_line)) << width;
      std::vector<std::string> lines;
      for (std::size_t at = 0; at < r.out.size();) {
        const std::size_t end = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
      }
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), static_cast<std::size_t>(width)) << lines[i];
        EXPECT_FALSE(lines[i].starts_with(" ") || lines[i].ends_with(" ")) << lines[i];
        if (i + 1 < lines.size()) {
          const std::string next = words_of(lines[i + 1]).front();
          EXPECT_GT(lines[i].size() + 1 + next.size(), static_cast<std::size_t>(width))
              << "room on " << testing::PrintToString(lines[i]) << " for " << next;
        }
      }
    }
  }
  process_options o;
  o.arguments = {"-s", "c", "--seed=4321", "--width=0"};
  const process_result r = run_program(o);
  EXPECT_EQ(r.out, one_line + "\n");
}

// A seeded menu run over pipes is the reference run for that seed, byte for byte, and the same
// seed gives the same run again.
TEST(Seed, MenuRunIsTheReferenceRun) {
  const std::string keys = "a yb yc yx yC n";
  for (const std::uint16_t seed : {0, 1, 4242, 65535}) {
    process_options o;
    o.arguments = {"--seed=" + std::to_string(seed)};
    o.input = keys;
    const process_result r = run_program(o);
    EXPECT_TRUE(exited_with(r.status, 0));
    EXPECT_EQ(r.out, model_run(seed, keys)) << "seed " << seed;
    EXPECT_EQ(run_program(o).out, r.out) << "seed " << seed;
  }
}

// With --words, D asks for nothing and takes the file's words each time it is picked; words
// typed at the menu are keys, not words.
TEST(Words, MenuRunTakesTheFilesWordsEveryTime) {
  process_options o;
  o.arguments = {"--seed=31", "--words", file_argument};
  o.file = custom_words;
  o.input = "d yc yD n";
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.err, "");
  const std::string keys = "d " + typed(thirty) + " yc yD " + typed(thirty) + " n";
  EXPECT_EQ(r.out, without_prompts(model_run(31, keys)));
}

// With -w -, the words come from standard input, and on a pipe the keys follow them there:
// nothing after the blank that ends the 28th word is taken for the words.
TEST(Words, DashIsStandardInputAndTheKeysFollowIt) {
  process_options o;
  o.arguments = {"--seed=31", "-w", "-"};
  o.input = typed(thirty) + " d yD n";
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.err, "");
  const std::string keys = "d " + typed(thirty) + " yD " + typed(thirty) + " n";
  EXPECT_EQ(r.out, without_prompts(model_run(31, keys)));
}

// The first key after the words of -w - is a menu key, whatever the words' length and however
// the last word's line ends: two lists whose lengths differ by one byte, each followed by a
// blank, LF, CR LF (one line end, as a Windows file has it) or a lone CR, and the keys. D then
// tells the words read, and c tells style C.
TEST(Words, TheFirstKeyAfterTheWordsIsAMenuKey) {
  const std::vector<std::string> longer = [] {
    std::vector<std::string> w = thirty;
    w[27] += "x";
    return w;
  }();
  for (const std::vector<std::string> *words : {&thirty, &longer}) {
    for (const std::string keys : {"D n", "c yD n"}) {
      for (const char *line_end : {" ", "\n", "\r\n", "\r"}) {
        process_options o;
        o.arguments = {"--seed=31", "-w", "-"};
        o.input = typed(*words) + line_end + keys;
        const process_result r = run_program(o);
        const std::string name = std::to_string(o.input.size()) + " bytes, then " +
                                 testing::PrintToString(std::string(line_end)) + " and " + keys;
        EXPECT_TRUE(exited_with(r.status, 0)) << name;
        std::string model_keys;
        for (const char k : keys) {
          model_keys += k == 'D' ? "D " + typed(*words) : std::string(1, k);
        }
        EXPECT_EQ(r.out, without_prompts(model_run(31, model_keys))) << name;
      }
    }
  }
}

// A file of words that may be read but not written is read: it is opened for reading alone.
// The program runs as a user who is not root, for whom a mode of 0444 means no writing.
TEST(Words, AFileThatCannotBeWrittenIsRead) {
  process_options o;
  o.arguments = {"-s", "d", "--seed=7", "-w", file_argument};
  o.file = custom_words;
  o.read_only_file = true;
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, model_story(7, 'd') + "\n");
}

// A word of more than 14 bytes in the file is cut as a typed one is, once read as text.
TEST(Words, LongWordsAreCutAsTypedOnes) {
  // Cut at 14; cut back to a whole character. C0 80 80 is no UTF-8, and is read as the
  // Windows-1252 "À€€": cut back to before the À.
  std::vector<std::string> words = {"configurationally", "Ünterseebootfahrer",
                                    "abcdefghijklm\xC0\x80\x80", "cat"};
  while (words.size() < 28) {
    words.push_back("w" + std::to_string(words.size()));
  }
  std::string file;
  for (const std::string &w : words) {
    file += w + "\n";
  }
  process_options o;
  o.arguments = {"--seed=3", "-s", "d", "-w", file_argument};
  o.file = file;
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  words[2] = "abcdefghijklmÀ€€";
  const std::string screen = without_prompts(model_run(3, "d " + typed(words) + " n"));
  EXPECT_EQ(r.out,
            screen.substr(menu.size(), screen.size() - menu.size() - question.size()) + "\n");
}

// Standard output a non-blocking pipe that fills up: the program waits in poll for room,
// without spinning, and then finishes the run, every byte of it there.
TEST(Output, NonBlockingPipeThatFillsUpIsWaitedOn) {
  std::string keys;
  for (int i = 0; i < 300; ++i) { // far more than a pipe holds
    keys += "c y";
  }
  keys += "c n";
  process_options o;
  o.arguments = {"--seed=5"};
  o.input = keys;
  o.out = output_kind::non_blocking_pipe;
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.waited_for_room);
  EXPECT_EQ(r.out, model_run(5, keys));
}

struct failure_case {
  const char *name;
  friend void PrintTo(const failure_case &c, std::ostream *os) { *os << c.name; }
  std::vector<std::string> arguments;
  std::string input;
  std::string file;
  output_kind out;
  int exit_status;
  std::string err; // exactly; "@file@" stands for the file's name
};

class OptionFailures : public testing::TestWithParam<failure_case> {};

constexpr std::size_t one_mib = std::size_t{1} << 20;

// Words that run short, a file that cannot be read and output that cannot be written end the
// run with status 1 and a message naming what failed; nothing goes to standard output.
TEST_P(OptionFailures, StatusAndMessage) {
  const failure_case &c = GetParam();
  process_options o;
  o.arguments = c.arguments;
  o.input = c.input;
  o.file = c.file;
  o.out = c.out;
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, c.exit_status));
  EXPECT_EQ(r.out, "");
  std::string err = r.err;
  if (const auto at = err.find("/tmp/twaddle-words-"); at != std::string::npos) {
    err.replace(at, std::string("/tmp/twaddle-words-XXXXXX").size(), file_argument);
  }
  EXPECT_EQ(err, c.err);
  EXPECT_LE(r.err_writes.size(), 1U) << "the complaint took more than one write";
}

// A word of 1 MiB less one, after one blank, is still a word: the limit is on what a word
// takes, the blanks before it included, and the slot keeps its first 14 bytes.
TEST(Words, OfJustUnderOneMibIsAWord) {
  std::string words = " " + std::string(one_mib - 1, 'w');
  word_table table{};
  table[0].content = {'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w'};
  for (int i = 2; i <= 28; ++i) {
    const std::string w = "w" + std::to_string(i);
    words += " " + w;
    std::copy(w.begin(), w.end(), table[static_cast<std::size_t>(i - 1)].content.begin());
  }
  process_options o;
  o.arguments = {"-s", "d", "--seed=9"};
  o.input = words;
  const process_result r = run_program(o);
  EXPECT_TRUE(exited_with(r.status, 0));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, story(table, 9) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionFailures,
    testing::Values(failure_case{"FewWordsInAFile",
                                 {"-w", file_argument},
                                 "c n",
                                 "cat dog\nemu\n",
                                 output_kind::packets,
                                 1,
                                 "twaddle: @file@: 3 words, 28 needed\n"},
                    failure_case{"OneWordInAFileStoryAlone",
                                 {"-s", "a", "-w", file_argument},
                                 "",
                                 "gnu",
                                 output_kind::packets,
                                 1,
                                 "twaddle: @file@: 1 word, 28 needed\n"},
                    failure_case{"EmptyFile",
                                 {"--words", file_argument},
                                 "c n",
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: @file@: 0 words, 28 needed\n"},
                    failure_case{"NoSuchFile",
                                 {"-w", "/nonexistent/words"},
                                 "c n",
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: /nonexistent/words: No such file or directory\n"},
                    failure_case{"FileIsADirectory",
                                 {"-s", "d", "-w", "/"},
                                 "",
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: /: Is a directory\n"},
                    failure_case{"FewWordsOnStandardInputAsDash",
                                 {"-w", "-"},
                                 "ant bee",
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: standard input: 2 words, 28 needed\n"},
                    failure_case{"FewWordsOnStandardInput",
                                 {"-s", "d"},
                                 "ant bee\ncow",
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: standard input: 3 words, 28 needed\n"},
                    // No word ends within 1 MiB: no list of words, and it would be read
                    // for ever.
                    failure_case{"WordsFileOfNuls",
                                 {"-w", "/dev/zero"},
                                 "c n",
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: /dev/zero: no word ends within 1 MiB\n"},
                    failure_case{"WordsFileOfOneLongWord",
                                 {"-s", "c", "-w", file_argument},
                                 "",
                                 std::string(one_mib, 'w') + "w w2",
                                 output_kind::packets,
                                 1,
                                 "twaddle: @file@: no word ends within 1 MiB\n"},
                    failure_case{"StandardInputOfNuls",
                                 {"-s", "d"},
                                 std::string(one_mib + 1, '\0'),
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: standard input: no word ends within 1 MiB\n"},
                    failure_case{"StandardInputOfBlanks",
                                 {"-s", "d"},
                                 "w1 " + std::string(one_mib + 1, ' ') + "w2",
                                 "",
                                 output_kind::packets,
                                 1,
                                 "twaddle: standard input: no word ends within 1 MiB\n"},
                    failure_case{"StoryAloneToAFullDisk",
                                 {"-s", "c"},
                                 "",
                                 "",
                                 output_kind::dev_full,
                                 1,
                                 "twaddle: write error: No space left on device\n"}),
    case_name);

} // namespace
} // namespace twaddle::test
