#include "terminal_keys.h"

#include "cp437_reference.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace reference {
namespace {

// The escape timeout a terminal's user never beats by hand, and the paste timeout.
constexpr int past_escape_timeout = 60;
constexpr int past_paste_timeout = 1001;

const std::string esc = "\x1b";

enum key_index {
  f1 = 0,
  f12 = 11,
  home = 12,
  up,
  page_up,
  left,
  right,
  end,
  down,
  page_down,
  insert,
  del,
  tab,
  keypad_5,
  key_count
};

// The numbers of `ESC [ n ~` that VT220-like terminals send for F1 to F12 (xterm and tmux send
// F1 to F4 as SS3 instead), and the ones rxvt and the Linux console send with Shift for F3 to
// F10 (F13 to F20).
constexpr int f_numbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
constexpr int shifted_f_numbers[12] = {0, 0, 25, 26, 28, 29, 31, 32, 33, 34, 0, 0};

// The final letter of a cursor key, Home, End or keypad 5 in xterm's forms; 0 for the others.
char letter_of(int k) {
  switch (k) {
  case up:
    return 'A';
  case down:
    return 'B';
  case right:
    return 'C';
  case left:
    return 'D';
  case home:
    return 'H';
  case end:
    return 'F';
  case keypad_5:
    return 'E';
  default:
    return 0;
  }
}

// The number of the editing keys in `ESC [ n ~`; Home and End as the VT220 and tmux number them.
int number_of(int k) {
  switch (k) {
  case home:
    return 1;
  case insert:
    return 2;
  case del:
    return 3;
  case end:
    return 4;
  case page_up:
    return 5;
  case page_down:
    return 6;
  default:
    return 0;
  }
}

bool is_cursor(int k) {
  return k == up || k == down || k == left || k == right;
}

std::string param(int held) {
  return std::to_string(1 + held);
}

// xterm, and tmux (which sends Home and End as VT220 keys and has no keypad 5 of its own).
std::optional<std::string> xterm_key(int k, int held, int variant, bool tmux) {
  if (tmux && (held & meta) != 0) {
    return std::nullopt;
  }
  const std::string csi = esc + "[";
  if (k <= f1 + 3) {
    const char final = static_cast<char>('P' + k);
    return held == 0 ? esc + "O" + final : csi + "1;" + param(held) + final;
  }
  if (k <= f12) {
    return csi + std::to_string(f_numbers[k]) + (held != 0 ? ";" + param(held) : "") + "~";
  }
  if (k == tab) {
    if (held == 0) {
      return "\t";
    }
    if (held == shift) {
      return csi + "Z";
    }
    if (held == alt) {
      return esc + "\t";
    }
    return std::nullopt; // Ctrl-Tab and the like are plain Tab
  }
  if (tmux && k == keypad_5) {
    return std::nullopt;
  }
  if (const char letter = letter_of(k); letter != 0) {
    if (held != 0) {
      return csi + "1;" + param(held) + letter;
    }
    if (tmux && (k == home || k == end)) {
      return csi + std::to_string(number_of(k)) + "~";
    }
    return (variant == 1 ? esc + "O" : csi) + letter;
  }
  return csi + std::to_string(number_of(k)) + (held != 0 ? ";" + param(held) : "") + "~";
}

// rxvt and urxvt: Shift, Ctrl and both in the ending of `~` keys, Shift-F3 to Shift-F10 as
// numbers of their own, Shift and Ctrl with a cursor key as lower-case letters, and Alt as an
// Escape before the whole key.
std::optional<std::string> rxvt_key_without_alt(int k, int held, int variant);

std::optional<std::string> rxvt_key(int k, int held, int variant) {
  if ((held & meta) != 0 || k == keypad_5) {
    return std::nullopt;
  }
  const auto key = rxvt_key_without_alt(k, held & ~alt, variant);
  return key && (held & alt) != 0 ? std::optional(esc + *key) : key;
}

std::optional<std::string> rxvt_key_without_alt(int k, int held, int variant) {
  const std::string csi = esc + "[";
  const char endings[] = {'~', '$', '^', '@'}; // none, Shift, Ctrl, Ctrl-Shift
  const int ending = (held & shift ? 1 : 0) + (held & ctrl ? 2 : 0);
  if (k <= f12) {
    if ((held & shift) == 0) {
      return csi + std::to_string(f_numbers[k]) + endings[ending];
    }
    if (shifted_f_numbers[k] != 0) {
      return csi + std::to_string(shifted_f_numbers[k]) + endings[ending - 1];
    }
    if (k >= f12 - 1) {
      return csi + std::to_string(f_numbers[k]) + endings[ending];
    }
    return std::nullopt; // Shift-F1 and Shift-F2 are F11 and F12
  }
  if (k == tab) {
    return held == 0       ? std::optional<std::string>("\t")
           : held == shift ? std::optional(csi + "Z")
                           : std::nullopt;
  }
  if (is_cursor(k)) {
    const char letter = letter_of(k);
    const char lower = static_cast<char>(letter - 'A' + 'a');
    switch (held) {
    case 0:
      return (variant == 1 ? esc + "O" : csi) + letter;
    case shift:
      return csi + lower;
    case ctrl:
      return esc + "O" + lower;
    default:
      return std::nullopt;
    }
  }
  const int number = k == home ? 7 : k == end ? 8 : number_of(k);
  return csi + std::to_string(number) + endings[ending];
}

// The Linux console: F1 to F5 as `ESC [ [ A` to `E`, Shift-F3 to Shift-F10 as F13 to F20,
// keypad 5 as `ESC [ G`; no other modifier reaches a program, and Alt with a function or cursor
// key switches consoles.
std::optional<std::string> linux_key(int k, int held, int variant) {
  const std::string csi = esc + "[";
  if (k <= f12 && held == shift && shifted_f_numbers[k] != 0) {
    return csi + std::to_string(shifted_f_numbers[k]) + "~";
  }
  if (k == tab && held == alt) {
    return esc + "\t";
  }
  if (held != 0) {
    return std::nullopt;
  }
  if (k <= f1 + 4) {
    return csi + "[" + static_cast<char>('A' + k);
  }
  if (k <= f12) {
    return csi + std::to_string(f_numbers[k]) + "~";
  }
  if (k == tab) {
    return "\t";
  }
  if (k == keypad_5) {
    return csi + "G";
  }
  if (is_cursor(k)) {
    return (variant == 1 ? esc + "O" : csi) + letter_of(k);
  }
  return csi + std::to_string(number_of(k)) + "~";
}

// The VT100: PF1 to PF4 (F1 to F4), the cursor keys and Tab, without modifiers.
std::optional<std::string> vt100_key(int k, int held, int variant) {
  if (held != 0) {
    return std::nullopt;
  }
  if (k <= f1 + 3) {
    return esc + "O" + static_cast<char>('P' + k);
  }
  if (k == tab) {
    return "\t";
  }
  if (is_cursor(k)) {
    return (variant == 1 ? esc + "O" : esc + "[") + letter_of(k);
  }
  return std::nullopt;
}

void put_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_scalar_value(char32_t c) {
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// The letter after `ESC O` of the keypad key that shows c in application mode; 0 if none.
char keypad_letter(char32_t c, terminal t) {
  if (c >= '0' && c <= '9') {
    return static_cast<char>('p' + (c - '0'));
  }
  switch (c) {
  case '\r':
    return 'M';
  case '*':
    return 'j';
  case '+':
    return 'k';
  case ',':
    return 'l';
  case '-':
    return 'm';
  case '.':
    return 'n';
  case '/':
    return 'o';
  case '=':
    return t == terminal::xterm ? 'X' : 0;
  default:
    return 0;
  }
}

std::optional<std::string> mouse_report(terminal t, const key_event &e, bool utf8) {
  const int values[3] = {e.index, e.column, e.row};
  switch (e.form) {
  case mouse_form::x10: {
    std::string s = esc + "[M";
    for (const int v : values) {
      // On a UTF-8 terminal a byte past 127 would be read as UTF-8: that is what mode 1005 is
      // for, so such a click is sent in that form instead.
      if (32 + v > (utf8 ? 127 : 255)) {
        return std::nullopt;
      }
      s += static_cast<char>(32 + v);
    }
    return s;
  }
  case mouse_form::utf8: {
    if (t != terminal::xterm || !utf8) {
      return std::nullopt;
    }
    std::string s = esc + "[M";
    for (const int v : values) {
      if (32 + v > 2047) {
        return std::nullopt;
      }
      put_utf8(s, static_cast<char32_t>(32 + v));
    }
    return s;
  }
  case mouse_form::sgr:
    return esc + "[<" + std::to_string(e.index) + ";" + std::to_string(e.column) + ";" +
           std::to_string(e.row) + (e.variant == 1 ? "m" : "M");
  case mouse_form::urxvt:
    if (t != terminal::rxvt) {
      return std::nullopt;
    }
    return esc + "[" + std::to_string(32 + e.index) + ";" + std::to_string(e.column) + ";" +
           std::to_string(e.row) + "M";
  }
  return std::nullopt;
}

// The second byte that a UTF-8 lead byte allows, as the standard's table of well-formed
// sequences gives it; {0, -1} for a byte that starts no character.
struct second_range {
  int low, high, length;
};
second_range second_after(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return {0x80, 0xBF, 2};
  }
  if (lead == 0xE0) {
    return {0xA0, 0xBF, 3};
  }
  if (lead == 0xED) {
    return {0x80, 0x9F, 3};
  }
  if (lead >= 0xE1 && lead <= 0xEF) {
    return {0x80, 0xBF, 3};
  }
  if (lead == 0xF0) {
    return {0x90, 0xBF, 4};
  }
  if (lead == 0xF4) {
    return {0x80, 0x8F, 4};
  }
  if (lead >= 0xF1 && lead <= 0xF3) {
    return {0x80, 0xBF, 4};
  }
  return {0, -1, 1};
}

// Bytes that are no well-formed UTF-8 as a terminal's keys: one code for each byte, the byte
// itself. From a UTF-8 terminal a lead byte and the bytes that continue it as far as they go
// are one key press; every other byte is a press of its own, as every byte is from an 8-bit
// terminal.
std::vector<sent_key> presses_of_bytes(const std::string &bytes, bool utf8) {
  std::vector<sent_key> out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = 1;
    if (utf8) {
      const second_range r = second_after(static_cast<unsigned char>(bytes[i]));
      for (int k = 1; k < r.length && i + n < bytes.size(); ++k, ++n) {
        const int b = static_cast<unsigned char>(bytes[i + n]);
        const bool fits = k == 1 ? b >= r.low && b <= r.high : b >= 0x80 && b <= 0xBF;
        if (!fits) {
          break;
        }
      }
    }
    sent_key k;
    k.bytes = bytes.substr(i, n);
    for (const char c : k.bytes) {
      k.codes.push_back(static_cast<unsigned char>(c));
    }
    k.alone = n == 1;
    out.push_back(k);
    i += n;
  }
  return out;
}

