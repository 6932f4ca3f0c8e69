#include "output_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace twaddle {

// A text that does not fit, or one for a terminal, or after a failure.
void output_buffer::write_on(std::string_view text) {
  if (error_ != 0) {
    return;
  }
  if (immediate_) {
    send(text);
    return;
  }
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), capacity - used_);
    std::copy_n(text.data(), n, data_.data() + used_);
    used_ += n;
    text.remove_prefix(n);
    if (used_ == capacity) {
      flush();
    }
  }
}

void output_buffer::flush() {
  send({data_.data(), used_});
  used_ = 0;
}

// Short writes and EINTR are retried, and a descriptor left non-blocking is waited on; any
// other error is kept, and ends the writing for good. With SIGPIPE at its default a closed
// pipe ends the program by that signal before the error is seen.
void output_buffer::send(std::string_view bytes) {
  while (!bytes.empty() && error_ == 0) {
    const ssize_t n = sink_.write_some(bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      sink_.wait_writable();
    } else {
      error_ = n < 0 ? errno : EIO;
    }
  }
}

} // namespace twaddle
