#include "key_sequences.h"

#include "pc_keyboard.h"
#include "shared/utf8.h"

namespace twaddle {
namespace {

constexpr unsigned char esc = 27;

using namespace pc_keyboard;

// Either introducer, '[' (CSI) or 'O' (SS3).
constexpr unsigned char either = 0;
// The ending of every `ESC [ number ~` row; rxvt's other endings are in `tilde_endings`.
constexpr unsigned char tilde = '~';

// One sequence a terminal sends for a key: its introducer, its final byte, for a `~` ending
// the number before it, the key, and the modifiers the sequence itself stands for (rxvt sends
// Shift with a cursor key as a lower-case letter after CSI, Ctrl as one after SS3, and
// Shift-F3 to Shift-F10 as 25 to 34; back-tab is Shift-Tab).
struct sequence_key {
  unsigned char introducer;
  unsigned char final;
  unsigned char number;
  key k;
  unsigned char held;
};

// clang-format off
constexpr sequence_key sequence_keys[] = {
  // introducer final number  key        held
    {either,    'A',   0,     up,        0},
    {either,    'B',   0,     down,      0},
    {either,    'C',   0,     right,     0},
    {either,    'D',   0,     left,      0},
    {either,    'H',   0,     home,      0},
    {either,    'F',   0,     end,       0},
    {either,    'E',   0,     keypad_5,  0},
    {'[',       'G',   0,     keypad_5,  0},          // the Linux console's keypad 5
    {either,    'P',   0,     f1,        0},
    {either,    'Q',   0,     f2,        0},
    {either,    'R',   0,     f3,        0},
    {either,    'S',   0,     f4,        0},
    {either,    'Z',   0,     tab,       shift_held},
    {'[',       'a',   0,     up,        shift_held}, // rxvt
    {'[',       'b',   0,     down,      shift_held},
    {'[',       'c',   0,     right,     shift_held},
    {'[',       'd',   0,     left,      shift_held},
    {'O',       'a',   0,     up,        ctrl_held},
    {'O',       'b',   0,     down,      ctrl_held},
    {'O',       'c',   0,     right,     ctrl_held},
    {'O',       'd',   0,     left,      ctrl_held},
    {'[',       tilde, 1,     home,      0},
    {'[',       tilde, 7,     home,      0},
    {'[',       tilde, 2,     insert,    0},
    {'[',       tilde, 3,     del,       0},
    {'[',       tilde, 4,     end,       0},
    {'[',       tilde, 8,     end,       0},
    {'[',       tilde, 5,     page_up,   0},
    {'[',       tilde, 6,     page_down, 0},
    {'[',       tilde, 11,    f1,        0},
    {'[',       tilde, 12,    f2,        0},
    {'[',       tilde, 13,    f3,        0},
    {'[',       tilde, 14,    f4,        0},
    {'[',       tilde, 15,    f5,        0},
    {'[',       tilde, 17,    f6,        0},
    {'[',       tilde, 18,    f7,        0},
    {'[',       tilde, 19,    f8,        0},
    {'[',       tilde, 20,    f9,        0},
    {'[',       tilde, 21,    f10,       0},
    {'[',       tilde, 23,    f11,       0},
    {'[',       tilde, 24,    f12,       0},
    {'[',       tilde, 25,    f3,        shift_held}, // rxvt
    {'[',       tilde, 26,    f4,        shift_held},
    {'[',       tilde, 28,    f5,        shift_held},
    {'[',       tilde, 29,    f6,        shift_held},
    {'[',       tilde, 31,    f7,        shift_held},
    {'[',       tilde, 32,    f8,        shift_held},
    {'[',       tilde, 33,    f9,        shift_held},
    {'[',       tilde, 34,    f10,       shift_held},
};

// The endings of a CSI number sequence, and the modifiers rxvt puts in them.
struct ending {
  unsigned char final;
  unsigned char held;
};
constexpr ending tilde_endings[] = {
    {'~', 0},
    {'$', shift_held},
    {'^', ctrl_held},
    {'@', ctrl_held | shift_held},
};

// The characters the keys of the keypad show in application mode, sent as `ESC O final`.
struct keypad_key {
  unsigned char final;
  unsigned char character;
};
constexpr keypad_key keypad_keys[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'M', '\r'}, // Enter
    {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
};
// clang-format on

const ending *tilde_ending(unsigned char final) {
  for (const ending &e : tilde_endings) {
    if (e.final == final) {
      return &e;
    }
  }
  return nullptr;
}

// The row of a sequence; none for a sequence that names no key.
const sequence_key *find_key(unsigned char introducer, unsigned char final, int number) {
  for (const sequence_key &row : sequence_keys) {
    if (row.final == final && static_cast<int>(row.number) == number &&
        (row.introducer == either || row.introducer == introducer)) {
      return &row;
    }
  }
  return nullptr;
}

// The character a key of the keypad in application mode shows; 0 for none.
unsigned char keypad_character(unsigned char final) {
  for (const keypad_key &k : keypad_keys) {
    if (k.final == final) {
      return k.character;
    }
  }
  return 0;
}

// The modifiers of a parameter m: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
int held_by_parameter(int m) {
  return m >= 2 && m <= 16 ? m - 1 : 0;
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
  const bool focus = (p.final == 'I' || p.final == 'O') && p.no_parameters();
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
  void lookahead(unsigned char b) { made_.lookahead = b; }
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
  const sequence_key *found = nullptr;
  int held = p.alt ? alt_held : 0;
  if (const ending *e = p.introducer == '[' ? tilde_ending(p.final) : nullptr; e != nullptr) {
    found = find_key('[', tilde, p.numbers[0]);
    held |= e->held | (p.separators >= 1 ? held_by_parameter(p.numbers[1]) : 0);
  } else {
    found = find_key(p.introducer, p.final, 0);
    if (p.separators >= 1) {
      held |= held_by_parameter(p.numbers[1]);
    } else if (p.introducer == 'O' && p.digits) {
      held |= held_by_parameter(p.numbers[0]); // SS3 with the modifier alone: ESC O 5 P
    }
  }
  if (found != nullptr) {
    made.scan(scan_code(found->k, found->held | held));
  } else if (p.introducer == 'O' && p.no_parameters()) {
    // ESC O and a byte that ends no key: Alt-O, then that byte.
    alt_introducer(p, made);
    made.lookahead(p.final);
  } else {
    made.code(esc);
  }
}

// One byte, or the bytes of a character: a whole UTF-8 character is its code page 437 code;
// bytes that make no whole character (a lead byte cut short or followed by a byte it cannot
// take, stray continuation bytes) are each a code of their own.
void text_codes(const press &p, codes_made &made) {
  if (p.count == 1) {
    if (p.bytes[0] == 0) {
      made.scan(ctrl_2_scan);
    } else {
      made.code(p.bytes[0]);
      made.alone();
    }
    return;
  }
  if (p.count == utf8::length(p.bytes[0])) {
    char32_t c = utf8::lead_bits(p.bytes[0], p.count);
    for (std::size_t i = 1; i < p.count; ++i) {
      c = (c << 6) | (p.bytes[i] & 0x3F);
    }
    made.code(cp437_code(c));
    return;
  }
  for (std::size_t i = 0; i < p.count; ++i) {
    made.code(p.bytes[i]);
  }
}

} // namespace

bool is_marker(const press &p, int number) {
  return p.what == press::kind::sequence && p.introducer == '[' && p.final == '~' && !p.other &&
         p.separators == 0 && p.numbers[0] == number;
}

press_codes codes_of(const press &p) {
  codes_made made;
  if (p.lookahead) {
    made.lookahead(*p.lookahead);
  }
  switch (p.what) {
  case press::kind::text:
    text_codes(p, made);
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
      made.lookahead(p.final);
    }
    break;
  case press::kind::alt_escape:
    made.scan(alt_scan(esc));
    break;
  case press::kind::prefix:
    alt_introducer(p, made);
    break;
  case press::kind::broken:
    if (p.introducer == 'O' && p.no_parameters()) {
      alt_introducer(p, made); // Alt-O, then the byte that broke it off
    } else {
      made.code(esc);
    }
    break;
  case press::kind::cut:
    made.code(esc);
    break;
  case press::kind::linux_f:
    // The Linux console: ESC [ [ A .. ESC [ [ E are F1 to F5.
    if (p.final >= 'A' && p.final <= 'E') {
      made.scan(scan_code(static_cast<key>(f1 + (p.final - 'A')), p.alt ? alt_held : 0));
      break;
    }
    made.code(esc);
    made.lookahead(p.final);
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

} // namespace twaddle
