#include "key_decoder.h"

#include "escapes.h"
#include "pc_keyboard.h"
#include "shared/utf8.h"

#include <string_view>
#include <utility>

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

// `ESC [ number ~` with nothing else in it: a bracketed paste marker when the number is one.
bool is_marker(const press &p, int number) {
  return p.what == press::kind::sequence && p.introducer == '[' && p.final == '~' && !p.other &&
         p.separators == 0 && p.numbers[0] == number;
}

// Mouse and focus reports and pastes are not key presses: they give no code. Mouse reports are
// X10's `ESC [ M` and three values, SGR's `ESC [ < ... M` or `m` and urxvt's `ESC [ ... M`;
// focus reports `ESC [ I` and `ESC [ O`. An end marker without a paste before it is dropped
// too.
bool is_report(const press &p) {
  if (p.what == press::kind::mouse_report || p.what == press::kind::paste) {
    return true;
  }
  if (p.what != press::kind::sequence || p.introducer != '[') {
    return false;
  }
  const bool mouse = (p.sgr && (p.final == 'M' || p.final == 'm')) || (p.final == 'M' && !p.other);
  const bool focus =
      (p.final == 'I' || p.final == 'O') && !p.digits && !p.other && p.separators == 0;
  return mouse || focus || is_marker(p, paste_end_number);
}

// What the codes of a press are made of, as they are added.
class codes_made {
public:
  void code(unsigned char c) { made_.codes[made_.count++] = c; }
  void scan(unsigned char s) {
    code(0);
    code(s);
  }
  void alone() { made_.alone = true; }
  void give_back(unsigned char b) { made_.given_back = b; }
  press_codes done() const { return made_; }

private:
  press_codes made_;
};

// ESC [ or ESC O that takes no key: Alt-[ or Alt-O, after Alt-Esc for rxvt's Escape.
void alt_introducer(const press &p, codes_made &made) {
  if (p.alt) {
    made.scan(alt_scan(esc));
  }
  made.scan(alt_scan(p.introducer));
}

// A whole sequence that is no report: the key it names, with the modifiers held.
void sequence_codes(const press &p, codes_made &made) {
  if (p.other) {
    made.code(esc);
    return;
  }
  if (p.introducer == 'O') {
    if (const unsigned char c = keypad_character(p.final); c != 0) {
      made.code(c);
      return;
    }
  }
  letter_key found{no_key, 0};
  int held = p.alt ? alt_held : 0;
  if (p.introducer == '[' && is_tilde_ending(p.final)) {
    found = key_for_number(p.numbers[0]);
    held |= held_by_ending(p.final) | (p.separators >= 1 ? held_by_parameter(p.numbers[1]) : 0);
  } else {
    found = key_for_letter(p.final, p.introducer);
    if (p.separators >= 1) {
      held |= held_by_parameter(p.numbers[1]);
    } else if (p.introducer == 'O' && p.digits) {
      held |= held_by_parameter(p.numbers[0]); // SS3 with the modifier alone: ESC O 5 P
    }
  }
  if (found.k != no_key) {
    made.scan(scan_code(found.k, found.held | held));
  } else if (p.introducer == 'O' && p.length == 0) {
    // ESC O and a byte that ends no key: Alt-O, then that byte.
    alt_introducer(p, made);
    made.give_back(p.final);
  } else {
    made.code(esc);
  }
}

} // namespace

press_codes codes_of(const press &p) {
  codes_made made;
  switch (p.what) {
  case press::kind::byte:
    if (p.bytes[0] == 0) {
      made.scan(ctrl_2_scan);
    } else {
      made.code(p.bytes[0]);
      made.alone();
    }
    break;
  case press::kind::character:
    made.code(cp437_code(p.code_point));
    break;
  case press::kind::bytes:
    // Bytes that make no whole character (a lead byte cut short or followed by a byte it
    // cannot take, stray continuation bytes) are each a code of their own.
    for (std::size_t i = 0; i < p.count; ++i) {
      made.code(p.bytes[i]);
    }
    if (p.count == 1) {
      made.alone();
    }
    break;
  case press::kind::escape:
    made.code(esc);
    made.alone();
    break;
  case press::kind::escape_and:
    // Escape and at once a character key is how terminals send Alt with that key.
    if (p.final == ' ') {
      made.code(' '); // the PC gives Alt-Space as a plain space
    } else if (const unsigned char scan = alt_scan(p.final); scan != 0) {
      made.scan(scan);
    } else {
      made.code(esc);
      made.alone();
      made.give_back(p.final);
    }
    break;
  case press::kind::alt_escape:
    made.scan(alt_scan(esc));
    break;
  case press::kind::prefix:
    alt_introducer(p, made);
    break;
  case press::kind::broken:
    if (p.introducer == 'O' && p.length == 0 && !p.cut) {
      alt_introducer(p, made); // Alt-O, then the byte that broke it off
    } else {
      made.code(esc);
    }
    break;
  case press::kind::linux_f:
    // The Linux console: ESC [ [ A .. ESC [ [ E are F1 to F5.
    if (!p.cut && p.final >= 'A' && p.final <= 'E') {
      made.scan(scan_code(static_cast<key>(f1 + (p.final - 'A')), p.alt ? alt_held : 0));
      break;
    }
    made.code(esc);
    if (!p.cut) {
      made.give_back(p.final);
    }
    break;
  case press::kind::sequence:
  case press::kind::mouse_report:
  case press::kind::paste:
    if (!is_report(p)) {
      sequence_codes(p, made);
    }
    break;
  }
  return made.done();
}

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
  for (;;) {
    // A continue in the middle of a press is told before the press's codes, so that the
    // screen shows again before the press acts.
    if (continued_) {
      continued_ = false;
      return {key_read::outcome::continued};
    }
    if (next_ < codes_.count) {
      return {key_read::outcome::key, codes_.codes[next_++]};
    }
    if (const std::optional<std::size_t> matched = std::exchange(paste_matched_, std::nullopt)) {
      drop_paste(*matched);
      continue;
    }
    // A mouse or focus report, or a paste, gives no code: the next key press is read then.
    press p;
    if (const byte_read got = gather(p); got != byte_read::byte) {
      return {got == byte_read::continued ? key_read::outcome::continued
                                          : key_read::outcome::ended};
    }
    codes_ = codes_of(p);
    next_ = 0;
    if (codes_.given_back) {
      held_ = codes_.given_back;
    }
  }
}

