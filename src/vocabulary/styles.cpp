#include "word_table.h"

#include <algorithm>

namespace twaddle {
namespace {

// The built-in words, one row per slot, bare: the story adds its own "s" and "ly".
constexpr std::array<std::array<std::string_view, 3>, slot_count> styles{{
    //  A: Center City   B: Vulgar   C: Nerd
    {"homey", "jerk", "digit"},           // 0  noun
    {"wigger", "whore", "bit"},           // 1
    {"cop", "dick", "byte"},              // 2
    {"dame", "fart", "meg"},              // 3
    {"momma", "asshole", "accelerator"},  // 4
    {"gangsta", "bitch", "particle"},     // 5
    {"rapper", "slut", "configuration"},  // 6
    {"rap", "crap", "configure"},         // 7  verb
    {"shoot", "fart", "input"},           // 8
    {"die", "burp", "calculate"},         // 9
    {"ice", "belch", "process"},          // 10
    {"shoot", "spit", "operate"},         // 11
    {"kill", "lick", "output"},           // 12
    {"burn", "suck", "deregulate"},       // 13
    {"stupid", "slutty", "atomic"},       // 14 adjective
    {"fat", "stupid", "algebraic"},       // 15
    {"dumb", "ditzy", "geometric"},       // 16
    {"black", "idiotic", "hyper"},        // 17
    {"white", "fat", "electronic"},       // 18
    {"damn", "ugly", "seismic"},          // 19
    {"stupid", "hairy", "reverberating"}, // 20
    {"cool", "stupid", "sporadic"},       // 21 adverb
    {"stupid", "stupid", "sporadic"},     // 22
    {"slow", "stupid", "efficient"},      // 23
    {"fast", "slut", "spontaneous"},      // 24
    {"cool", "whore", "smooth"},          // 25
    {"stupid", "dame", "efficient"},      // 26
    {"slow", "bitch", "spontaneous"},     // 27
}};

// A word may fill 14 of the 15 bytes, which leaves load_style room for the NUL; a longer one stops
// the build.
static_assert(std::all_of(styles.begin(), styles.end(), [](const auto &row) {
  return std::all_of(row.begin(), row.end(),
                     [](std::string_view w) { return w.size() <= oy::max_length; });
}));

// The three styles as whole tables, made when the program is built, so that loading one is a
// single copy.
constexpr std::array<word_table, 3> style_tables = [] {
  std::array<word_table, 3> tables{};
  for (std::size_t style = 0; style < tables.size(); ++style) {
    for (std::size_t slot = 0; slot < slot_count; ++slot) {
      const std::string_view w = styles[slot][style];
      for (std::size_t i = 0; i < w.size(); ++i) {
        tables[style][slot].content[i] = w[i];
      }
    }
  }
  return tables;
}();

int style_of(char letter) {
  switch (letter) {
  case 'a':
  case 'A':
    return 0;
  case 'b':
  case 'B':
    return 1;
  case 'c':
  case 'C':
    return 2;
  default:
    return -1;
  }
}

} // namespace

void load_style(word_table &word, char letter) {
  if (const int style = style_of(letter); style >= 0) {
    word = style_tables[static_cast<std::size_t>(style)];
  }
}

} // namespace twaddle
