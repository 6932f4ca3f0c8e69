#include "transcript.h"

#include "story/random.h"
#include "story/story.h"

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
  load_style(word, letter);
  return word;
}

} // namespace twaddle::test
