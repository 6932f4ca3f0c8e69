// What a run must write, built turn by turn from a seed, for comparing with what it did write.
#pragma once

#include "vocabulary/word_table.h"

#include <cstdint>
#include <string>

namespace twaddle::test {

// The menu box as the screen must show it, written out here and not taken from the program.
inline const std::string menu = "╔══════════════╗\n"
                                "║Type a letter:║\n"
                                "║A- Center City║\n"
                                "║  B- Vulgar   ║\n"
                                "║   C- Nerd    ║\n"
                                "║  D- Custom   ║\n"
                                "╚══════════════╝\n";
inline const std::string clear = "\x1b[H\x1b[2J";
inline const std::string question = "\n\nDo another (y/n)?";
inline const std::string noun_prompt = "\nI need a noun... ";
inline const std::string adverb_prompt = "\nI need an adverb... ";

// The 28 prompts of one custom entry, with nothing typed between them.
std::string all_prompts();

// Names a parameterized case after its `name` field.
inline constexpr auto case_name = [](const auto &info) { return std::string(info.param.name); };

// The story told from a table by a generator seeded with `seed` and then advanced by `turns`
// earlier stories.
std::string story(const word_table &word, std::uint16_t seed, int earlier_turns = 0);

// A table holding a built-in style's words, from the tests' own copy of them.
word_table style(char letter);

} // namespace twaddle::test