// What no key event makes, from three bytes of the fuzzer's input:
//   0  ill-formed UTF-8: an over-long form, a surrogate, a code point past U+10FFFF, a byte
//      of F5 to FF, a stray continuation byte, or a lead byte cut short by a letter;
//   1  ESC O or ESC [ [ followed at once by a byte that ends no key: Alt-O and that byte, or
//      Escape and that byte;
//   2  a paste that pauses for less than the paste timeout in its middle: no code;
//   3  a paste's end marker with no paste before it: no code.
std::vector<sent_key> odd_input(int what, int a, int b, int c, bool utf8) {
  const auto continuation = [](int x) { return static_cast<char>(0x80 | (x & 0x3F)); };
  switch (what) {
  case 0: {
    std::string bytes;
    switch (a % 6) {
    case 0: // over-long: C0 or C1 and one byte, E0 with 80 to 9F, F0 with 80 to 8F
      if (b % 3 == 0) {
        bytes = {static_cast<char>(0xC0 | (c & 1)), continuation(b)};
      } else if (b % 3 == 1) {
        bytes = {'\xE0', static_cast<char>(0x80 | (c & 0x1F)), continuation(b)};
      } else {
        bytes = {'\xF0', static_cast<char>(0x80 | (c & 0x0F)), continuation(b), continuation(c)};
      }
      break;
    case 1: // a surrogate, ED A0 to BF
      bytes = {'\xED', static_cast<char>(0xA0 | (b & 0x1F)), continuation(c)};
      break;
    case 2: // past U+10FFFF: F4 90 and up
      bytes = {'\xF4', static_cast<char>(0x90 | (b & 0x2F)), continuation(c), continuation(b)};
      break;
    case 3: // F5 to FF start nothing
      bytes = {static_cast<char>(0xF5 + b % 11)};
      break;
    case 4: // a continuation byte with no lead
      bytes = {continuation(b)};
      break;
    default: { // a lead byte, then fewer continuation bytes than it needs, then a letter
      const int lead = b % 3 == 0 ? 0xC2 + c % 30 : b % 3 == 1 ? 0xE1 + c % 12 : 0xF1 + c % 3;
      bytes = {static_cast<char>(lead)};
      const int given = (b / 3) % (b % 3 + 1); // 0 for a lead of two bytes, up to 2 for four
      for (int i = 0; i < given; ++i) {
        bytes += continuation(c + i);
      }
      bytes += static_cast<char>('a' + c % 26);
      break;
    }
    }
    return presses_of_bytes(bytes, utf8);
  }
  case 1: {
    if ((c & 3) == 3) {
      // Escape and at once a byte that starts no sequence and is no key with an Alt code, as
      // many terminals send Alt-Shift-1: Escape, as a press of its own, then that byte.
      static const std::string without_alt = "!@#$%^&*()_+{}|:\"<>?~\x01\x02\x04\x06\x1c\x1f";
      sent_key escape;
      escape.bytes = esc;
      escape.codes = {27};
      escape.alone = true;
      sent_key after;
      after.bytes = std::string(1, without_alt[static_cast<std::size_t>(b) % without_alt.size()]);
      after.codes = {static_cast<unsigned char>(after.bytes[0])};
      after.alone = true;
      return {escape, after};
    }
    // Bytes that end no key after the prefix; x would be keypad 8 after ESC O (ESC O x).
    static const std::string followers = "z~\r\t\x01x";
    const bool ss3 = (a & 1) == 0;
    const char follower =
        followers[static_cast<std::size_t>(b) % (followers.size() - (ss3 ? 1 : 0))];
    sent_key prefix;
    if (ss3) {
      prefix.bytes = esc + "O";
      prefix.codes = {0, alt_scan('O')};
    } else {
      prefix.bytes = esc + "[[";
      prefix.codes = {27};
    }
    sent_key after;
    after.bytes = std::string(1, follower);
    after.codes = {static_cast<unsigned char>(follower)};
    after.alone = true;
    return {prefix, after};
  }
  case 2: {
    // Up to 12 letters before the pause and as many after, a pause of 100 to 879 ms.
    sent_key first, rest;
    first.bytes = esc + "[200~" + std::string(static_cast<std::size_t>(a % 13), 'n');
    first.quiet_ms = 100 + (b * 256 + c) % 780;
    rest.bytes = std::string(static_cast<std::size_t>(b % 13), 'y') + esc + "[201~";
    return {first, rest};
  }
  default: {
    sent_key stray;
    stray.bytes = esc + "[201~";
    return {stray};
  }
  }
}

} // namespace

