#include "fd_sink.h"

#include "terminal.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace twaddle {

ssize_t fd_sink::write_some(const char *bytes, std::size_t size) {
  if (watch_ != nullptr && watch_->active()) {
    watch_->wait_writable(fd_);
  }
  return ::write(fd_, bytes, size);
}

void fd_sink::wait_writable() {
  if (watch_ != nullptr && watch_->active()) {
    watch_->wait_writable(fd_);
    return;
  }
  pollfd p{fd_, POLLOUT, 0};
  while (poll(&p, 1, -1) == -1 && errno == EINTR) {
  }
}

void write_now(int fd, std::string_view bytes) {
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 100) == 1 && (p.revents & POLLOUT) != 0) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    (void)written; // a screen that takes nothing more has nothing to show either
  }
}

} // namespace twaddle
