// Standard input read but not yet used: words typed ahead, and on a pipe the keys as well.
#pragma once

#include "reads.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace twaddle {

class byte_source {
public:
  // Waits for input and reads at least one byte into `into`.
  virtual bytes_read read_some(std::span<char> into) = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~byte_source() = default;
};

// Bytes read already for another purpose that belong to what follows, then the rest of the
// source: the keys of a pipe after a byte read with the words before them.
class read_ahead final : public byte_source {
public:
  read_ahead(std::string_view ahead, byte_source &rest) : ahead_(ahead), rest_(rest) {}
  bytes_read read_some(std::span<char> into) override {
    if (ahead_.empty()) {
      return rest_.read_some(into);
    }
    // (Not string_view's copy, which may throw, and unoptimised brings in the C++ runtime.)
    const std::size_t n = ahead_.size() < into.size() ? ahead_.size() : into.size();
    std::memcpy(into.data(), ahead_.data(), n);
    ahead_.remove_prefix(n);
    return {bytes_read::outcome::bytes, n};
  }

private:
  std::string_view ahead_;
  byte_source &rest_;
};

// One buffer for the whole run, so text typed beyond what one read needs stays pending for
// later reads, in later turns too. Once the source has ended it is never asked again. Its
// source never says `continued`: the console shows the wait's screen again and reads on.
class input_buffer {
public:
  // With a word limit, a read in which no word ends within that many bytes, the white space
  // before it included, ends the words for good (word_too_long()).
  static constexpr std::size_t unbounded = static_cast<std::size_t>(-1);
  explicit input_buffer(byte_source &source, std::size_t word_limit = unbounded)
      : source_(source), word_limit_(word_limit) {}

  // The next pending byte (a key read on a pipe); empty at the end of input.
  std::optional<unsigned char> next_byte();

  // A word read as the console's read_word describes it. The white space that ends a word
  // stays pending. Once the word limit is met, nothing more is read.
  std::optional<std::size_t> read_word(std::span<char> out);
  // Whether a read met the word limit: no word ended within it.
  bool word_too_long() const { return too_long_; }

  // White space between words: blank, tab, line feed, vertical tab, form feed and carriage
  // return. A NUL is a word character like any other; a slot shows its word up to the first.
  static bool is_space(unsigned char c);

private:
  // The next byte without taking it. Inline, as a word is read a call of it a byte; only an
  // empty buffer calls out, to read more.
  std::optional<unsigned char> peek() {
    if (begin_ != end_) {
      return static_cast<unsigned char>(data_[begin_]);
    }
    return refill();
  }
  // Reads more into the empty buffer; its first byte, or empty at the end of input.
  std::optional<unsigned char> refill();

  byte_source &source_;
  std::array<char, 4096> data_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  std::size_t word_limit_;
  bool too_long_ = false;
};

} // namespace twaddle
