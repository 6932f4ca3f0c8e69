/*
 * Turns terminal bytes with arrival times into the codes a PC keyboard gives, one key press at a
 * time. A line holds the bytes and the clock; key_presses takes the first byte of a press, and
 * escape or utf8_character reads what comes in time of the rest, putting back a byte that belongs
 * to the next press. Whole escape sequences go to interpret, which finds the key in the table of
 * pc_keys and picks the code for the modifiers held.
 */
#include "reference_keys.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace reference {
namespace {

// How long the rest of a key press may take to arrive, after each of its bytes.
constexpr long long wait_ms = 50;
constexpr int esc = 27;
// The code for a character code page 437 does not have.
constexpr int unknown_character = '?';

} // namespace

// The order matters: escape takes the first five entries as F1 to F5 by index and the last as Tab.
// The table is built once and stays, so pointers to its entries remain valid.
const std::vector<pc_key> &pc_keys() {
  static const std::vector<pc_key> keys{
      //  name     plain shift ctrl  alt  sent alone                      final  number
      {"F1", 0x3B, 0x54, 0x5E, 0x68, {"\x1bOP", "\x1b[11~", "\x1b[[A"}, 'P', 11},
      {"F2", 0x3C, 0x55, 0x5F, 0x69, {"\x1bOQ", "\x1b[12~", "\x1b[[B"}, 'Q', 12},
      {"F3", 0x3D, 0x56, 0x60, 0x6A, {"\x1bOR", "\x1b[13~", "\x1b[[C"}, 'R', 13},
      {"F4", 0x3E, 0x57, 0x61, 0x6B, {"\x1bOS", "\x1b[14~", "\x1b[[D"}, 'S', 14},
      {"F5", 0x3F, 0x58, 0x62, 0x6C, {"\x1b[15~", "\x1b[[E"}, 0, 15},
      {"F6", 0x40, 0x59, 0x63, 0x6D, {"\x1b[17~"}, 0, 17},
      {"F7", 0x41, 0x5A, 0x64, 0x6E, {"\x1b[18~"}, 0, 18},
      {"F8", 0x42, 0x5B, 0x65, 0x6F, {"\x1b[19~"}, 0, 19},
      {"F9", 0x43, 0x5C, 0x66, 0x70, {"\x1b[20~"}, 0, 20},
      {"F10", 0x44, 0x5D, 0x67, 0x71, {"\x1b[21~"}, 0, 21},
      {"F11", 0x85, 0x87, 0x89, 0x8B, {"\x1b[23~"}, 0, 23},
      {"F12", 0x86, 0x88, 0x8A, 0x8C, {"\x1b[24~"}, 0, 24},
      {"Home", 0x47, 0x47, 0x77, 0x97, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}, 'H', 1},
      {"Up", 0x48, 0x48, 0x8D, 0x98, {"\x1b[A", "\x1bOA"}, 'A', 0},
      {"PageUp", 0x49, 0x49, 0x84, 0x99, {"\x1b[5~"}, 0, 5},
      {"Left", 0x4B, 0x4B, 0x73, 0x9B, {"\x1b[D", "\x1bOD"}, 'D', 0},
      {"Right", 0x4D, 0x4D, 0x74, 0x9D, {"\x1b[C", "\x1bOC"}, 'C', 0},
      {"End", 0x4F, 0x4F, 0x75, 0x9F, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}, 'F', 4},
      {"Down", 0x50, 0x50, 0x91, 0xA0, {"\x1b[B", "\x1bOB"}, 'B', 0},
      {"PageDown", 0x51, 0x51, 0x76, 0xA1, {"\x1b[6~"}, 0, 6},
      {"Insert", 0x52, 0x52, 0x92, 0xA2, {"\x1b[2~"}, 0, 2},
      {"Delete", 0x53, 0x53, 0x93, 0xA3, {"\x1b[3~"}, 0, 3},
      // Tab alone is the byte 9; back-tab, `ESC [ Z`, is Shift-Tab.
      {"Tab", 9, 0x0F, 0x94, 0xA5, {}, 'Z', 0},
  };
  return keys;
}

