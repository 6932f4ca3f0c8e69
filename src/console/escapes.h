// Every escape sequence twaddle writes or understands has its name here.
//
// Written:
//   ESC [ H      cursor to the top-left corner
//   ESC [ 2 J    erase the whole screen
//   ESC ( 0      the line-drawing set in place of ASCII (the menu box on an 8-bit terminal)
//   ESC ( B      ASCII again
//
// Read at a key wait on a terminal (decoded in key_decoder.cpp):
//   ESC [ <params> <final>   CSI: cursor keys, Home/End, Insert/Delete, Page Up/Down, F1-F12,
//                            back-tab, each with Shift, Alt or Ctrl as `;m` (and rxvt's
//                            endings $ ^ @ and lower-case cursor letters)
//   ESC O <final>            SS3: cursor keys, Home/End, F1-F4
//   ESC [ [ A..E             Linux console F1-F5
//   ESC <letter or digit>    Alt with that key
// Read and dropped: mouse reports (ESC [ M b x y, ESC [ < ... M or m, ESC [ ... M) and focus
// reports (ESC [ I, ESC [ O).
#pragma once

#include <string_view>

namespace twaddle::escapes {

inline constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";
inline constexpr std::string_view line_drawing_on = "\x1b(0";
inline constexpr std::string_view line_drawing_off = "\x1b(B";

} // namespace twaddle::escapes
