#include "output_buffer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace twaddle {

void output_buffer::write(std::string_view text) {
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

// Write errors are not reported: what cannot be written is dropped. A closed pipe ends the
// program by SIGPIPE before it gets here.
void output_buffer::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

} // namespace twaddle
