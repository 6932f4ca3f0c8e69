#include "key_decoder.h"

#include "escapes.h"
#include "pc_keyboard.h"
#include "shared/utf8.h"

#include <string_view>

namespace twaddle {
namespace {

constexpr unsigned char esc = 27;

using namespace pc_keyboard;

// The key of `ESC [ letter` or `ESC O letter`, and what the letter itself says of the
// modifiers (rxvt sends Shift with a cursor key as a lower-case letter after CSI, Ctrl as one
// after SS3; back-tab is Shift-Tab).
struct letter_key {
  key k;
  int held;
};
letter_key key_for_letter(unsigned char final, unsigned char introducer) {
  switch (final) {
  case 'A':
    return {up, 0};
  case 'B':
    return {down, 0};
  case 'C':
    return {right, 0};
  case 'D':
    return {left, 0};
  case 'H':
    return {home, 0};
  case 'F':
    return {end, 0};
  case 'E':
    return {keypad_5, 0};
  case 'G': // the Linux console's keypad 5
    return {introducer == '[' ? keypad_5 : no_key, 0};
  case 'P':
  case 'Q':
  case 'R':
  case 'S':
    return {static_cast<key>(f1 + (final - 'P')), 0};
  case 'Z':
    return {tab, shift_held};
  case 'a':
  case 'b':
  case 'c':
  case 'd': {
    constexpr key rxvt[] = {up, down, right, left};
    return {rxvt[final - 'a'], introducer == 'O' ? ctrl_held : shift_held};
  }
  default:
    return {no_key, 0};
  }
}

// The character a key of the keypad in application mode shows, sent as `ESC O final`; 0 for
// none.
unsigned char keypad_character(unsigned char final) {
  if (final >= 'p' && final <= 'y') {
    return static_cast<unsigned char>('0' + (final - 'p'));
  }
  switch (final) {
  case 'M':
    return '\r'; // Enter
  case 'X':
    return '=';
  case 'j':
    return '*';
  case 'k':
    return '+';
  case 'l':
    return ',';
  case 'm':
    return '-';
  case 'n':
    return '.';
  case 'o':
    return '/';
  default:
    return 0;
  }
}

// The key of `ESC [ number ~` (and of rxvt's `$`, `^` and `@` endings), and the modifiers the
// number itself stands for: rxvt sends Shift-F3 to Shift-F10 as 25 to 34.
letter_key key_for_number(int number) {
  switch (number) {
  case 1:
  case 7:
    return {home, 0};
  case 2:
    return {insert, 0};
  case 3:
    return {del, 0};
  case 4:
  case 8:
    return {end, 0};
  case 5:
    return {page_up, 0};
  case 6:
    return {page_down, 0};
  case 11:
  case 12:
  case 13:
  case 14:
  case 15:
    return {static_cast<key>(f1 + (number - 11)), 0};
  case 17:
  case 18:
  case 19:
  case 20:
  case 21:
    return {static_cast<key>(f6 + (number - 17)), 0};
  case 23:
    return {f11, 0};
  case 24:
    return {f12, 0};
  case 25:
  case 26:
    return {static_cast<key>(f3 + (number - 25)), shift_held};
  case 28:
  case 29:
    return {static_cast<key>(f5 + (number - 28)), shift_held};
  case 31:
  case 32:
  case 33:
  case 34:
    return {static_cast<key>(f7 + (number - 31)), shift_held};
  default:
    return {no_key, 0};
  }
}

// The modifiers rxvt puts in the ending of a `~` sequence.
int held_by_ending(unsigned char final) {
  switch (final) {
  case '$':
    return shift_held;
  case '^':
    return ctrl_held;
  case '@':
    return ctrl_held | shift_held;
  default:
    return 0;
  }
}

bool is_tilde_ending(unsigned char b) {
  return b == '~' || b == '$' || b == '^' || b == '@';
}

bool is_final_byte(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}

bool is_parameter_byte(unsigned char b) {
  return b >= 0x20 && b <= 0x3F;
}

// The modifiers of a parameter m: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
int held_by_parameter(int m) {
  return m >= 2 && m <= 16 ? m - 1 : 0;
}

// The numbers of the bracketed paste markers, escapes::paste_start and escapes::paste_end.
constexpr int paste_start_number = 200, paste_end_number = 201;

} // namespace

byte_read key_decoder::take(unsigned char &byte, int timeout_ms) {
  if (held_) {
    byte = *held_;
    held_.reset();
    return byte_read::byte;
  }
  const byte_read got = source_.read_byte(byte, timeout_ms);
  if (got == byte_read::continued && timeout_ms >= 0) {
    // In the middle of a key press: the press ends here, as after a pause.
    continued_ = true;
    return byte_read::timed_out;
  }
  return got;
}

key_read key_decoder::next() {
  // A mouse or focus report, or a paste, is read whole and gives no code: the next key press
  // is read then.
  while (next_ == count_) {
    if (continued_) {
      continued_ = false;
      return {key_read::outcome::continued};
    }
    unsigned char first = 0;
    if (const byte_read got = take(first, -1); got != byte_read::byte) {
      return {got == byte_read::continued ? key_read::outcome::continued
                                          : key_read::outcome::ended};
    }
    next_ = count_ = 0;
    alone_ = false;
    decode(first);
  }
  return {key_read::outcome::key, codes_[next_++]};
}

void key_decoder::decode(unsigned char first) {
  if (first == esc) {
    decode_escape();
  } else if (first == 0) {
    push_scan(ctrl_2_scan);
  } else if (utf8_ && utf8::length(first) >= 2) {
    decode_utf8(first);
  } else {
    push(first);
    alone_ = true;
  }
}

// Escape alone; Escape and at once a character key, which is how terminals send Alt with
// that key; or the start of a sequence.
void key_decoder::decode_escape() {
  unsigned char b = 0;
  if (take(b, follow_ms) != byte_read::byte) {
    push(esc);
    alone_ = true;
    return;
  }
  if (b == '[' || b == 'O') {
    decode_sequence(b, 0);
    return;
  }
  if (b == esc) {
    // Alt-Esc, or rxvt's Escape before a function or cursor key: Alt with that key.
    unsigned char c = 0;
    if (take(c, follow_ms) == byte_read::byte) {
      if (c == '[' || c == 'O') {
        decode_sequence(c, alt_held);
        return;
      }
      held_ = c;
    }
    push_scan(alt_scan(esc));
    return;
  }
  if (b == ' ') {
    push(' '); // the PC gives Alt-Space as a plain space
    return;
  }
  if (const unsigned char scan = alt_scan(b); scan != 0) {
    push_scan(scan);
    return;
  }
  held_ = b;
  push(esc);
  alone_ = true;
}

// After `ESC [` or `ESC O` (with Alt held when rxvt sent an Escape before them): parameter
// bytes (digits, ';' and the like), intermediate bytes, then one final byte.
void key_decoder::decode_sequence(unsigned char introducer, int alt) {
  unsigned char b = 0;
  if (take(b, follow_ms) != byte_read::byte) {
    // Nothing more at once: Alt-[ or Alt-O.
    if (alt != 0) {
      push_scan(alt_scan(esc));
    }
    push_scan(alt_scan(introducer));
    return;
  }
  if (introducer == 'O' && !is_parameter_byte(b) &&
      (!is_final_byte(b) ||
       (key_for_letter(b, introducer).k == no_key && keypad_character(b) == 0))) {
    // A byte that ends no key: Alt-O, then that byte.
    held_ = b;
    if (alt != 0) {
      push_scan(alt_scan(esc));
    }
    push_scan(alt_scan('O'));
    return;
  }
  if (introducer == '[' && b == '[') {
    // Linux console: ESC [ [ A .. ESC [ [ E are F1 to F5.
    if (take(b, follow_ms) == byte_read::byte) {
      if (b >= 'A' && b <= 'E') {
        push_scan(scan_code(static_cast<key>(f1 + (b - 'A')), alt));
        return;
      }
      held_ = b;
    }
    push(esc);
    return;
  }
  if (introducer == '[' && b == 'M') {
    drop_mouse_report();
    return;
  }
  int numbers[2] = {0, 0};
  int parameter = 0; // which parameter the digits belong to
  bool digits = false;
  bool other = false; // any parameter byte other than digits and ';'
  const bool sgr_mouse = b == '<';
  for (;;) {
    if (is_final_byte(b)) {
      break;
    }
    if (b == '$' && introducer == '[' && digits && parameter == 0 && !other) {
      break; // rxvt's Shift ending
    }
    if (!is_parameter_byte(b)) {
      // Not part of a sequence: the sequence is broken off and this byte is a key of its own.
      held_ = b;
      push(esc);
      return;
    }
    if (b >= '0' && b <= '9') {
      digits = true;
      if (parameter < 2) {
        int &n = numbers[parameter];
        n = n < 1000 ? n * 10 + (b - '0') : n;
      }
    } else if (b == ';') {
      ++parameter;
    } else {
      other = true;
    }
    if (take(b, follow_ms) != byte_read::byte) {
      push(esc);
      return;
    }
  }
  const unsigned char final = b;
  if (introducer == '[') {
    // Mouse reports (SGR `ESC [ < ... M` or `m`, urxvt `ESC [ ... M`), focus reports
    // (`ESC [ I`, `ESC [ O`) and pastes are not key presses.
    const bool mouse = (sgr_mouse && (final == 'M' || final == 'm')) || (final == 'M' && !other);
    const bool focus = (final == 'I' || final == 'O') && !digits && !other && parameter == 0;
    const bool marker = final == '~' && !other && parameter == 0;
    if (marker && numbers[0] == paste_start_number) {
      drop_paste();
      return;
    }
    if (mouse || focus || (marker && numbers[0] == paste_end_number)) {
      return;
    }
  }
  if (other) {
    push(esc);
    return;
  }
  if (introducer == 'O') {
    if (const unsigned char c = keypad_character(final); c != 0) {
      push(c);
      return;
    }
  }
  letter_key found{no_key, 0};
  int held = alt;
  if (introducer == '[' && is_tilde_ending(final)) {
    found = key_for_number(numbers[0]);
    held |= held_by_ending(final) | (parameter >= 1 ? held_by_parameter(numbers[1]) : 0);
  } else {
    found = key_for_letter(final, introducer);
    if (parameter >= 1) {
      held |= held_by_parameter(numbers[1]);
    } else if (introducer == 'O' && digits) {
      held |= held_by_parameter(numbers[0]); // SS3 with the modifier alone: ESC O 5 P
    }
  }
  if (found.k == no_key) {
    push(esc);
    return;
  }
  push_scan(scan_code(found.k, found.held | held));
}

// `ESC [ M` and three values: the button and the column and row, each plus 32. Each is one
// byte, or in xterm's UTF-8 mouse mode a character of two bytes for values of 128 and over.
void key_decoder::drop_mouse_report() {
  for (int i = 0; i < 3; ++i) {
    unsigned char b = 0;
    if (take(b, follow_ms) != byte_read::byte) {
      return;
    }
    if (utf8_ && utf8::length(b) == 2) {
      unsigned char c = 0;
      if (take(c, follow_ms) != byte_read::byte) {
        return;
      }
      if (!utf8::is_continuation(c)) {
        held_ = c; // one byte after all: c is the next value
        continue;
      }
    }
  }
}

// A paste, from its start marker to its end marker, or to a second without a byte: read and
// thrown away as it comes.
void key_decoder::drop_paste() {
  std::size_t matched = 0; // of the end marker
  while (matched < escapes::paste_end.size()) {
    unsigned char b = 0;
    if (held_) {
      b = *held_;
      held_.reset();
    } else {
      const byte_read got = source_.read_byte(b, paste_wait_ms);
      if (got == byte_read::continued) {
        continued_ = true; // the paste goes on after a stop
        continue;
      }
      if (got != byte_read::byte) {
        return;
      }
    }
    // Only the marker's first byte is Escape, so a byte that breaks the match starts it
    // again only if it is Escape.
    matched = static_cast<unsigned char>(escapes::paste_end[matched]) == b ? matched + 1
              : b == esc                                                   ? 1
                                                                           : 0;
  }
}

// A UTF-8 character is one key press and gives one code. Bytes that make no whole character
// (a lead byte cut short or followed by a byte it cannot take, stray continuation bytes) are
// each a code of their own.
void key_decoder::decode_utf8(unsigned char lead) {
  const std::size_t length = utf8::length(lead);
  const int more = static_cast<int>(length) - 1;
  char32_t c = utf8::lead_bits(lead, length);
  unsigned char got[4] = {lead};
  int count = 1;
  for (; count <= more; ++count) {
    unsigned char b = 0;
    if (take(b, follow_ms) != byte_read::byte) {
      break;
    }
    if (!(count == 1 ? utf8::fits_second(lead, b) : utf8::is_continuation(b))) {
      held_ = b;
      break;
    }
    got[count] = b;
    c = (c << 6) | (b & 0x3F);
  }
  if (count == more + 1) {
    push(cp437_code(c));
    return;
  }
  for (int i = 0; i < count; ++i) {
    push(got[i]);
  }
  alone_ = count == 1;
}

} // namespace twaddle
