// Turns the bytes a terminal sends for one key press into the key codes of a PC keyboard.
#pragma once

#include "reads.h"

#include <array>
#include <cstddef>
#include <optional>

namespace twaddle {

class raw_key_source {
public:
  // Reads one byte, waiting at most timeout_ms milliseconds (forever when negative).
  // Once it has said `ended` it says so at every later call. A wait may end `continued`.
  virtual byte_read read_byte(unsigned char &byte, int timeout_ms) = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~raw_key_source() = default;
};

// A key press gives one code (a plain byte, 27 for Escape and for sequences it does not know,
// the code page 437 code of a UTF-8 character, or the character a keypad key shows) or two
// codes (0 and the PC's scan code, for function and cursor keys, with their Shift, Ctrl and Alt
// forms, for Alt with a character key, and for the NUL byte, the PC's Ctrl-2). Mouse and focus
// reports and pastes give no code at all. It reads exactly one key press at a time, so what is
// typed after it stays queued.
class key_decoder {
public:
  // How long the rest of a key press may take to arrive after its first byte.
  static constexpr int follow_ms = 50;
  // How long a paste whose end marker never comes may go without a byte before it ends.
  static constexpr int paste_wait_ms = 1000;

  // With utf8, the terminal sends UTF-8 and a character of several bytes is one key press;
  // otherwise every byte is a key press of its own.
  explicit key_decoder(raw_key_source &source, bool utf8 = true) : source_(source), utf8_(utf8) {}

  // The next code, or `continued` (a continue during a key press ends the press, and is
  // given once its codes are), or `ended` once key input has ended.
  key_read next();

  // Whether the code next() gave last was a key press of one byte, given as it came.
  bool alone() const { return alone_; }

private:
  byte_read take(unsigned char &byte, int timeout_ms);
  void decode(unsigned char first);
  void decode_escape();
  void decode_sequence(unsigned char introducer, int alt);
  void drop_mouse_report();
  void drop_paste();
  void decode_utf8(unsigned char lead);
  void push(unsigned char code) { codes_[count_++] = code; }
  void push_scan(unsigned char scan) {
    push(0);
    push(scan);
  }

  raw_key_source &source_;
  bool utf8_;
  std::array<unsigned char, 4> codes_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  bool alone_ = false;
  // A byte read while looking for the rest of a key press that turned out to start the next one.
  std::optional<unsigned char> held_;
  // A continue met in the middle of a key press, to be given after its codes.
  bool continued_ = false;
};

} // namespace twaddle
