/*
 * Converts text between UTF-8 and UTF-16, and Windows-1252 bytes to UTF-8. The two converter
 * classes take a stream in pieces: each keeps an unfinished character in its own members and joins
 * it to the next call's input, so one object must serve one stream, in order. Malformed input
 * becomes U+FFFD and conversion goes on.
 */
#include "text_conversion.h"

#include "shared/utf8.h"

namespace twaddle {
namespace {

constexpr char16_t replacement = 0xFFFD;

// Above U+FFFF the 20 bits left after subtracting 0x10000 are split into two halves: U+1F600
// leaves 0xF600, giving D83D and DE00.
std::size_t put_utf16(char32_t c, char16_t *out) {
  if (c < 0x10000) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  c -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

// Windows-1252's 80 to 9F; A0 to FF are Latin-1's, U+00A0 to U+00FF.
constexpr char16_t windows_1252_high[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

} // namespace

// Does not check its argument: surrogates must be replaced beforehand, as utf16_to_utf8 does.
// U+20AC takes the three-byte branch and gives E2 82 AC.
std::size_t encode_utf8(char32_t c, char *out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

std::size_t utf8_to_utf16::convert(const char *bytes, std::size_t size, char16_t *out) {
  std::size_t written = 0;
  std::size_t i = 0;
  // Held bytes and new ones read as one sequence, so a character cut between calls needs no
  // separate path.
  auto byte_at = [&](std::size_t k) -> unsigned char {
    return k < held_count_ ? held_[k] : static_cast<unsigned char>(bytes[k - held_count_]);
  };
  const std::size_t total = held_count_ + size;
  while (i < total) {
    const unsigned char lead = byte_at(i);
    const std::size_t length = utf8::length(lead);
    if (length == 1) {
      out[written++] = lead;
      ++i;
      continue;
    }
    if (length == 0) {
      out[written++] = replacement;
      ++i;
      continue;
    }
    char32_t c = utf8::lead_bits(lead, length);
    std::size_t got = 1;
    bool broken = false;
    for (; got < length && i + got < total; ++got) {
      const unsigned char b = byte_at(i + got);
      // The second byte is tested against the lead; later ones need only be continuation bytes.
      if (!(got == 1 ? utf8::fits_second(lead, b) : utf8::is_continuation(b))) {
        broken = true;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    if (broken) {
      out[written++] = replacement; // the lead byte alone; the next byte starts afresh
      ++i;
      continue;
    }
    if (got < length) {
      // Cut short at the end: held back for the next call.
      unsigned char keep[3] = {};
      for (std::size_t k = 0; k < got; ++k) {
        keep[k] = byte_at(i + k);
      }
      for (std::size_t k = 0; k < got; ++k) {
        held_[k] = keep[k];
      }
      // Changed only after the copying, because byte_at uses the old count to tell held bytes from
      // new ones.
      held_count_ = got;
      return written;
    }
    written += put_utf16(c, out + written);
    i += length;
  }
  held_count_ = 0;
  return written;
}

std::size_t utf16_to_utf8::convert(const char16_t *units, std::size_t size, char *out) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t u = units[i];
    const bool high = u >= 0xD800 && u < 0xDC00;
    const bool low = u >= 0xDC00 && u < 0xE000;
    // A waiting high surrogate is settled first. If no low one follows, it becomes U+FFFD and the
    // current unit is still handled below.
    if (high_ != 0) {
      const char16_t first = high_;
      high_ = 0;
      if (low) {
        // D83D then DE00: 0x10000 + 0xF400 + 0x200 = U+1F600.
        written +=
            encode_utf8(0x10000 + ((char32_t{first} - 0xD800) << 10) + (u - 0xDC00), out + written);
        continue;
      }
      written += encode_utf8(replacement, out + written);
    }
    if (high) {
      high_ = u;
    } else if (low) {
      written += encode_utf8(replacement, out + written);
    } else {
      written += encode_utf8(u, out + written);
    }
  }
  return written;
}

std::size_t windows_1252_to_utf8(unsigned char b, char *out) {
  // 0x80 goes through the table to U+20AC; 0xE9 is already its own code point.
  return encode_utf8(b >= 0x80 && b < 0xA0 ? windows_1252_high[b - 0x80] : char32_t{b}, out);
}

} // namespace twaddle
