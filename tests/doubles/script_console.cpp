#include "doubles/script_console.h"

#include <algorithm>
#include <cerrno>

namespace twaddle {

bytes_read string_source::read_some(std::span<char> into) {
  std::size_t n = std::min(rest_.size(), into.size());
  if (next_chunk_ < chunks_.size()) {
    n = std::min(n, std::max<std::size_t>(chunks_[next_chunk_++], 1));
  }
  if (by_lines_) {
    const std::size_t line_end = rest_.find('\n');
    if (line_end != std::string_view::npos) {
      n = std::min(n, line_end + 1);
    }
  }
  if (echo_ != nullptr) {
    echo_->append(rest_.substr(0, n));
  }
  std::copy_n(rest_.data(), n, into.data());
  rest_.remove_prefix(n);
  taken_ += n;
  if (n == 0) {
    return {read_status::ended};
  }
  return {read_status::got_byte, n};
}

key_read string_keys::next_key() {
  if (continued_) {
    continued_ = false;
    return {read_status::continued};
  }
  if (rest_.empty()) {
    return {read_status::ended};
  }
  const auto key = static_cast<unsigned char>(rest_.front());
  rest_.remove_prefix(1);
  ++taken_;
  return {read_status::got_byte, key};
}

void string_keys::suspend() {
  ++stops_;
  continued_ = kind_ == suspend_kind::stops;
}

ssize_t string_sink::write_some(const char *bytes, std::size_t size) {
  if (written_ >= limit) {
    errno = ENOSPC;
    return -1;
  }
  size = std::min(size, limit - written_);
  screen_.append(bytes, size);
  written_ += size;
  return static_cast<ssize_t>(size);
}

script_console::script_console(std::string_view keys, std::string_view words, bool typed,
                               std::vector<std::size_t> chunks)
    : key_script_(keys), word_script_(words),
      words_(word_script_, std::move(chunks), typed, typed ? &screen_ : nullptr),
      keys_(key_script_), sink_(screen_),
      core_(words_, typed ? &keys_ : nullptr, sink_, {typed, true, box_style::utf8}) {}

script_console script_console::piped(std::string_view input, std::vector<std::size_t> chunks) {
  return {{}, input, false, std::move(chunks)};
}

script_console script_console::typed(std::string_view keys, std::string_view typed,
                                     std::vector<std::size_t> chunks) {
  return {keys, typed, true, std::move(chunks)};
}

} // namespace twaddle
