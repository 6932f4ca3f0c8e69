// What one key press that a terminal sent gives as the PC's key codes. The key decoder gathers
// a press (key_decoder.h); the mapping from what it gathered to the codes is data here: a
// table of the sequences terminals send for function and cursor keys, a table of the endings
// and parameters that say which modifiers are held, and the PC's own tables (pc_keyboard.h).
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace twaddle {

// One key press as the terminal sent it, gathered whole: what kind of press it is, and what
// its bytes said.
struct press {
  enum class kind {
    text,         // one byte, or the bytes of one UTF-8 character, whole or not: `bytes`
    escape,       // Escape, and nothing more within the time
    escape_and,   // Escape and one byte that starts no sequence: `final`
    alt_escape,   // Escape twice
    prefix,       // ESC [ or ESC O (after rxvt's Escape with `alt`), and nothing more in time
    broken,       // a sequence broken off by a byte it cannot take, which starts the next press
    cut,          // a sequence cut short by quiet
    linux_f,      // ESC [ [ and one more byte, `final`
    sequence,     // ESC [ or ESC O, parameters, and a final byte
    mouse_report, // ESC [ M and three values, read whole
    paste,        // ESC [ 200 ~ and all up to ESC [ 201 ~, read whole
  };
  kind what = kind::text;
  unsigned char introducer = 0; // '[' or 'O'
  bool alt = false;             // rxvt's Escape came before the sequence
  unsigned char final = 0;
  // The parameters: the first two numbers, how many ';' came, whether any digit did, and any
  // parameter byte other than digits and ';' (the first was '<' for `sgr`).
  int numbers[2] = {0, 0};
  int separators = 0;
  bool digits = false;
  bool other = false;
  bool sgr = false;
  unsigned char bytes[4] = {};
  std::size_t count = 0;
  // A byte read after the press that starts the next one.
  std::optional<unsigned char> lookahead;

  // Whether no parameter byte came.
  bool no_parameters() const { return !digits && !other && separators == 0; }
};

// What a press gives: up to four codes, whether it was a press of one byte given as it came,
// and the look-ahead: a byte read with it that it does not take, which starts the next press.
struct press_codes {
  std::array<unsigned char, 4> codes{};
  std::size_t count = 0;
  bool alone = false;
  std::optional<unsigned char> lookahead;
};

// The PC's codes for a press: a plain byte, 27 for Escape and for sequences it does not know,
// the code page 437 code of a UTF-8 character, or the character a keypad key shows; or 0 and
// the PC's scan code, for function and cursor keys with their Shift, Ctrl and Alt forms, for
// Alt with a character key, and for the NUL byte, the PC's Ctrl-2. Mouse and focus reports
// and pastes give no code at all.
press_codes codes_of(const press &p);

// The numbers of the bracketed paste markers, escapes::paste_start and escapes::paste_end.
inline constexpr int paste_start_number = 200, paste_end_number = 201;

// `ESC [ number ~` with nothing else in it: a bracketed paste marker when the number is one.
bool is_marker(const press &p, int number);

} // namespace twaddle