// One key press: its first byte whenever it comes, the rest of it within follow_ms.
byte_read key_decoder::gather(press &p) {
  unsigned char first = 0;
  if (const byte_read got = take(first, -1); got != byte_read::byte) {
    return got;
  }
  if (first == esc) {
    gather_escape(p);
  } else if (utf8_ && utf8::length(first) >= 2) {
    gather_utf8(first, p);
  } else {
    p.what = press::kind::byte;
    p.bytes[0] = first;
    p.count = 1;
  }
  return byte_read::byte;
}

// Escape alone; Escape and a byte; or the start of a sequence.
void key_decoder::gather_escape(press &p) {
  unsigned char b = 0;
  if (take(b, follow_ms) != byte_read::byte) {
    p.what = press::kind::escape;
    return;
  }
  if (b == '[' || b == 'O') {
    gather_sequence(b, false, p);
    return;
  }
  if (b == esc) {
    // Alt-Esc, or rxvt's Escape before a function or cursor key: Alt with that key.
    unsigned char c = 0;
    if (take(c, follow_ms) == byte_read::byte) {
      if (c == '[' || c == 'O') {
        gather_sequence(c, true, p);
        return;
      }
      held_ = c;
    }
    p.what = press::kind::alt_escape;
    return;
  }
  p.what = press::kind::escape_and;
  p.final = b;
}

// After `ESC [` or `ESC O`: parameter bytes (digits, ';' and the like), intermediate bytes,
// then one final byte.
void key_decoder::gather_sequence(unsigned char introducer, bool alt, press &p) {
  p.introducer = introducer;
  p.alt = alt;
  unsigned char b = 0;
  if (take(b, follow_ms) != byte_read::byte) {
    p.what = press::kind::prefix;
    return;
  }
  if (introducer == '[' && b == '[') {
    p.what = press::kind::linux_f;
    p.cut = take(p.final, follow_ms) != byte_read::byte;
    return;
  }
  if (introducer == '[' && b == 'M') {
    drop_mouse_report();
    p.what = press::kind::mouse_report;
    return;
  }
  p.sgr = b == '<';
  for (;;) {
    if (is_final_byte(b)) {
      break;
    }
    if (b == '$' && introducer == '[' && p.digits && p.separators == 0 && !p.other) {
      break; // rxvt's Shift ending
    }
    if (!is_parameter_byte(b)) {
      // Not part of a sequence: the sequence is broken off and this byte is a key of its own.
      held_ = b;
      p.what = press::kind::broken;
      return;
    }
    if (b >= '0' && b <= '9') {
      p.digits = true;
      if (p.separators < 2) {
        int &n = p.numbers[p.separators];
        n = n < 1000 ? n * 10 + (b - '0') : n;
      }
    } else if (b == ';') {
      ++p.separators;
    } else {
      p.other = true;
    }
    ++p.length;
    if (take(b, follow_ms) != byte_read::byte) {
      p.what = press::kind::broken;
      p.cut = true;
      return;
    }
  }
  p.what = press::kind::sequence;
  p.final = b;
  if (is_marker(p, paste_start_number)) {
    drop_paste(0);
    p.what = press::kind::paste;
  }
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
void key_decoder::drop_paste(std::size_t matched) {
  while (matched < escapes::paste_end.size()) {
    unsigned char b = 0;
    if (held_) {
      b = *held_;
      held_.reset();
    } else {
      const byte_read got = source_.read_byte(b, paste_wait_ms);
      if (got == byte_read::continued) {
        // The continue is told at once, so that the screen shows again; the paste goes on
        // after it.
        continued_ = true;
        paste_matched_ = matched;
        return;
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

// A UTF-8 character is one key press: its bytes, within follow_ms of each other.
void key_decoder::gather_utf8(unsigned char lead, press &p) {
  const std::size_t length = utf8::length(lead);
  char32_t c = utf8::lead_bits(lead, length);
  p.bytes[0] = lead;
  p.count = 1;
  for (; p.count < length; ++p.count) {
    unsigned char b = 0;
    if (take(b, follow_ms) != byte_read::byte) {
      break;
    }
    if (!(p.count == 1 ? utf8::fits_second(lead, b) : utf8::is_continuation(b))) {
      held_ = b;
      break;
    }
    p.bytes[p.count] = b;
    c = (c << 6) | (b & 0x3F);
  }
  if (p.count == length) {
    p.what = press::kind::character;
    p.code_point = c;
  } else {
    p.what = press::kind::bytes;
  }
}

} // namespace twaddle