int alt_scan(char c) {
  static const std::map<char, int> scans{
      {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15},
      {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {'A', 0x1E}, {'S', 0x1F},
      {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25},
      {'L', 0x26}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30},
      {'N', 0x31}, {'M', 0x32}, {'1', 0x78}, {'2', 0x79}, {'3', 0x7A}, {'4', 0x7B},
      {'5', 0x7C}, {'6', 0x7D}, {'7', 0x7E}, {'8', 0x7F}, {'9', 0x80}, {'0', 0x81}};
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  const auto it = scans.find(upper);
  return it == scans.end() ? -1 : it->second;
}

int cp437_code(char32_t c) {
  // Codes 128 to 255 as the C library's converter knows code page 437; 1 to 31 and 127, which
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
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    for (int code = 128; code < 256; ++code) {
      char in = static_cast<char>(code);
      unsigned char out[4] = {};
      char *inp = &in;
      char *outp = reinterpret_cast<char *>(out);
      std::size_t in_left = 1;
      std::size_t out_left = 4;
      if (iconv(cd, &inp, &in_left, &outp, &out_left) != static_cast<std::size_t>(-1)) {
        m[static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24)] = code;
      }
    }
    iconv_close(cd);
    return m;
  }();
  // Characters below 0x80 give -1 without a lookup, so a caller has to deal with ASCII itself.
  const auto it = c >= 0x80 ? codes.find(c) : codes.end();
  return it == codes.end() ? -1 : it->second;
}