const std::vector<pc_key> &pc_keys() {
  static const std::vector<pc_key> keys{
      //  name     plain shift ctrl  alt
      {"F1", 0x3B, 0x54, 0x5E, 0x68},     {"F2", 0x3C, 0x55, 0x5F, 0x69},
      {"F3", 0x3D, 0x56, 0x60, 0x6A},     {"F4", 0x3E, 0x57, 0x61, 0x6B},
      {"F5", 0x3F, 0x58, 0x62, 0x6C},     {"F6", 0x40, 0x59, 0x63, 0x6D},
      {"F7", 0x41, 0x5A, 0x64, 0x6E},     {"F8", 0x42, 0x5B, 0x65, 0x6F},
      {"F9", 0x43, 0x5C, 0x66, 0x70},     {"F10", 0x44, 0x5D, 0x67, 0x71},
      {"F11", 0x85, 0x87, 0x89, 0x8B},    {"F12", 0x86, 0x88, 0x8A, 0x8C},
      {"Home", 0x47, 0x47, 0x77, 0x97},   {"Up", 0x48, 0x48, 0x8D, 0x98},
      {"PageUp", 0x49, 0x49, 0x84, 0x99}, {"Left", 0x4B, 0x4B, 0x73, 0x9B},
      {"Right", 0x4D, 0x4D, 0x74, 0x9D},  {"End", 0x4F, 0x4F, 0x75, 0x9F},
      {"Down", 0x50, 0x50, 0x91, 0xA0},   {"PageDown", 0x51, 0x51, 0x76, 0xA1},
      {"Insert", 0x52, 0x52, 0x92, 0xA2}, {"Delete", 0x53, 0x53, 0x93, 0xA3},
      {"Tab", 0x09, 0x0F, 0x94, 0xA5},    {"Keypad5", 0x4C, 0x4C, 0x8F, 0x4C},
  };
  return keys;
}

