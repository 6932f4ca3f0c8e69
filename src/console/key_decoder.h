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

// One key press as the terminal sent it, gathered whole: what kind of press it is, and what
// its bytes said.
struct press {
  enum class kind {
    byte,         // one byte, neither Escape nor the start of a UTF-8 character
    character,    // a whole UTF-8 character
    bytes,        // bytes that make no whole UTF-8 character
    escape,       // Escape, and nothing more within the time
    escape_and,   // Escape and one byte that starts no sequence: `final`
    alt_escape,   // Escape twice
    prefix,       // ESC [ or ESC O (after rxvt's Escape with `alt`), and nothing more in time
    broken,       // a sequence broken off after `length` bytes, by quiet or a byte it cannot take
    linux_f,      // ESC [ [ and one more byte, `final`, or nothing more in time (`cut`)
    sequence,     // ESC [ or ESC O, parameters, and a final byte
    mouse_report, // ESC [ M and three values, read whole
    paste,        // ESC [ 200 ~ and all up to ESC [ 201 ~, read whole
  };
  kind what = kind::byte;
  unsigned char introducer = 0; // '[' or 'O'
  bool alt = false;             // rxvt's Escape came before the sequence
  unsigned char final = 0;
  bool cut = false;
  // The parameters: the first two numbers, how many ';' came, whether any digit did, and any
  // parameter byte other than digits and ';' (the first was '<' for `sgr`).
  int numbers[2] = {0, 0};
  int separators = 0;
  bool digits = false;
  bool other = false;
  bool sgr = false;
  int length = 0; // parameter bytes
  char32_t code_point = 0;
  unsigned char bytes[4] = {};
  std::size_t count = 0;
};

// What a press gives: up to four codes, whether it was a press of one byte given as it came,
// and a byte read with it that it does not take, which starts the next press.
struct press_codes {
  std::array<unsigned char, 4> codes{};
  std::size_t count = 0;
  bool alone = false;
  std::optional<unsigned char> given_back;
};

// The PC's codes for a press: a plain byte, 27 for Escape and for sequences it does not know,
// the code page 437 code of a UTF-8 character, or the character a keypad key shows; or 0 and
// the PC's scan code, for function and cursor keys with their Shift, Ctrl and Alt forms, for
// Alt with a character key, and for the NUL byte, the PC's Ctrl-2. Mouse and focus reports
// and pastes give no code at all.
press_codes codes_of(const press &p);

// Turns the bytes a terminal sends into the key codes of a PC keyboard: it gathers one key
// press at a time, so what is typed after it stays queued, and maps it with codes_of.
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
  key_read next();

  // Whether the code next() gave last was a key press of one byte, given as it came.
  bool alone() const { return codes_.alone; }

private:
  byte_read take(unsigned char &byte, int timeout_ms);
  byte_read gather(press &p);
  void gather_escape(press &p);
  void gather_sequence(unsigned char introducer, bool alt, press &p);
  void gather_utf8(unsigned char lead, press &p);
  void drop_mouse_report();
  void drop_paste(std::size_t matched);

  raw_key_source &source_;
  bool utf8_;
  press_codes codes_;
  std::size_t next_ = 0;
  // A byte read while looking for the rest of a key press that turned out to start the next one.
  std::optional<unsigned char> held_;
  // A continue met in the middle of a key press, to be given before its codes.
  bool continued_ = false;
  // A paste cut by a continue: how much of its end marker had come.
  std::optional<std::size_t> paste_matched_;
};

} // namespace twaddle
