/*
 * Plays a console from strings: sources hand out the scripts piece by piece to input buffers, and
 * output passes through a buffer into a sink that appends to the screen string. Piped, keys and
 * words draw on one input buffer; typed, each has its own. A failed write ends both.
 */
#include "script_console.h"

#include "escapes.h"

#include <algorithm>
#include <cerrno>

namespace twaddle {

std::size_t script_console::string_source::read_some(std::span<char> into) {
  std::size_t n = std::min(rest_.size(), into.size());
  if (next_chunk_ < chunks_.size()) {
    // A chunk of 0 still hands out one byte, since an empty read stands for the end of input.
    n = std::min(n, std::max<std::size_t>(chunks_[next_chunk_++], 1));
  }
  if (echo_ != nullptr) {
    const std::size_t line_end = rest_.find('\n');
    if (line_end != std::string_view::npos) {
      n = std::min(n, line_end + 1);
    }
    // Echo goes straight to the screen, so it does not count towards the sink's limit.
    echo_->append(rest_.substr(0, n));
  }
  std::copy_n(rest_.data(), n, into.data());
  rest_.remove_prefix(n);
  return n;
}

ssize_t script_console::string_sink::write_some(const char *bytes, std::size_t size) {
  if (written_ >= limit) {
    errno = ENOSPC;
    return -1;
  }
  // With a limit of 10 and 8 written, 5 bytes are cut to 2; the next call fails.
  size = std::min(size, limit - written_);
  screen_.append(bytes, size);
  written_ += size;
  return static_cast<ssize_t>(size);
}

// The sources view the member copies, not the arguments, so the copies must be declared first.
script_console::script_console(std::string_view keys, std::string_view words, bool by_lines,
                               std::vector<std::size_t> chunks)
    : key_script_(keys), word_script_(words), key_text_(key_script_, nullptr, {}),
      word_text_(word_script_, by_lines ? &screen_ : nullptr, std::move(chunks)),
      own_keys_(key_text_), words_(word_text_), keys_(by_lines ? &own_keys_ : &words_),
      screen_sink_(screen_), out_(screen_sink_, by_lines) {}

script_console script_console::piped(std::string_view input, std::vector<std::size_t> chunks) {
  return {{}, input, false, std::move(chunks)};
}

script_console script_console::typed(std::string_view keys, std::string_view typed,
                                     std::vector<std::size_t> chunks) {
  return {keys, typed, true, std::move(chunks)};
}

void script_console::clrscr() {
  out_.write(escapes::clear_screen);
}

// As on the real console: once a write has failed, the input has ended for the program.
std::optional<unsigned char> script_console::getch() {
  if (write_failed()) {
    return std::nullopt;
  }
  return keys_->next_byte();
}

std::optional<std::size_t> script_console::read_word(std::span<char> out) {
  if (write_failed()) {
    return std::nullopt;
  }
  return words_.read_word(out);
}

} // namespace twaddle
