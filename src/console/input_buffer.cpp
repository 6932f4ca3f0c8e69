/*
 * Gives out the source's bytes singly or as words, both through peek(), so the two kinds of read
 * share one position and can be mixed.
 */
#include "input_buffer.h"

namespace twaddle {

bool input_buffer::is_space(unsigned char c) {
  switch (c) {
  case ' ':
  case '\t':
  case '\n':
  case '\v':
  case '\f':
  case '\r':
    return true;
  default:
    return false;
  }
}

std::optional<unsigned char> input_buffer::refill() {
  if (ended_) {
    return std::nullopt;
  }
  // Overwrites data_ from its start, so everything held must have been taken first.
  const bytes_read got = source_.read_some(data_);
  if (got.status != bytes_read::outcome::bytes || got.size == 0) {
    ended_ = true;
    return std::nullopt;
  }
  begin_ = 0;
  end_ = got.size;
  return static_cast<unsigned char>(data_[begin_]);
}

std::optional<unsigned char> input_buffer::next_byte() {
  const auto c = peek();
  if (c) {
    ++begin_;
  }
  return c;
}

std::optional<std::size_t> input_buffer::read_word(std::span<char> out) {
  if (too_long_) {
    return std::nullopt;
  }
  std::size_t taken = 0;
  std::optional<unsigned char> c;
  while ((c = peek()) && is_space(*c)) {
    if (taken++ == word_limit_) {
      too_long_ = true;
      return std::nullopt;
    }
    ++begin_;
  }
  if (!c) {
    return std::nullopt;
  }
  std::size_t length = 0;
  while ((c = peek()) && !is_space(*c)) {
    // With a limit of 3, a fourth byte, leading white space counted, ends the read and is not
    // taken.
    if (taken++ == word_limit_) {
      too_long_ = true;
      return std::nullopt;
    }
    // Bytes beyond the room in `out` are taken but not stored: "street" into 4 bytes leaves "stre"
    // and returns 6.
    if (length < out.size()) {
      out[length] = static_cast<char>(*c);
    }
    ++length;
    ++begin_;
  }
  return length;
}

} // namespace twaddle
