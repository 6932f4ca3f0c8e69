// UTF-8 as the program reads it, written once for the cut of a long word and for the key
// decoder. Only these functions: no terminal code, so the vocabulary may use them too.
#pragma once

#include <cstddef>

namespace twaddle::utf8 {

// A byte that continues a character: 80 to BF.
constexpr bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The length in bytes of the character a byte starts: 1 for ASCII, 2 for C2 to DF, 3 for E0
// to EF, 4 for F0 to F4; 0 for a byte that starts none (continuation bytes, C0, C1, F5 to FF).
constexpr std::size_t length(unsigned char b) {
  return b < 0x80                 ? 1
         : b >= 0xC2 && b <= 0xDF ? 2
         : b >= 0xE0 && b <= 0xEF ? 3
         : b >= 0xF0 && b <= 0xF4 ? 4
                                  : 0;
}

// Whether b can follow this lead byte as a character's second byte. Past E0, F0 and F4, and
// after ED, only some continuation bytes can: the others would make an over-long form, a
// surrogate (U+D800 to U+DFFF) or a code point past U+10FFFF.
constexpr bool fits_second(unsigned char lead, unsigned char b) {
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  return b >= low && b <= high;
}

// The bits of its code point that a lead byte of a character of `length` bytes holds.
constexpr char32_t lead_bits(unsigned char lead, std::size_t length) {
  return lead & (0x7FU >> length);
}

} // namespace twaddle::utf8
