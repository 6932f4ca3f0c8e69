// A file descriptor as a byte sink: standard output and standard error, or a pipe in tests.
#pragma once

#include "console/output_buffer.h"

#include <string_view>

namespace twaddle {

class terminal;

class fd_sink final : public byte_sink {
public:
  // With `watch`, the terminal that has the signals, no write blocks while a signal waits to
  // be acted on (on a terminal stopped by Ctrl-S, say). On a descriptor in non-blocking mode
  // (`nonblocking`, as own_descriptor gives) a write is one call, and only one that would
  // block waits, for room or a signal; on a blocking one, each write first waits for room.
  explicit constexpr fd_sink(int fd, terminal *watch = nullptr, bool nonblocking = false)
      : fd_(fd), watch_(watch), nonblocking_(nonblocking) {}
  ssize_t write_some(const char *bytes, std::size_t size) override;
  void wait_writable() override;

private:
  int fd_;
  terminal *watch_;
  bool nonblocking_;
};

// A descriptor of the terminal that `fd` is, of the program's own, for writing in
// non-blocking mode: the terminal opened again, which gives an open file of its own, so the
// mode of the one the shell shares is not changed. -1 where that cannot be done (a terminal
// whose device the user may not open, as after su).
int own_descriptor(int fd);

// A few bytes of the program's own that must not wait: written only if the screen takes them
// within a moment. A screen stopped by Ctrl-S takes nothing, and the program must not hang
// there on its way out.
void write_now(int fd, std::string_view bytes);

} // namespace twaddle
