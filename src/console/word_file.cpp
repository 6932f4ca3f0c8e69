#include "word_file.h"

namespace twaddle {

std::optional<std::size_t> word_file::read_word(std::span<char> out) {
  if (!file_.is_open()) {
    return std::nullopt;
  }
  return input_.read_word(out);
}

} // namespace twaddle
