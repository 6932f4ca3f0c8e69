/*
 * Plays back scripted input and collects output in memory, so that console_core runs with no
 * descriptor behind it. Reads consume their script from the front and report its end as `ended`; a
 * suspend that stops the program shows up as one `continued` read. On a typed console the words'
 * echo and the core's output meet in one string, in the order they happen.
 */
#include "doubles/script_console.h"

#include <algorithm>
#include <cerrno>

namespace twaddle {

bytes_read string_source::read_some(std::span<char> into) {
  while (stop_ && !rest_.empty() && static_cast<unsigned char>(rest_.front()) == *stop_) {
    rest_.remove_prefix(1);
    if (kind_ == suspend_kind::stops) {
      return {bytes_read::outcome::continued};
    }
    // thrown away: the read goes on
  }
  std::size_t n = std::min(rest_.size(), into.size());
  if (next_chunk_ < chunks_.size()) {
    // A chunk of 0 counts as 1, since a read of no bytes would mean the end. Each read uses up one
    // chunk, even if a line end cuts it shorter.
    n = std::min(n, std::max<std::size_t>(chunks_[next_chunk_++], 1));
  }
  if (by_lines_) {
    const std::size_t line_end = rest_.find('\n');
    if (line_end != std::string_view::npos) {
      n = std::min(n, line_end + 1);
    }
  }
  if (stop_) {
    // With no stop byte left, find gives npos, the largest size, and n stays as it was.
    n = std::min(n, rest_.find(static_cast<char>(*stop_)));
  }
  if (echo_ != nullptr) {
    echo_->append(rest_.substr(0, n));
  }
  std::copy_n(rest_.data(), n, into.data());
  rest_.remove_prefix(n);
  taken_ += n;
  if (n == 0) {
    return {bytes_read::outcome::ended};
  }
  return {bytes_read::outcome::bytes, n};
}

string_keys::string_keys(std::string_view keys, std::optional<unsigned char> suspend,
                         suspend_kind kind)
    : suspend_(suspend), kind_(kind) {
  for (const char c : keys) {
    presses_.push_back({{static_cast<unsigned char>(c)}, true});
  }
}

key_read string_keys::next_key() {
  if (continued_) {
    continued_ = false;
    return {key_read::outcome::continued};
  }
  // A loop, not an if, so that presses without codes are passed over.
  while (press_ < presses_.size() && code_ == presses_[press_].codes.size()) {
    ++press_;
    code_ = 0;
  }
  if (press_ == presses_.size()) {
    return {key_read::outcome::ended};
  }
  alone_ = presses_[press_].alone;
  ++taken_;
  return {key_read::outcome::key, presses_[press_].codes[code_++]};
}

void string_keys::suspend() {
  ++stops_;
  continued_ = kind_ == suspend_kind::stops;
}

ssize_t string_sink::write_some(const char *bytes, std::size_t size) {
  if (written_ >= limit) {
    cut_or_refused_ = true;
    errno = ENOSPC;
    return -1;
  }
  // With limit 10 and 8 written, a write of 5 takes 2; the next one fails.
  if (size > limit - written_) {
    cut_or_refused_ = true;
    size = limit - written_;
  }
  size = std::min(size, most_per_write);
  screen_.append(bytes, size);
  written_ += size;
  return static_cast<ssize_t>(size);
}

script_console::script_console(std::string_view keys, std::string_view words, bool typed,
                               std::vector<std::size_t> chunks)
    : key_script_(keys), word_script_(words),
      words_(word_script_, std::move(chunks), typed, typed ? &screen_ : nullptr),
      keys_(key_script_), sink_(screen_),
      core_(words_, typed ? &keys_ : nullptr, sink_, {typed, typed, box_style::utf8}) {}

script_console script_console::piped(std::string_view input, std::vector<std::size_t> chunks) {
  // Built in place by the braces, as the class cannot be moved.
  return {{}, input, false, std::move(chunks)};
}

script_console script_console::typed(std::string_view keys, std::string_view typed,
                                     std::vector<std::size_t> chunks) {
  return {keys, typed, true, std::move(chunks)};
}

} // namespace twaddle
