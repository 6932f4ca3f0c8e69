// A file descriptor as a byte sink: standard output and standard error, or a pipe in tests.
#pragma once

#include "console/output_buffer.h"

#include <string_view>

namespace twaddle {

class terminal;

class fd_sink final : public byte_sink {
public:
  // With `watch`, the terminal that has the signals, each write first waits for room there,
  // so that no write blocks while a signal waits to be acted on.
  explicit constexpr fd_sink(int fd, terminal *watch = nullptr) : fd_(fd), watch_(watch) {}
  ssize_t write_some(const char *bytes, std::size_t size) override;
  void wait_writable() override;

private:
  int fd_;
  terminal *watch_;
};

// A few bytes of the program's own that must not wait: written only if the screen takes them
// within a moment. A screen stopped by Ctrl-S takes nothing, and the program must not hang
// there on its way out.
void write_now(int fd, std::string_view bytes);

} // namespace twaddle
