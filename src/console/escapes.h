// Every escape sequence twaddle writes or understands has its name here.
//
// Written:
//   ESC [ H      cursor to the top-left corner
//   ESC [ 2 J    erase the whole screen
//   ESC ( 0      the line-drawing set in place of ASCII (the menu box on an 8-bit terminal)
//   ESC ( B      ASCII again
//   ESC [ ? 2004 h   bracketed paste on: a paste comes between ESC [ 200 ~ and ESC [ 201 ~
//   ESC [ ? 2004 l   bracketed paste off
//
// Read at a key wait on a terminal (decoded in key_decoder.cpp):
//   ESC [ <params> <final>   CSI: cursor keys, Home/End, Insert/Delete, Page Up/Down, F1-F12,
//                            back-tab, each with Shift, Alt or Ctrl as `;m` (and rxvt's
//                            endings $ ^ @ and lower-case cursor letters)
//   ESC O <final>            SS3: cursor keys, Home/End, F1-F4
//   ESC O <final>            SS3: the keypad in application mode (ESC O p .. y, M, j .. o, X)
//   ESC [ [ A..E             Linux console F1-F5
//   ESC <character key>      Alt with that key
//   ESC ESC [ ..., ESC ESC O ...   rxvt: Alt with a function or cursor key
// Read and dropped: mouse reports (ESC [ M b x y, in bytes or UTF-8, ESC [ < ... M or m,
// ESC [ ... M), focus reports (ESC [ I, ESC [ O) and pastes (ESC [ 200 ~ ... ESC [ 201 ~).
#pragma once

#include <string_view>

namespace twaddle::escapes {

inline constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";
inline constexpr std::string_view line_drawing_on = "\x1b(0";
inline constexpr std::string_view line_drawing_off = "\x1b(B";
inline constexpr std::string_view bracketed_paste_on = "\x1b[?2004h";
inline constexpr std::string_view bracketed_paste_off = "\x1b[?2004l";
// What a terminal in bracketed paste mode sends before and after a paste.
inline constexpr std::string_view paste_start = "\x1b[200~";
inline constexpr std::string_view paste_end = "\x1b[201~";

} // namespace twaddle::escapes
