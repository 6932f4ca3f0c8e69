// One read(2) as every reader here wants it: EINTR is retried, and a descriptor left non-blocking
// (EAGAIN) is waited on with poll until input is there. Any other result is the caller's.
#pragma once

#include <cerrno>
#include <cstddef>
#include <poll.h>
#include <unistd.h>

namespace twaddle {

inline ssize_t read_waiting(int fd, void *into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, into, size);
    if (n >= 0) {
      return n;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return n;
    }
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, -1) == -1 && errno == EINTR) {
    }
  }
}

} // namespace twaddle