namespace {

// The bytes on a clock: each arrives at a moment of its own; a wait ends when the next byte
// has arrived or its time is up.
class line {
public:
  explicit line(const std::vector<twaddle::test::arrival> &bytes) {
    long long t = 0;
    for (const auto &a : bytes) {
      t += a.after_ms;
      bytes_.push_back({a.byte, t});
    }
  }
  std::optional<int> wait() {
    if (next_ == bytes_.size()) {
      return std::nullopt;
    }
    now_ = std::max(now_, bytes_[next_].at);
    return bytes_[next_++].byte;
  }
  std::optional<int> within_wait() {
    if (next_ == bytes_.size()) {
      return std::nullopt;
    }
    // With the clock at 0, a byte at 50 ms is still in time; one at 51 is left for a later read,
    // and the clock moves to 50, where the wait gave up.
    if (bytes_[next_].at > now_ + wait_ms) {
      now_ += wait_ms;
      return std::nullopt;
    }
    return wait();
  }
  // The byte just read begins the next key press.
  void put_back() { --next_; }
  // How many bytes have been read for good.
  std::size_t read() const { return next_; }

private:
  struct timed {
    int byte;
    long long at;
  };
  std::vector<timed> bytes_;
  std::size_t next_ = 0;
  long long now_ = 0;
};

// A modifier parameter m is 1 + Shift 1, Alt 2, Ctrl 4, Meta 8; the PC gives Alt's code
// first, then Ctrl's, then Shift's.
int scan_with(const pc_key &k, long long m, bool shift_too = false, bool ctrl_too = false) {
  // Values outside 2 to 16 count as no modifier. For 6, held is 5, Ctrl with Shift, and Ctrl's
  // code is given.
  const long long held = m >= 2 && m <= 16 ? m - 1 : 0;
  if ((held & 2) != 0 || (held & 8) != 0) {
    return k.alt;
  }
  if ((held & 4) != 0 || ctrl_too) {
    return k.ctrl;
  }
  return (held & 1) != 0 || shift_too ? k.shift : k.plain;
}

const pc_key *by_final(char final) {
  for (const pc_key &k : pc_keys()) {
    if (k.final == final) {
      return &k;
    }
  }
  return nullptr;
}

// `ESC [ n ~`, and rxvt's Shift-F3 to Shift-F10 as 25, 26, 28, 29, 31 to 34.
const pc_key *by_number(long long n, bool &shifted) {
  const std::map<long long, int> rxvt_shifted{{25, 13}, {26, 14}, {28, 15}, {29, 17},
                                              {31, 18}, {32, 19}, {33, 20}, {34, 21}};
  // 25 becomes 13, found below as F3, with shifted set; otherwise shifted stays as the caller set
  // it.
  if (const auto it = rxvt_shifted.find(n); it != rxvt_shifted.end()) {
    shifted = true;
    n = it->second;
  }
  for (const pc_key &k : pc_keys()) {
    for (const std::string &s : k.sequences) {
      // The number is read from the sequences, not from k.number, so that Home answers to both 1
      // and 7, and End to 4 and 8. The shape is checked first because std::stoll throws where no
      // digit leads, as in F1's `ESC [ [ A`.
      if (s.size() > 3 && s[1] == '[' && s.back() == '~' && std::stoll(s.substr(2)) == n) {
        return &k;
      }
    }
  }
  return nullptr;
}

void scan(std::vector<int> &codes, int code) {
  codes.push_back(0);
  codes.push_back(code);
}

// What a whole sequence `ESC <introducer> <parameters> <final>` gives.
void interpret(std::vector<int> &codes, char introducer, const std::string &p, char final) {
  if (introducer == '[') {
    const bool only_numbers = p.find_first_not_of("0123456789;") == std::string::npos;
    // Returning with no code added is what makes key_presses drop the report.
    if ((p.starts_with('<') && (final == 'M' || final == 'm')) || (final == 'M' && only_numbers) ||
        (p.empty() && (final == 'I' || final == 'O'))) {
      return; // a mouse or focus report
    }
  }
  if (p.find_first_not_of("0123456789;") != std::string::npos) {
    codes.push_back(esc);
    return;
  }
  std::vector<long long> fields{0};
  for (const char c : p) {
    if (c == ';') {
      fields.push_back(0);
    } else {
      // The cap keeps a long run of digits from overflowing; it is far above the key numbers and
      // modifiers looked for.
      fields.back() = std::min(fields.back() * 10 + (c - '0'), 1000000LL);
    }
  }
  const long long m = fields.size() >= 2 ? fields[1] : 0;
  // `ESC [ 3 ; 5 ~` is Delete with m 5, Ctrl, so 0 and 0x93. In rxvt's forms the final byte is the
  // modifier: $ for Shift, ^ for Ctrl, @ for both, where scan_with gives Ctrl's code.
  if (introducer == '[' && std::strchr("~$^@", final) != nullptr) {
    bool shifted = false;
    const pc_key *k = by_number(fields[0], shifted);
    if (k == nullptr) {
      codes.push_back(esc);
      return;
    }
    scan(codes,
         scan_with(*k, m, shifted || final == '$' || final == '@', final == '^' || final == '@'));
    return;
  }
  // rxvt: Shift with a cursor key is a lower-case letter after CSI, Ctrl one after SS3.
  const bool rxvt = final >= 'a' && final <= 'd';
  const pc_key *k = by_final(rxvt ? static_cast<char>(final - 'a' + 'A') : final);
  if (k == nullptr) {
    codes.push_back(esc);
    return;
  }
  // With two fields or more the second is the modifier. After SS3 a single one is: `ESC O 5 P` is
  // Ctrl-F1, 0x5E. A single one after CSI is ignored.
  const long long mod = fields.size() >= 2 ? m : introducer == 'O' && !p.empty() ? fields[0] : 0;
  // `ESC [ a` gives Shift-Up, 0x48, and `ESC O a` Ctrl-Up, 0x8D.
  scan(codes,
       scan_with(*k, mod, final == 'Z' || (rxvt && introducer == '['), rxvt && introducer == 'O'));
}

void escape(line &in, std::vector<int> &codes) {
  const auto second = in.within_wait();
  if (!second) {
    codes.push_back(esc);
    return;
  }
  if (*second == 'O') {
    // ESC O is Alt-O or the start of a sequence; only another byte in time tells. That byte goes
    // back for the loop below, which gets it at once, as the clock has already reached it.
    const auto third = in.within_wait();
    if (!third) {
      scan(codes, alt_scan('O'));
      return;
    }
    in.put_back();
  } else if (*second != '[') {
    // Alt sends the key's character after ESC. A byte that fits neither case is a press of its
    // own, so Escape is given and the byte put back: after ESC ESC the second starts over.
    if (*second < 128 && alt_scan(static_cast<char>(*second)) > 0) {
      scan(codes, alt_scan(static_cast<char>(*second)));
    } else if (*second == '\t') {
      scan(codes, pc_keys().back().alt);
    } else {
      codes.push_back(esc);
      in.put_back();
    }
    return;
  }
  const char introducer = static_cast<char>(*second);
  auto b = in.within_wait();
  if (!b) {
    codes.push_back(esc); // Escape, then [ typed by hand
    codes.push_back(introducer);
    return;
  }
  // The Linux console's F1 to F5. This has to precede the loop, which would take the second [ for
  // a final byte.
  if (introducer == '[' && *b == '[') {
    const auto f = in.within_wait(); // taken, whatever it is
    if (f && *f >= 'A' && *f <= 'E') {
      scan(codes, pc_keys()[static_cast<std::size_t>(*f - 'A')].plain);
    } else {
      codes.push_back(esc);
    }
    return;
  }
  // Likewise, M would end the loop with the three bytes unread, and they would come out as typed
  // keys. The wait's result is tested for presence, so a 0 byte counts too.
  if (introducer == '[' && *b == 'M') {
    for (int i = 0; i < 3 && in.within_wait(); ++i) {
    } // an X10 mouse report: button, column, row
    return;
  }
  std::string p;
  for (;;) {
    if (*b >= 0x40 && *b <= 0x7E) {
      break;
    }
    // $ is otherwise a parameter byte; right after a plain number, as in `ESC [ 3 $`, it is rxvt's
    // final byte for Shift.
    if (*b == '$' && introducer == '[' && !p.empty() &&
        p.find_first_not_of("0123456789") == std::string::npos) {
      break;
    }
    // A byte that cannot stand in a sequence breaks it off: what was read gives one Escape, and
    // this byte starts the next press.
    if (*b < 0x20 || *b > 0x3F) {
      codes.push_back(esc);
      in.put_back();
      return;
    }
    p += static_cast<char>(*b);
    b = in.within_wait();
    if (!b) {
      codes.push_back(esc);
      return;
    }
  }
  interpret(codes, introducer, p, static_cast<char>(*b));
}

void utf8_character(line &in, std::vector<int> &codes, int lead) {
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  std::vector<int> got{lead};
  while (static_cast<int>(got.size()) <= more) {
    const auto c = in.within_wait();
    if (!c) {
      break;
    }
    if ((*c & 0xC0) != 0x80) {
      in.put_back();
      break;
    }
    got.push_back(*c);
  }
  // A character cut short gives the bytes it has as they came, one code each.
  if (static_cast<int>(got.size()) != more + 1) {
    codes.insert(codes.end(), got.begin(), got.end()); // no whole character
    return;
  }
  // The mask leaves the lead byte's own bits of the character: 5, 4 or 3 of them. For C3 A9 that
  // is 3, then 3 << 6 | 0x29 = 0xE9, é, which is code 130.
  char32_t c = static_cast<char32_t>(lead & (0x7F >> (more + 1)));
  for (int i = 1; i <= more; ++i) {
    c = c << 6 | static_cast<char32_t>(got[static_cast<std::size_t>(i)] & 0x3F);
  }
  const int code = cp437_code(c);
  codes.push_back(code >= 0 ? code : unknown_character);
}

} // namespace

std::vector<key_press> key_presses(const std::vector<twaddle::test::arrival> &bytes, bool utf8) {
  line in(bytes);
  std::vector<key_press> presses;
  for (std::size_t from = 0; const auto first = in.wait(); from = in.read()) {
    key_press press;
    const int b = *first;
    if (b == esc) {
      escape(in, press.codes);
    } else if (utf8 && b >= 0xC2 && b <= 0xF4) {
      utf8_character(in, press.codes, b);
    } else {
      // In UTF-8 the bytes 80 to C1 and F5 to FF begin no character and go out as they are, like
      // ASCII.
      press.codes.push_back(b);
    }
    // Counted after a byte has been put back, so Escape followed by an unrelated byte is still a
    // press of one byte, while Alt with a letter is not.
    press.one_byte = in.read() == from + 1;
    if (!press.codes.empty()) { // a mouse or focus report is no key press
      presses.push_back(press);
    }
  }
  return presses;
}

std::vector<int> key_codes(const std::vector<twaddle::test::arrival> &bytes, bool utf8) {
  std::vector<int> codes;
  for (const key_press &p : key_presses(bytes, utf8)) {
    codes.insert(codes.end(), p.codes.begin(), p.codes.end());
  }
  return codes;
}

} // namespace reference
