// Text on its way to a file descriptor: sent at once to a terminal, in 512-byte writes elsewhere.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace twaddle {

class output_buffer {
public:
  static constexpr std::size_t capacity = 512;

  output_buffer(int fd, bool immediate) : fd_(fd), immediate_(immediate) {}
  ~output_buffer() { flush(); }
  output_buffer(const output_buffer &) = delete;
  output_buffer &operator=(const output_buffer &) = delete;

  void write(std::string_view text);
  void flush();

  // The errno of the first write that failed, 0 while none has. After a failure nothing more
  // is written: what the program writes from then on is dropped.
  int error() const { return error_; }

private:
  void send(std::string_view bytes);

  int fd_;
  bool immediate_;
  int error_ = 0;
  std::array<char, capacity> data_{};
  std::size_t used_ = 0;
};

} // namespace twaddle
