// A file descriptor as a byte sink: standard output and standard error, or a pipe in tests.
#pragma once

#include "console/output_buffer.h"

namespace twaddle {

class fd_sink final : public byte_sink {
public:
  explicit constexpr fd_sink(int fd) : fd_(fd) {}
  ssize_t write_some(const char *bytes, std::size_t size) override;
  void wait_writable() override;

private:
  int fd_;
};

} // namespace twaddle
