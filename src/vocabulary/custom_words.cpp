#include "custom_words.h"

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
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
bool is_lead(char c) {
  return static_cast<unsigned char>(c) >= 0xC0;
}

// Where to cut a word of more than 14 bytes. A UTF-8 character is at most four bytes, so its
// lead byte lies at most three bytes before the first byte cut off. Bytes that are not UTF-8
// are cut at 14, like any other.
std::size_t cut_point(std::span<const char> read) {
  std::size_t cut = oy::max_length;
  if (!is_continuation(read[cut])) {
    return cut;
  }
  for (std::size_t back = 1; back <= 3; ++back) {
    const char c = read[cut - back];
    if (!is_continuation(c)) {
      return is_lead(c) ? cut - back : cut;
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

} // namespace

void ask_custom_words(word_table &word, console &con) {
  std::size_t slot = 0;
  for (const std::string_view prompt : prompts) {
    for (int i = 0; i < slots_per_category; ++i, ++slot) {
      con.write(prompt);
      std::array<char, oy::max_length + 1> read{};
      if (const auto length = con.read_word(read)) {
        store_word(word[slot], read, *length);
      }
    }
  }
}

} // namespace twaddle
