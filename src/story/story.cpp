#include "story.h"

#include "random.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace twaddle {
namespace {

// Each gap is its category in capitals between square brackets; every other character is
// written as it stands. No literal text holds a square bracket.
constexpr std::array<std::string_view, 8> sentences{
    "[VERB], [NOUN],[VERB]!",
    "  A [ADJECTIVE] [NOUN] can [VERB].",
    "  After all, to [VERB] [ADVERB] is to [VERB].",
    "  When [NOUN] [VERB]s [ADVERB]ly, it usually [VERB]s!",
    "  Can the [NOUN] [VERB]?",
    "  If a [ADJECTIVE] [NOUN] [VERB]s, the [NOUN] [VERB]s and [VERB]s [ADVERB]ly!",
    "  So, [VERB] with a [ADJECTIVE] [NOUN]!",
    "  [ADJECTIVE] [NOUN]s [VERB] [ADVERB]ly!",
};

constexpr std::size_t max_gaps = 7;

constexpr category category_named(std::string_view name) {
  if (name == "NOUN") {
    return category::noun;
  }
  if (name == "VERB") {
    return category::verb;
  }
  if (name == "ADJECTIVE") {
    return category::adjective;
  }
  return category::adverb;
}

// A sentence cut into its pieces: literal text before each gap, and after the last one.
struct pieces {
  std::array<std::string_view, max_gaps + 1> text{};
  std::array<category, max_gaps> gap{};
  std::size_t gaps = 0;
};

constexpr pieces cut(std::string_view sentence) {
  pieces p;
  std::size_t open = 0;
  while ((open = sentence.find('[')) != std::string_view::npos) {
    const std::size_t close = sentence.find(']', open);
    p.text[p.gaps] = sentence.substr(0, open);
    p.gap[p.gaps] = category_named(sentence.substr(open + 1, close - open - 1));
    ++p.gaps;
    sentence.remove_prefix(close + 1);
  }
  p.text[p.gaps] = sentence;
  return p;
}

// Cut once, when the program is built.
constexpr std::array<pieces, sentences.size()> cut_sentences = [] {
  std::array<pieces, sentences.size()> all{};
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    all[i] = cut(sentences[i]);
  }
  return all;
}();

// The longest paragraph: the literal text, and every gap's longest word.
constexpr std::size_t longest_story = [] {
  std::size_t bytes = 0;
  for (const pieces &p : cut_sentences) {
    for (std::size_t i = 0; i <= p.gaps; ++i) {
      bytes += p.text[i].size();
    }
    bytes += p.gaps * oy::max_length;
  }
  return bytes;
}();
static_assert(longest_story <= story_most_bytes);

void write_sentence(const pieces &p, const word_table &word, output &out) {
  // All of a sentence's draws come first, from its last gap back to its first.
  std::array<int, max_gaps> slot{};
  for (std::size_t g = p.gaps; g-- > 0;) {
    slot[g] = first_slot(p.gap[g]) + random(slots_per_category);
  }
  for (std::size_t g = 0; g < p.gaps; ++g) {
    // A sentence that opens with a gap has no literal piece before it.
    if (g > 0 || !p.text[0].empty()) {
      out.write(p.text[g]);
    }
    out.write(word[static_cast<std::size_t>(slot[g])].text());
  }
  out.write(p.text[p.gaps]);
}

} // namespace

void tell_story(const word_table &word, output &out) {
  for (const pieces &sentence : cut_sentences) {
    write_sentence(sentence, word, out);
  }
}

} // namespace twaddle
