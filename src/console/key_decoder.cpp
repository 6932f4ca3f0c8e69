#include "key_decoder.h"

#include "utf8.h"

#include <string_view>

namespace twaddle {
namespace {

constexpr unsigned char esc = 27;

// The keys that have PC scan codes of their own, and the scan code each gives with a modifier
// held. With several held the PC's priority applies: Alt, then Ctrl, then Shift.
struct pc_key {
  unsigned char plain, shift, ctrl, alt;
};

// clang-format off
enum key : unsigned char {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, page_up, left, right, end, down, page_down, insert, del, tab,
  no_key
};
// clang-format on

// clang-format off
constexpr pc_key pc_keys[] = {
  //  plain  shift  ctrl   alt
    {0x3B,  0x54,  0x5E,  0x68}, // F1
    {0x3C,  0x55,  0x5F,  0x69}, // F2
    {0x3D,  0x56,  0x60,  0x6A}, // F3
    {0x3E,  0x57,  0x61,  0x6B}, // F4
    {0x3F,  0x58,  0x62,  0x6C}, // F5
    {0x40,  0x59,  0x63,  0x6D}, // F6
    {0x41,  0x5A,  0x64,  0x6E}, // F7
    {0x42,  0x5B,  0x65,  0x6F}, // F8
    {0x43,  0x5C,  0x66,  0x70}, // F9
    {0x44,  0x5D,  0x67,  0x71}, // F10
    {0x85,  0x87,  0x89,  0x8B}, // F11
    {0x86,  0x88,  0x8A,  0x8C}, // F12
    {0x47,  0x47,  0x77,  0x97}, // Home
    {0x48,  0x48,  0x8D,  0x98}, // Up
    {0x49,  0x49,  0x84,  0x99}, // Page Up
    {0x4B,  0x4B,  0x73,  0x9B}, // Left
    {0x4D,  0x4D,  0x74,  0x9D}, // Right
    {0x4F,  0x4F,  0x75,  0x9F}, // End
    {0x50,  0x50,  0x91,  0xA0}, // Down
    {0x51,  0x51,  0x76,  0xA1}, // Page Down
    {0x52,  0x52,  0x92,  0xA2}, // Insert
    {0x53,  0x53,  0x93,  0xA3}, // Delete
    {0x09,  0x0F,  0x94,  0xA5}, // Tab (plain, it is the byte 9 itself)
};
// clang-format on

// The modifiers as terminals number them: the parameter m of `CSI 1;m X` is 1 + these.
constexpr int shift_held = 1, alt_held = 2, ctrl_held = 4, meta_held = 8;

unsigned char scan_code(key k, int held) {
  const pc_key &codes = pc_keys[k];
  if ((held & (alt_held | meta_held)) != 0) {
    return codes.alt;
  }
  if ((held & ctrl_held) != 0) {
    return codes.ctrl;
  }
  return (held & shift_held) != 0 ? codes.shift : codes.plain;
}

// The letter keys of the PC keyboard by rows, each with the scan code of its first key; Alt
// with a letter gives 0 and the letter key's scan code, and Alt with a digit 0 and 0x78 to
// 0x81 for 1 to 9 and 0.
struct key_row {
  std::string_view keys;
  unsigned char first_scan;
};
constexpr key_row letter_rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
constexpr key_row digit_row{"1234567890", 0x78};

// The scan code of Alt with this character; 0 if it has none.
unsigned char alt_scan(unsigned char c) {
  const unsigned char upper = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
  for (const key_row &row : letter_rows) {
    if (const auto at = row.keys.find(static_cast<char>(upper)); at != std::string_view::npos) {
      return static_cast<unsigned char>(row.first_scan + at);
    }
  }
  if (const auto at = digit_row.keys.find(static_cast<char>(c)); at != std::string_view::npos) {
    return static_cast<unsigned char>(digit_row.first_scan + at);
  }
  return c == '\t' ? pc_keys[tab].alt : 0;
}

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

// The modifiers of a parameter m: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8.
int held_by_parameter(int m) {
  return m >= 2 && m <= 16 ? m - 1 : 0;
}

// Code page 437: the Unicode characters of codes 1 to 31 and 127 to 255, as the PC's screen
// shows them. 1 to 31 are the PC's pictures for the control codes (a German keyboard types §
// as 21, for one).
constexpr char16_t cp437_low[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char16_t cp437_high[129] = {
    0x2302,                                                         // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // 248
};

// The code page 437 code of a character typed as UTF-8 (never plain ASCII, which comes as one
// byte: an over-long form of it is no character at all).
unsigned char cp437_code(char32_t c) {
  if (c >= 0x80) {
    for (unsigned i = 1; i < 32; ++i) {
      if (cp437_low[i] == c) {
        return static_cast<unsigned char>(i);
      }
    }
    for (unsigned i = 0; i < 129; ++i) {
      if (cp437_high[i] == c) {
        return static_cast<unsigned char>(127 + i);
      }
    }
  }
  return key_decoder::no_such_character;
}

} // namespace

read_status key_decoder::take(unsigned char &byte, int timeout_ms) {
  if (held_) {
    byte = *held_;
    held_.reset();
    return read_status::got_byte;
  }
  const read_status got = source_.read_byte(byte, timeout_ms);
  if (got == read_status::continued && timeout_ms >= 0) {
    // In the middle of a key press: the press ends here, as after a pause.
    continued_ = true;
    return read_status::timed_out;
  }
  return got;
}

key_read key_decoder::next() {
  // A mouse or focus report is read whole and gives no code: the next key press is read then.
  while (next_ == count_) {
    if (continued_) {
      continued_ = false;
      return {read_status::continued};
    }
    unsigned char first = 0;
    if (const read_status got = take(first, -1); got != read_status::got_byte) {
      return {got};
    }
    next_ = count_ = 0;
    one_byte_ = false;
    decode(first);
  }
  return {read_status::got_byte, codes_[next_++]};
}

void key_decoder::decode(unsigned char first) {
  if (first == esc) {
    decode_escape();
  } else if (utf8_ && utf8::length(first) >= 2) {
    decode_utf8(first);
  } else {
    push(first);
    one_byte_ = true;
  }
}

// Escape alone; Escape and at once a letter, a digit or Tab, which is how terminals send Alt
// with that key; or the start of a sequence.
void key_decoder::decode_escape() {
  unsigned char b = 0;
  if (take(b, follow_ms) != read_status::got_byte) {
    push(esc);
    one_byte_ = true;
    return;
  }
  if (b == '[') {
    decode_sequence('[');
    return;
  }
  if (b == 'O') {
    // Alt-O, unless a sequence's final byte follows at once.
    unsigned char c = 0;
    if (take(c, follow_ms) != read_status::got_byte) {
      push_scan(alt_scan('O'));
      return;
    }
    held_ = c;
    decode_sequence('O');
    return;
  }
  if (const unsigned char scan = alt_scan(b); scan != 0) {
    push_scan(scan);
    return;
  }
  held_ = b;
  push(esc);
  one_byte_ = true;
}

// After `ESC [` or `ESC O`: parameter bytes (digits, ';' and the like), intermediate bytes,
// then one final byte.
void key_decoder::decode_sequence(unsigned char introducer) {
  unsigned char b = 0;
  if (take(b, follow_ms) != read_status::got_byte) {
    // Escape and then '[' typed by hand: two keys.
    push(esc);
    push(introducer);
    return;
  }
  if (introducer == '[' && b == '[') {
    // Linux console: ESC [ [ A .. ESC [ [ E are F1 to F5.
    if (take(b, follow_ms) == read_status::got_byte && b >= 'A' && b <= 'E') {
      push_scan(pc_keys[f1 + (b - 'A')].plain);
    } else {
      push(esc);
    }
    return;
  }
  if (introducer == '[' && b == 'M') {
    drop_x10_mouse_report();
    return;
  }
  int numbers[2] = {0, 0};
  int parameter = 0; // which parameter the digits belong to
  bool digits = false;
  bool other = false; // any parameter byte other than digits and ';'
  const bool sgr_mouse = b == '<';
  for (;;) {
    if (b >= 0x40 && b <= 0x7E) {
      break; // the final byte
    }
    if (b == '$' && introducer == '[' && digits && parameter == 0 && !other) {
      break; // rxvt's Shift ending
    }
    if (b < 0x20 || b > 0x3F) {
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
    if (take(b, follow_ms) != read_status::got_byte) {
      push(esc);
      return;
    }
  }
  const unsigned char final = b;
  if (introducer == '[') {
    // Mouse reports (SGR `ESC [ < ... M` or `m`, urxvt `ESC [ ... M`) and focus reports
    // (`ESC [ I`, `ESC [ O`) are not key presses.
    const bool mouse = (sgr_mouse && (final == 'M' || final == 'm')) || (final == 'M' && !other);
    const bool focus = (final == 'I' || final == 'O') && !digits && !other && parameter == 0;
    if (mouse || focus) {
      return;
    }
  }
  if (other) {
    push(esc);
    return;
  }
  letter_key found{no_key, 0};
  int held = 0;
  if (introducer == '[' && is_tilde_ending(final)) {
    found = key_for_number(numbers[0]);
    held = held_by_ending(final) | (parameter >= 1 ? held_by_parameter(numbers[1]) : 0);
  } else {
    found = key_for_letter(final, introducer);
    if (parameter >= 1) {
      held = held_by_parameter(numbers[1]);
    } else if (introducer == 'O' && digits) {
      held = held_by_parameter(numbers[0]); // SS3 with the modifier alone: ESC O 5 P
    }
  }
  if (found.k == no_key) {
    push(esc);
    return;
  }
  push_scan(scan_code(found.k, found.held | held));
}

// `ESC [ M` and three bytes: the button and the column and row, each plus 32.
void key_decoder::drop_x10_mouse_report() {
  unsigned char b = 0;
  for (int i = 0; i < 3 && take(b, follow_ms) == read_status::got_byte; ++i) {
  }
}

// A UTF-8 character is one key press and gives one code. Bytes that make no whole character
// (a lead byte cut short, stray continuation bytes) are each a code of their own.
void key_decoder::decode_utf8(unsigned char lead) {
  const std::size_t length = utf8::length(lead);
  const int more = static_cast<int>(length) - 1;
  char32_t c = utf8::lead_bits(lead, length);
  unsigned char got[4] = {lead};
  int count = 1;
  for (; count <= more; ++count) {
    unsigned char b = 0;
    if (take(b, follow_ms) != read_status::got_byte) {
      break;
    }
    if (!utf8::is_continuation(b)) {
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
  one_byte_ = count == 1;
}

} // namespace twaddle
