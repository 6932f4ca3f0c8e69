// Turns the bytes a terminal sends for one key press into the key codes of a PC keyboard.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace twaddle {

enum class read_status { got_byte, timed_out, ended };

class raw_key_source {
public:
  virtual ~raw_key_source() = default;
  // Reads one byte, waiting at most timeout_ms milliseconds (forever when negative).
  // Once it has said `ended` it says so at every later call.
  virtual read_status read_byte(unsigned char &byte, int timeout_ms) = 0;
};

// PC scan codes, handed out after a code 0.
namespace scan {
inline constexpr unsigned char f1 = 59, f10 = 68, f11 = 133, f12 = 134;
inline constexpr unsigned char home = 71, up = 72, page_up = 73, left = 75, right = 77;
inline constexpr unsigned char end = 79, down = 80, page_down = 81, insert = 82, del = 83;
} // namespace scan

// A key press gives one code (a plain byte, or 27 for Escape and for sequences it does not
// know), two codes (0 and a scan code) or one code per byte of a UTF-8 character. It reads
// exactly one key press at a time, so what is typed after it stays queued.
class key_decoder {
public:
  // How long the rest of a key press may take to arrive after its first byte.
  static constexpr int follow_ms = 50;

  explicit key_decoder(raw_key_source &source) : source_(source) {}

  // The next code; empty once key input has ended.
  std::optional<unsigned char> next();

  // Whether the code next() gave last was a whole key press of one code.
  bool alone() const { return count_ == 1; }

private:
  read_status take(unsigned char &byte, int timeout_ms);
  void decode(unsigned char first);
  void decode_sequence(unsigned char introducer);
  void decode_utf8(unsigned char lead);
  void push(unsigned char code) { codes_[count_++] = code; }

  raw_key_source &source_;
  std::array<unsigned char, 4> codes_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  // A byte read while looking for the rest of a key press that turned out to start the next one.
  std::optional<unsigned char> held_;
};

} // namespace twaddle
