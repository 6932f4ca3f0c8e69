#include "key_decoder.h"

#include "escapes.h"
#include "shared/utf8.h"

#include <string_view>
#include <utility>

namespace twaddle {
namespace {

constexpr unsigned char esc = 27;

bool is_final_byte(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}

bool is_parameter_byte(unsigned char b) {
  return b >= 0x20 && b <= 0x3F;
}

} // namespace

byte_read key_decoder::take_raw(unsigned char &byte, int timeout_ms) {
  if (lookahead_) {
    byte = *lookahead_;
    lookahead_.reset();
    return byte_read::byte;
  }
  return source_.read_byte(byte, timeout_ms);
}

byte_read key_decoder::take(unsigned char &byte, int timeout_ms) {
  const byte_read got = take_raw(byte, timeout_ms);
  if (got == byte_read::continued && timeout_ms >= 0) {
    // In the middle of a key press: the press ends here, as after a pause.
    continued_ = true;
    return byte_read::timed_out;
  }
  return got;
}

key_read key_decoder::next_key() {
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
    lookahead_ = codes_.lookahead;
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
    p.what = press::kind::text;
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
      p.lookahead = c;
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
    p.what = take(p.final, follow_ms) == byte_read::byte ? press::kind::linux_f : press::kind::cut;
    return;
  }
  if (introducer == '[' && b == 'M') {
    drop_mouse_report(p);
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
      p.lookahead = b;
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
    if (take(b, follow_ms) != byte_read::byte) {
      p.what = press::kind::cut;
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
// A byte read as a value's second that turns out to be the next value is that value; after
// the third, it starts the next press.
void key_decoder::drop_mouse_report(press &p) {
  for (int i = 0; i < 3; ++i) {
    unsigned char b = 0;
    if (p.lookahead) {
      b = *std::exchange(p.lookahead, std::nullopt);
    } else if (take(b, follow_ms) != byte_read::byte) {
      return;
    }
    if (utf8_ && utf8::length(b) == 2) {
      unsigned char c = 0;
      if (take(c, follow_ms) != byte_read::byte) {
        return;
      }
      if (!utf8::is_continuation(c)) {
        p.lookahead = c; // one byte after all: c is the next value
      }
    }
  }
}

// A paste, from its start marker to its end marker, or to a second without a byte: read and
// thrown away as it comes.
void key_decoder::drop_paste(std::size_t matched) {
  while (matched < escapes::paste_end.size()) {
    unsigned char b = 0;
    const byte_read got = take_raw(b, paste_wait_ms);
    if (got == byte_read::continued) {
      // The continue is told at once, so that the screen shows again; the paste goes on after
      // it.
      continued_ = true;
      paste_matched_ = matched;
      return;
    }
    if (got != byte_read::byte) {
      return;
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
  p.what = press::kind::text;
  p.bytes[0] = lead;
  p.count = 1;
  for (; p.count < length; ++p.count) {
    unsigned char b = 0;
    if (take(b, follow_ms) != byte_read::byte) {
      break;
    }
    if (!(p.count == 1 ? utf8::fits_second(lead, b) : utf8::is_continuation(b))) {
      p.lookahead = b;
      break;
    }
    p.bytes[p.count] = b;
  }
}

} // namespace twaddle
