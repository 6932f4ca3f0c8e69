// The Windows console's key events as the PC's key codes, through the same tables as a
// terminal's bytes: a function or cursor key is 0 and its scan code with the modifiers held,
// Alt with a character key 0 and that key's scan code, a typed character its code page 437
// code (or '?'), and Ctrl-C 3.
#pragma once

#include <windows.h>

#include <cstddef>

namespace twaddle {

class console_keys {
public:
  // The codes of one key press (bKeyDown), into `out`; how many (0 to 2). A key release, a
  // modifier key alone, and the first half of a character outside the BMP give none.
  std::size_t codes_of(const KEY_EVENT_RECORD &key, unsigned char out[2]);

private:
  wchar_t high_surrogate_ = 0;
};

} // namespace twaddle
