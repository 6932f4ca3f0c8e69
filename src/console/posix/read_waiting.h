// One read(2) as every reader here wants it: EINTR is retried, and a descriptor left non-blocking
// (EAGAIN) is waited on with poll until input is there. Any other result, and a poll that
// fails, is the caller's, with errno as the failed call left it.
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
    int ready = 0;
    while ((ready = poll(&p, 1, -1)) == -1 && errno == EINTR) {
    }
    if (ready < 0) {
      return -1;
    }
  }
}

} // namespace twaddle
