// Where words are read from: typed at the console, standard input, or a file of words.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace twaddle {

class word_source {
public:
  // Skips white space and reads one word. The word's first out.size() bytes go to out, the
  // rest of it is consumed and dropped; the result is the word's whole length in bytes. At the
  // end of input nothing is stored and the result is empty, now and at every later call.
  virtual std::optional<std::size_t> read_word(std::span<char> out) = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~word_source() = default;
};

} // namespace twaddle
