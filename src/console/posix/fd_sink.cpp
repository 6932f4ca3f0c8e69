#include "fd_sink.h"

#include "terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twaddle {

ssize_t fd_sink::write_some(const char *bytes, std::size_t size) {
  // A signal that has come is acted on before the write, as at every wait.
  if (watch_ != nullptr && watch_->active() && (!nonblocking_ || watch_->signals_waiting())) {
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
  // A caught signal ends poll with EINTR, so the wait, which has no time limit, starts again.
  while (poll(&p, 1, -1) == -1 && errno == EINTR) {
  }
}

int own_descriptor(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) {
    return -1;
  }
  const int own = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) {
    return -1;
  }
  struct stat given {};
  struct stat opened {};
  if (fstat(fd, &given) != 0 || fstat(own, &opened) != 0 || given.st_rdev != opened.st_rdev) {
    close(own);
    return -1;
  }
  return own;
}

void write_now(int fd, std::string_view bytes) {
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, 100) == 1 && (p.revents & POLLOUT) != 0) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    (void)written; // a screen that takes nothing more has nothing to show either
  }
}

} // namespace twaddle
