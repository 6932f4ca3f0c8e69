// Text on its way out: sent at once to a terminal, in 512-byte writes elsewhere.
#pragma once

#include "shared/copy_short.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <sys/types.h>

namespace twaddle {

// Where written bytes go: standard output, standard error, or a test's stand-in for one.
class byte_sink {
public:
  // As write(2): how many bytes were taken, or -1 with errno set (EINTR and EAGAIN are tried
  // again, any other errno ends the writing).
  virtual ssize_t write_some(const char *bytes, std::size_t size) = 0;
  // Waits until a write can take bytes again, after EAGAIN.
  virtual void wait_writable() = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~byte_sink() = default;
};

class output_buffer {
public:
  static constexpr std::size_t capacity = 512;

  output_buffer(byte_sink &sink, bool immediate) : sink_(sink), immediate_(immediate) {}
  ~output_buffer() { flush(); }
  output_buffer(const output_buffer &) = delete;
  output_buffer &operator=(const output_buffer &) = delete;

  void write(std::string_view text) {
    // Most texts are a word or a few: they fit, and the buffer is not full yet. Inline, as the
    // story makes 65 such writes a paragraph.
    if (error_ == 0 && !immediate_ && text.size() < capacity && used_ < capacity - text.size()) {
      copy_short(data_.data() + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
    write_on(text);
  }
  void flush();

  // The errno of the first write that failed, 0 while none has. After a failure nothing more
  // is written: what the program writes from then on is dropped.
  int error() const { return error_; }

private:
  void write_on(std::string_view text);
  void send(std::string_view bytes);

  byte_sink &sink_;
  bool immediate_;
  int error_ = 0;
  std::array<char, capacity> data_{};
  std::size_t used_ = 0;
};

} // namespace twaddle