int alt_scan(char c) {
  static const std::map<char, int> scans{
      {'Q', 0x10},    {'W', 0x11},  {'E', 0x12}, {'R', 0x13}, {'T', 0x14},  {'Y', 0x15},
      {'U', 0x16},    {'I', 0x17},  {'O', 0x18}, {'P', 0x19}, {'[', 0x1A},  {']', 0x1B},
      {'A', 0x1E},    {'S', 0x1F},  {'D', 0x20}, {'F', 0x21}, {'G', 0x22},  {'H', 0x23},
      {'J', 0x24},    {'K', 0x25},  {'L', 0x26}, {';', 0x27}, {'\'', 0x28}, {'`', 0x29},
      {'\\', 0x2B},   {'Z', 0x2C},  {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F},  {'B', 0x30},
      {'N', 0x31},    {'M', 0x32},  {',', 0x33}, {'.', 0x34}, {'/', 0x35},  {'1', 0x78},
      {'2', 0x79},    {'3', 0x7A},  {'4', 0x7B}, {'5', 0x7C}, {'6', 0x7D},  {'7', 0x7E},
      {'8', 0x7F},    {'9', 0x80},  {'0', 0x81}, {'-', 0x82}, {'=', 0x83},  {'\x1b', 0x01},
      {'\x7f', 0x0E}, {'\b', 0x0E}, {'\r', 0x1C}};
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  const auto it = scans.find(upper);
  return it == scans.end() ? -1 : it->second;
}

