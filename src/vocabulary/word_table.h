// The 28 words every story is made from, and the three built-in styles that can fill them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace twaddle {

// One slot: a word of at most 14 bytes and its terminating NUL.
struct oy {
  static constexpr std::size_t max_length = 14;
  std::array<char, max_length + 1> content{};

  // The word: the bytes before the first NUL, found within the slot's own 15 bytes (no strlen,
  // which costs a call in a static program).
  std::string_view text() const {
    std::size_t n = 0;
    while (n < max_length && content[n] != '\0') {
      ++n;
    }
    return {content.data(), n};
  }
};

enum class category { noun, verb, adjective, adverb };

inline constexpr int slots_per_category = 7;
inline constexpr int slot_count = 4 * slots_per_category;

// Category k holds slots 7k to 7k+6: nouns 0-6, verbs 7-13, adjectives 14-20, adverbs 21-27.
constexpr int first_slot(category c) {
  return static_cast<int>(c) * slots_per_category;
}

// Before its first fill every slot holds the empty word.
using word_table = std::array<oy, slot_count>;

// Overwrites all 28 slots with the built-in style named by its letter: a/A, b/B or c/C. Any
// other letter changes nothing.
void load_style(word_table &word, char letter);

} // namespace twaddle
