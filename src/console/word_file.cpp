#include "word_file.h"

namespace twaddle {

std::optional<std::size_t> word_file::read_word(std::span<char> out) {
  if (!file_.is_open()) {
    return std::nullopt;
  }
  return input_.read_word(out);
}

std::optional<unsigned char> word_file::end_words() {
  const std::optional<unsigned char> ended_by = input_.next_byte(); // pending, nothing read
  if (is_typed()) {
    for (auto c = ended_by; c && *c != '\n'; c = input_.next_byte()) {
    }
    return std::nullopt;
  }
  if (ended_by != '\r') {
    return std::nullopt;
  }
  const std::optional<unsigned char> next = input_.next_byte();
  return next == '\n' ? std::nullopt : next;
}

} // namespace twaddle
