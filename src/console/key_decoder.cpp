#include "key_decoder.h"

namespace twaddle {
namespace {

constexpr unsigned char esc = 27;

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The scan code for the final byte of `ESC [ ... final` or `ESC O ... final`; 0 if none.
unsigned char scan_for_final(unsigned char final) {
  switch (final) {
  case 'A':
    return scan::up;
  case 'B':
    return scan::down;
  case 'C':
    return scan::right;
  case 'D':
    return scan::left;
  case 'H':
    return scan::home;
  case 'F':
    return scan::end;
  case 'P':
  case 'Q':
  case 'R':
  case 'S':
    return static_cast<unsigned char>(scan::f1 + (final - 'P'));
  default:
    return 0;
  }
}

// The scan code for `ESC [ number ~`; 0 if none.
unsigned char scan_for_tilde(int number) {
  switch (number) {
  case 1:
  case 7:
    return scan::home;
  case 2:
    return scan::insert;
  case 3:
    return scan::del;
  case 4:
  case 8:
    return scan::end;
  case 5:
    return scan::page_up;
  case 6:
    return scan::page_down;
  case 11:
  case 12:
  case 13:
  case 14:
  case 15:
    return static_cast<unsigned char>(scan::f1 + (number - 11));
  case 17:
  case 18:
  case 19:
  case 20:
  case 21:
    return static_cast<unsigned char>(scan::f1 + 5 + (number - 17));
  case 23:
    return scan::f11;
  case 24:
    return scan::f12;
  default:
    return 0;
  }
}

} // namespace

read_status key_decoder::take(unsigned char &byte, int timeout_ms) {
  if (held_) {
    byte = *held_;
    held_.reset();
    return read_status::got_byte;
  }
  return source_.read_byte(byte, timeout_ms);
}

std::optional<unsigned char> key_decoder::next() {
  if (next_ == count_) {
    unsigned char first = 0;
    if (take(first, -1) != read_status::got_byte) {
      return std::nullopt;
    }
    next_ = count_ = 0;
    decode(first);
  }
  return codes_[next_++];
}

void key_decoder::decode(unsigned char first) {
  if (first == esc) {
    unsigned char b = 0;
    if (take(b, follow_ms) != read_status::got_byte) {
      push(esc);
    } else if (b == '[' || b == 'O') {
      decode_sequence(b);
    } else {
      held_ = b;
      push(esc);
    }
  } else if (first >= 0xC2 && first <= 0xF4) {
    decode_utf8(first);
  } else {
    push(first);
  }
}

// After `ESC [` or `ESC O`: parameter bytes (digits, ';' and the like), intermediate bytes,
// then one final byte. Only the first number counts; modifiers such as `;5` are ignored.
void key_decoder::decode_sequence(unsigned char introducer) {
  unsigned char b = 0;
  if (take(b, follow_ms) != read_status::got_byte) {
    // Escape and then '[' or 'O' typed by hand: two keys.
    push(esc);
    push(introducer);
    return;
  }
  if (introducer == '[' && b == '[') {
    // Linux console: ESC [ [ A .. ESC [ [ E are F1 to F5.
    if (take(b, follow_ms) == read_status::got_byte && b >= 'A' && b <= 'E') {
      push(0);
      push(static_cast<unsigned char>(scan::f1 + (b - 'A')));
    } else {
      push(esc);
    }
    return;
  }
  int number = 0;
  bool first_parameter = true;
  for (;;) {
    if (b >= 0x40 && b <= 0x7E) {
      break; // the final byte
    }
    if (b < 0x20 || b > 0x3F) {
      // Not part of a sequence: the sequence is broken off and this byte is a key of its own.
      held_ = b;
      push(esc);
      return;
    }
    if (b >= '0' && b <= '9' && first_parameter) {
      number = number < 1000 ? number * 10 + (b - '0') : number;
    } else {
      first_parameter = false;
    }
    if (take(b, follow_ms) != read_status::got_byte) {
      push(esc);
      return;
    }
  }
  const unsigned char code =
      b == '~' && introducer == '[' ? scan_for_tilde(number) : scan_for_final(b);
  if (code == 0) {
    push(esc);
  } else {
    push(0);
    push(code);
  }
}

void key_decoder::decode_utf8(unsigned char lead) {
  push(lead);
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  for (int i = 0; i < more; ++i) {
    unsigned char b = 0;
    if (take(b, follow_ms) != read_status::got_byte) {
      return;
    }
    if (!is_continuation(b)) {
      held_ = b;
      return;
    }
    push(b);
  }
}

} // namespace twaddle
