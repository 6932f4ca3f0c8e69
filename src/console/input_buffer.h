// Standard input read but not yet used: words typed ahead, and on a pipe the keys as well.
#pragma once

#include "reads.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace twaddle {

class byte_source {
public:
  // Waits for input and reads at least one byte into `into`.
  virtual bytes_read read_some(std::span<char> into) = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~byte_source() = default;
};

// One buffer for the whole run, so text typed beyond what one read needs stays pending for
// later reads, in later turns too. Once the source has ended it is never asked again. Its
// source never says `continued`: the console shows the wait's screen again and reads on.
class input_buffer {
public:
  explicit input_buffer(byte_source &source) : source_(source) {}

  // The next pending byte (a key read on a pipe); empty at the end of input.
  std::optional<unsigned char> next_byte();

  // A word read as the console's read_word describes it. The white space that ends a word
  // stays pending. At most `most` bytes are taken for one word, the white space before it
  // included: a read that takes them all without a word ending stops there, and says
  // most + 1.
  std::optional<std::size_t> read_word(std::span<char> out, std::size_t most = unbounded);
  static constexpr std::size_t unbounded = static_cast<std::size_t>(-1) - 1;

  // White space between words: blank, tab, line feed, vertical tab, form feed and carriage
  // return. A NUL is a word character like any other; a slot shows its word up to the first.
  static bool is_space(unsigned char c);

private:
  std::optional<unsigned char> peek();

  byte_source &source_;
  std::array<char, 4096> data_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

} // namespace twaddle
