#include "transcript.h"

#include "reference_words.h"

#include "story/random.h"
#include "story/story.h"

#include <algorithm>

namespace twaddle::test {
namespace {
struct string_output final : output {
  std::string text;
  void write(std::string_view t) override { text += t; }
};
} // namespace

std::string story(const word_table &word, std::uint16_t seed, int earlier_turns) {
  srand(seed);
  for (int i = 0; i < 29 * earlier_turns; ++i) {
    rand();
  }
  string_output out;
  tell_story(word, out);
  return out.text;
}

std::string all_prompts() {
  std::string s;
  for (const char *p : {"\nI need a noun... ", "\nI need a verb... ", "\nI need an adjective... ",
                        "\nI need an adverb... "}) {
    for (int i = 0; i < 7; ++i) {
      s += p;
    }
  }
  return s;
}

word_table style(char letter) {
  word_table word{};
  const word_list &listed = *reference_style(letter);
  for (std::size_t slot = 0; slot < word.size(); ++slot) {
    std::copy(listed[slot].begin(), listed[slot].end(), word[slot].content.begin());
  }
  return word;
}

} // namespace twaddle::test
