/*
 * Builds expected output for comparing with a run's. A word table is turned into plain strings and
 * handed to the reference model, and the search over seconds repeats that for each candidate seed
 * until a story matches.
 */
#include "transcript.h"

#include "fuzz/reference_model.h"
#include "reference_words.h"

#include <algorithm>
#include <cstring>

namespace twaddle::test {

std::string story(const word_table &word, std::uint16_t seed, int earlier_turns) {
  std::array<std::string, 28> words;
  // The length is given, so zeros within content are copied too, and only its last character is
  // left out.
  for (std::size_t slot = 0; slot < word.size(); ++slot) {
    words[slot] = std::string(word[slot].content.data(), word[slot].content.size() - 1);
  }
  return reference::story(words, seed, earlier_turns);
}

std::string all_prompts() {
  std::string s;
  for (const std::string &p : {noun_prompt, verb_prompt, adjective_prompt, adverb_prompt}) {
    for (int i = 0; i < 7; ++i) {
      s += p;
    }
  }
  return s;
}

// The table starts zeroed, so zeros follow each copied word. The letter must be one that has a
// reference list.
word_table style(char letter) {
  word_table word{};
  const word_list &listed = *reference_style(letter);
  for (std::size_t slot = 0; slot < word.size(); ++slot) {
    std::copy(listed[slot].begin(), listed[slot].end(), word[slot].content.begin());
  }
  return word;
}

// Both ends are tried, and the seed is the low 16 bits of the time: second 65537 gives seed 1.
bool some_second(std::time_t from, std::time_t to,
                 const std::function<bool(std::uint16_t seed)> &matches) {
  for (std::time_t t = from; t <= to; ++t) {
    if (matches(static_cast<std::uint16_t>(t & 0xFFFF))) {
      return true;
    }
  }
  return false;
}

bool told_at_some_second(const std::string &text, const word_table &word, std::time_t from,
                         std::time_t to, int earlier_turns) {
  return some_second(from, to,
                     [&](std::uint16_t seed) { return text == story(word, seed, earlier_turns); });
}

} // namespace twaddle::test
