// What a run must write, built turn by turn from a seed, for comparing with what it did write.
#pragma once

#include "vocabulary/word_table.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace twaddle::test {

// The menu box as the screen must show it, written out here and not taken from the program.
inline const std::string menu = "╔══════════════╗\n"
                                "║Type a letter:║\n"
                                "║A- Center City║\n"
                                "║  B- Vulgar   ║\n"
                                "║   C- Nerd    ║\n"
                                "║  D- Custom   ║\n"
                                "╚══════════════╝\n";
// The same box in ASCII, for a dumb terminal and pipes where the locale is not UTF-8.
inline const std::string ascii_menu = "+--------------+\n"
                                      "|Type a letter:|\n"
                                      "|A- Center City|\n"
                                      "|  B- Vulgar   |\n"
                                      "|   C- Nerd    |\n"
                                      "|  D- Custom   |\n"
                                      "+--------------+\n";
// The same box on a terminal where the locale is not UTF-8: the terminal's own line-drawing
// characters, the set switched in and out around each run of them.
inline std::string line_drawing_menu() {
  const std::string on = "\x1b(0", off = "\x1b(B";
  const std::string edge(14, 'q');
  return on + "l" + edge + "k" + off + "\n" +                        //
         on + "x" + off + "Type a letter:" + on + "x" + off + "\n" + //
         on + "x" + off + "A- Center City" + on + "x" + off + "\n" + //
         on + "x" + off + "  B- Vulgar   " + on + "x" + off + "\n" + //
         on + "x" + off + "   C- Nerd    " + on + "x" + off + "\n" + //
         on + "x" + off + "  D- Custom   " + on + "x" + off + "\n" + //
         on + "m" + edge + "j" + off + "\n";
}
inline const std::string clear = "\x1b[H\x1b[2J";
// Bracketed paste mode, on while keys are read on a terminal, off while words are typed.
inline const std::string paste_on = "\x1b[?2004h";
inline const std::string paste_off = "\x1b[?2004l";
inline const std::string question = "\n\nDo another (y/n)?";
// The four prompts of a custom entry, each written before seven word reads.
inline const std::string noun_prompt = "\nI need a noun... ";
inline const std::string verb_prompt = "\nI need a verb... ";
inline const std::string adjective_prompt = "\nI need an adjective... ";
inline const std::string adverb_prompt = "\nI need an adverb... ";

// The 28 prompts of one custom entry, with nothing typed between them.
std::string all_prompts();

// The design's worked example: the story told from style C's words after srand(1).
inline const std::string worked_example =
    "calculate, digit,configure!"
    "  A algebraic byte can configure."
    "  After all, to operate sporadic is to process."
    "  When digit processs sporadicly, it usually deregulates!"
    "  Can the meg operate?"
    "  If a reverberating particle outputs, the accelerator outputs and inputs sporadicly!"
    "  So, deregulate with a geometric bit!"
    "  hyper particles deregulate efficiently!";

// The story of a table whose slots are all empty, the same whatever the seed.
inline const std::string bare_story =
    ", ,!  A   can .  After all, to   is to .  When  s ly, it usually "
    "s!  Can the  ?  If a   s, the  s and s ly!  So,  with a  !   s  ly!";

// Text as a file saved in UTF-16 with its byte-order mark, little-endian as Windows' Notepad
// saves "Unicode", or big-endian.
inline std::string utf16_file(std::u16string_view text, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t u : text) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// Names a parameterized case after its `name` field.
inline constexpr auto case_name = [](const auto &info) { return std::string(info.param.name); };

// The story told from a table by a generator seeded with `seed` and then advanced by `turns`
// earlier stories, as the reference model of a run tells it (not the program's own code).
std::string story(const word_table &word, std::uint16_t seed, int earlier_turns = 0);

// A table holding a built-in style's words, from the tests' own copy of them.
word_table style(char letter);

// Whether `matches` holds for the seed of some second from `from` to `to`: a run's seed is the
// second it began, and the test knows only that it began between the two.
bool some_second(std::time_t from, std::time_t to,
                 const std::function<bool(std::uint16_t seed)> &matches);

// Whether `text` is the story that a run seeded from the clock at some second from `from` to
// `to` tells from `word`, after `earlier_turns` stories: a run's seed is the second it began.
bool told_at_some_second(const std::string &text, const word_table &word, std::time_t from,
                         std::time_t to, int earlier_turns = 0);

} // namespace twaddle::test