int cp437_code(char32_t c) {
  // Codes 128 to 255 as the platform's converter knows code page 437; 1 to 31 and 127, which
  // it takes as control codes, are the PC's pictures for them.
  static const std::map<char32_t, int> codes = [] {
    std::map<char32_t, int> m;
    const char32_t pictures[] = {0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
                                 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
                                 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
                                 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    for (int i = 0; i < 31; ++i) {
      m[pictures[i]] = i + 1;
    }
    m[0x2302] = 127;
    for (int code = 128; code < 256; ++code) {
      if (const char32_t c = cp437_from_converter(code); c != 0) {
        m[c] = code;
      }
    }
    return m;
  }();
  const auto it = c >= 0x80 ? codes.find(c) : codes.end();
  return it == codes.end() ? -1 : it->second;
}

std::string utf8_of(char32_t c) {
  std::string s;
  put_utf8(s, c);
  return s;
}

const char *name_of(terminal t) {
  switch (t) {
  case terminal::xterm:
    return "xterm";
  case terminal::rxvt:
    return "rxvt";
  case terminal::linux_console:
    return "linux";
  case terminal::tmux:
    return "tmux";
  case terminal::vt100:
    return "vt100";
  }
  return "?";
}

std::optional<std::string> sent_by(terminal t, const key_event &e, bool utf8) {
  switch (e.kind) {
  case key_event::key:
    switch (t) {
    case terminal::xterm:
      return xterm_key(e.index, e.held, e.variant, false);
    case terminal::tmux:
      return xterm_key(e.index, e.held, e.variant, true);
    case terminal::rxvt:
      return rxvt_key(e.index, e.held, e.variant);
    case terminal::linux_console:
      return linux_key(e.index, e.held, e.variant);
    case terminal::vt100:
      return vt100_key(e.index, e.held, e.variant);
    }
    return std::nullopt;
  case key_event::character: {
    if (e.c < 0x80) {
      return std::string(1, static_cast<char>(e.c));
    }
    if (t == terminal::vt100 || !is_scalar_value(e.c)) {
      return std::nullopt;
    }
    if (!utf8) {
      return e.c <= 0xFF ? std::optional(std::string(1, static_cast<char>(e.c))) : std::nullopt;
    }
    std::string s;
    put_utf8(s, e.c);
    return s;
  }
  case key_event::alt_character:
    // With xterm's defaults Alt sets the eighth bit instead; this is xterm with metaSendsEscape.
    if (t == terminal::vt100 || e.c >= 0x80) {
      return std::nullopt;
    }
    return esc + static_cast<char>(e.c);
  case key_event::keypad:
    if (const char letter = keypad_letter(e.c, t); letter != 0) {
      return esc + "O" + letter;
    }
    return std::nullopt;
  case key_event::paste:
    if (t == terminal::linux_console || t == terminal::vt100 ||
        e.text.find(esc + "[201~") != std::string::npos) {
      return std::nullopt;
    }
    return esc + "[200~" + e.text + (e.cut ? "" : esc + "[201~");
  case key_event::mouse:
    if (t == terminal::linux_console || t == terminal::vt100) {
      return std::nullopt;
    }
    return mouse_report(t, e, utf8);
  case key_event::focus:
    if (t != terminal::xterm && t != terminal::tmux) {
      return std::nullopt;
    }
    return esc + (e.index == 1 ? "[I" : "[O");
  }
  return std::nullopt;
}

std::vector<int> pc_codes(const key_event &e, bool utf8) {
  switch (e.kind) {
  case key_event::key: {
    const pc_key &k = pc_keys()[static_cast<std::size_t>(e.index)];
    const int code = (e.held & (alt | meta)) != 0 ? k.alt
                     : (e.held & ctrl) != 0       ? k.ctrl
                     : (e.held & shift) != 0      ? k.shift
                                                  : k.plain;
    if (e.index == tab && e.held == 0) {
      return {9}; // Tab is a character key
    }
    return {0, code};
  }
  case key_event::character:
    if (e.c == 0) {
      return {0, 3}; // the PC's Ctrl-2
    }
    if (e.c < 0x80 || !utf8) {
      return {static_cast<int>(e.c)};
    }
    return {cp437_code(e.c) >= 0 ? cp437_code(e.c) : '?'};
  case key_event::alt_character:
    if (e.c == ' ') {
      return {' '};
    }
    return {0, alt_scan(static_cast<char>(e.c))};
  case key_event::keypad:
    return {static_cast<int>(e.c)};
  case key_event::paste:
  case key_event::mouse:
  case key_event::focus:
    return {};
  }
  return {};
}

int quiet_after(const key_event &e, const std::string &sent) {
  if (e.kind == key_event::paste && e.cut) {
    return past_paste_timeout;
  }
  // Escape, Alt-[, Alt-O and Alt-Esc are each the start of longer key presses too.
  if (sent == esc || sent == esc + "[" || sent == esc + "O" || sent == esc + esc) {
    return past_escape_timeout;
  }
  return 0;
}

std::vector<sent_key> events_from(std::string_view in, bool utf8) {
  auto byte = [&]() -> int {
    if (in.empty()) {
      return 0;
    }
    const auto b = static_cast<std::uint8_t>(in.front());
    in.remove_prefix(1);
    return b;
  };
  static const std::string alt_keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789[];'`\\,./-= \x1b\x7f\b\r";
  static const std::string keypad_keys = "0123456789\r*+,-./=";
  std::vector<sent_key> out;
  while (!in.empty()) {
    const int b0 = byte();
    key_event e;
    e.variant = (b0 >> 6) & 1;
    const int extra_quiet = (b0 & 0x80) != 0 ? past_escape_timeout : 0;
    switch (b0 & 7) {
    case 0:
      e.kind = key_event::key;
      e.index = byte() % key_count;
      e.held = byte() & 15;
      break;
    case 1:
      e.kind = key_event::character;
      e.c = static_cast<char32_t>(byte() & 0x7F);
      break;
    case 2: {
      e.kind = key_event::character;
      const int high = byte();
      e.c = static_cast<char32_t>(high << 8 | byte());
      if (high >= 0xD8 && high <= 0xDF) {
        e.c += 0x10000; // past the surrogates: characters of four bytes
      }
      break;
    }
    case 3:
      e.kind = key_event::alt_character;
      e.c =
          static_cast<unsigned char>(alt_keys[static_cast<std::size_t>(byte()) % alt_keys.size()]);
      break;
    case 4:
      e.kind = key_event::keypad;
      e.c = static_cast<unsigned char>(
          keypad_keys[static_cast<std::size_t>(byte()) % keypad_keys.size()]);
      break;
    case 5: {
      e.kind = key_event::paste;
      const int head = byte();
      e.cut = (head & 0x80) != 0;
      const std::size_t length =
          std::min<std::size_t>(static_cast<std::size_t>(head & 0x3F), in.size());
      e.text = std::string(in.substr(0, length));
      in.remove_prefix(length);
      break;
    }
    case 6: {
      e.kind = key_event::mouse;
      const int head = byte();
      e.form = static_cast<mouse_form>(head & 3);
      e.index = (head >> 2) & 3;
      e.column = 1 + byte() * ((head & 0x40) != 0 ? 8 : 1);
      e.row = 1 + byte();
      break;
    }
    default: {
      // Focus changes, and input that no key event makes but terminals and users send.
      const int sub = byte();
      if (sub % 8 < 4) {
        e.kind = key_event::focus;
        e.index = sub & 1;
        break;
      }
      for (const sent_key &k : odd_input(sub % 8 - 4, byte(), byte(), byte(), utf8)) {
        out.push_back(k);
      }
      out.back().quiet_ms = std::max(out.back().quiet_ms, extra_quiet);
      continue;
    }
    }
    // The terminal the event names, or the first after it that can send it.
    const int first = (b0 >> 3) & 7;
    for (int i = 0; i < 5; ++i) {
      const terminal t = terminals[(first + i) % 5];
      if (const auto sent = sent_by(t, e, utf8)) {
        sent_key k;
        k.bytes = *sent;
        k.codes = pc_codes(e, utf8);
        k.quiet_ms = std::max(quiet_after(e, *sent), extra_quiet);
        k.alone = sent->size() == 1 && k.codes.size() == 1 &&
                  k.codes[0] == static_cast<unsigned char>((*sent)[0]);
        out.push_back(k);
        break;
      }
    }
  }
  return out;
}

} // namespace reference
