// Turns the bytes a terminal sends for one key press into the key codes of a PC keyboard.
#pragma once

#include "key_sequences.h"
#include "reads.h"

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

// Turns the bytes a terminal sends into the key codes of a PC keyboard: it gathers one key
// press at a time, so what is typed after it stays queued, and maps it with codes_of
// (key_sequences.h).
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
  // given before its codes; one during a paste is given at once, and the paste goes on), or
  // `ended` once key input has ended.
  key_read next_key();

  // Whether the code next_key() gave last was a key press of one byte, given as it came.
  bool alone() const { return codes_.alone; }

private:
  // The look-ahead byte if there is one, else a byte from the source: the one reader of both.
  byte_read take_raw(unsigned char &byte, int timeout_ms);
  // The same within a key press: a continue ends the press, as a pause does.
  byte_read take(unsigned char &byte, int timeout_ms);
  byte_read gather(press &p);
  void gather_escape(press &p);
  void gather_sequence(unsigned char introducer, bool alt, press &p);
  void gather_utf8(unsigned char lead, press &p);
  void drop_mouse_report(press &p);
  void drop_paste(std::size_t matched);

  raw_key_source &source_;
  bool utf8_;
  press_codes codes_;
  std::size_t next_ = 0;
  // The look-ahead: a byte read with the last key press that it did not take, which starts
  // the next one. Set from that press's codes alone, read by take_raw alone.
  std::optional<unsigned char> lookahead_;
  // A continue met in the middle of a key press, to be given before its codes.
  bool continued_ = false;
  // A paste cut by a continue: how much of its end marker had come.
  std::optional<std::size_t> paste_matched_;
};

} // namespace twaddle
