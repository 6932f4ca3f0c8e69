// Every escape sequence twaddle writes or understands has its name here.
//
// Written:
//   ESC [ H      cursor to the top-left corner
//   ESC [ 2 J    erase the whole screen
//
// Read at a key wait on a terminal (decoded in key_decoder.cpp):
//   ESC [ <params> <final>   CSI: cursor keys, Home/End, Insert/Delete, Page Up/Down, F1-F12
//   ESC O <final>            SS3: cursor keys, Home/End, F1-F4
//   ESC [ [ A..E             Linux console F1-F5
#pragma once

#include <string_view>

namespace twaddle::escapes {

inline constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

} // namespace twaddle::escapes
