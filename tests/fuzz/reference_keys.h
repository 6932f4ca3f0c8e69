// A plain model of the key reads on a terminal, written apart from the program: which codes
// bytes give, by what they are and when they arrive. Its tables are those of the PC keyboard.
#pragma once

#include "timed_keys.h"

#include <string>
#include <vector>

namespace reference {

// The PC's scan codes of a key, alone and with Shift, Ctrl or Alt held.
struct pc_key {
  const char *name;
  int plain, shift, ctrl, alt;
  // How terminals send the key alone: whole sequences, and the ones that take a modifier,
  // as `ESC [ 1 ; m <final>` (by final byte) or `ESC [ <number> ; m ~` (by number).
  std::vector<std::string> sequences;
  char final = 0; // 0 if none
  int number = 0; // 0 if none
};

// F1 to F12, Home, Up, Page Up, Left, Right, End, Down, Page Down, Insert, Delete and Tab.
const std::vector<pc_key> &pc_keys();

// Alt with a letter or a digit: the scan code of its key on the PC keyboard.
int alt_scan(char c);

// The code page 437 code of a Unicode character, -1 if it has none.
int cp437_code(char32_t c);

// One key press: the codes it gives, and whether it came as a single byte (only such a press
// can be the user's suspend key).
struct key_press {
  std::vector<int> codes;
  bool one_byte = false;
};

// The key presses these bytes make, until the input ends; utf8 when the terminal sends UTF-8.
std::vector<key_press> key_presses(const std::vector<twaddle::test::arrival> &bytes,
                                   bool utf8 = true);

// Every code the key reads hand out for these bytes, until the input ends; utf8 when the
// terminal sends UTF-8.
std::vector<int> key_codes(const std::vector<twaddle::test::arrival> &bytes, bool utf8 = true);

} // namespace reference
