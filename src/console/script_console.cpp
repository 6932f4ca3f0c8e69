#include "script_console.h"

#include "escapes.h"

#include <algorithm>

namespace twaddle {

std::size_t script_console::string_source::read_some(std::span<char> into) {
  std::size_t n = std::min(rest_.size(), into.size());
  if (echo_ != nullptr) {
    const std::size_t line_end = rest_.find('\n');
    if (line_end != std::string_view::npos) {
      n = std::min(n, line_end + 1);
    }
    echo_->append(rest_.substr(0, n));
  }
  std::copy_n(rest_.data(), n, into.data());
  rest_.remove_prefix(n);
  return n;
}

script_console::script_console(std::string_view keys, std::string_view words, bool by_lines)
    : key_script_(keys), word_script_(words), key_text_(key_script_, nullptr),
      word_text_(word_script_, by_lines ? &screen_ : nullptr), own_keys_(key_text_),
      words_(word_text_), keys_(by_lines ? &own_keys_ : &words_) {}

script_console script_console::piped(std::string_view input) {
  return {{}, input, false};
}

script_console script_console::typed(std::string_view keys, std::string_view typed) {
  return {keys, typed, true};
}

void script_console::clrscr() {
  screen_ += escapes::clear_screen;
}

} // namespace twaddle
