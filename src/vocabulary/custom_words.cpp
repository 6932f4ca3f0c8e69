#include "custom_words.h"

#include "shared/utf8.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace twaddle {
namespace {

constexpr std::array<std::string_view, 4> prompts{
    "\nI need a noun... ",
    "\nI need a verb... ",
    "\nI need an adjective... ",
    "\nI need an adverb... ",
};

bool is_continuation(char c) {
  return utf8::is_continuation(static_cast<unsigned char>(c));
}

// Where to cut a word of more than 14 bytes: at 14, unless that splits a UTF-8 character, whose
// lead byte then lies at most three bytes before the first byte cut off and is cut off with
// it. Bytes that are not UTF-8 (stray continuation bytes, a lead byte whose character ended
// before the cut, an over-long form, a surrogate, a code point past U+10FFFF) are cut at 14,
// like any other, as the keys read them.
std::size_t cut_point(std::span<const char> read) {
  const std::size_t cut = oy::max_length;
  for (std::size_t back = 1; back <= 3 && is_continuation(read[cut - back + 1]); ++back) {
    if (!is_continuation(read[cut - back])) {
      const auto lead = static_cast<unsigned char>(read[cut - back]);
      const auto second = static_cast<unsigned char>(read[cut - back + 1]);
      return utf8::length(lead) > back && utf8::fits_second(lead, second) ? cut - back : cut;
    }
  }
  return cut;
}

// `read` holds the word's first 15 bytes, or all of it when shorter; `length` is its whole length.
void store_word(oy &slot, std::span<const char> read, std::size_t length) {
  const std::size_t keep = length <= oy::max_length ? length : cut_point(read);
  std::copy_n(read.begin(), keep, slot.content.begin());
  slot.content[keep] = '\0';
}

// Reads one word into a slot; false at the end of input, the slot then as it was.
bool read_into(oy &slot, word_source &words) {
  std::array<char, oy::max_length + 1> read{};
  const auto length = words.read_word(read);
  if (length) {
    store_word(slot, read, *length);
  }
  return length.has_value();
}

} // namespace

void ask_custom_words(word_table &word, word_entry &con) {
  con.line_input();
  std::size_t slot = 0;
  for (const std::string_view prompt : prompts) {
    for (int i = 0; i < slots_per_category; ++i, ++slot) {
      con.prompt(prompt);
      read_into(word[slot], con);
    }
  }
  con.key_input();
}

int read_custom_words(word_table &word, word_source &words, output *asking) {
  std::size_t read = 0;
  for (; read < word.size(); ++read) {
    if (asking != nullptr) {
      asking->write(prompts[read / static_cast<std::size_t>(slots_per_category)]);
    }
    if (!read_into(word[read], words)) {
      break;
    }
  }
  return static_cast<int>(read);
}

} // namespace twaddle
