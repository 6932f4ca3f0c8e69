// Key bytes that arrive some milliseconds apart, on a clock of the test's own: a wait for a
// byte that comes later than the wait allows uses up the wait and times out.
#pragma once

#include "console/key_decoder.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace twaddle::test {

struct arrival {
  unsigned char byte;
  int after_ms; // after the byte before it
};

class timed_keys final : public raw_key_source {
public:
  explicit timed_keys(std::vector<arrival> bytes) : bytes_(std::move(bytes)) {
    if (!bytes_.empty()) {
      due_ = bytes_.front().after_ms;
    }
  }
  byte_read read_byte(unsigned char &byte, int timeout_ms) override {
    if (at_ == bytes_.size()) {
      return byte_read::ended;
    }
    if (timeout_ms >= 0 && due_ > timeout_ms) {
      due_ -= timeout_ms;
      waited_ms_ += timeout_ms;
      return byte_read::timed_out;
    }
    waited_ms_ += due_;
    byte = bytes_[at_++].byte;
    due_ = at_ < bytes_.size() ? bytes_[at_].after_ms : 0;
    return byte_read::byte;
  }
  // The time spent in waits that timed out, and in waits for bytes that came.
  int waited_ms() const { return waited_ms_; }

private:
  std::vector<arrival> bytes_;
  std::size_t at_ = 0;
  int due_ = 0;
  int waited_ms_ = 0;
};

// The decoder's next code; nothing once it says anything but a code.
inline std::optional<unsigned char> next_code(key_decoder &keys) {
  const key_read got = keys.next_key();
  if (got.status != key_read::outcome::key) {
    return std::nullopt;
  }
  return got.code;
}

} // namespace twaddle::test
