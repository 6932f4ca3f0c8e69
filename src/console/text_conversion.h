// UTF-8 and UTF-16: what the program writes is UTF-8, which the Windows console is given as
// UTF-16; what that console reads, and a file of words saved as UTF-16, the program takes as
// UTF-8. Either side may cut a character between two calls.
#pragma once

#include <cstddef>

namespace twaddle {

class utf8_to_utf16 {
public:
  // Converts bytes, holding back a character cut short at their end for the next call; returns
  // how many code units it wrote to `out`, which has room for at least `size` + 1 of them.
  // Bytes that are not UTF-8 each become U+FFFD.
  std::size_t convert(const char *bytes, std::size_t size, char16_t *out);

private:
  unsigned char held_[3] = {};
  std::size_t held_count_ = 0;
};

// A code point as UTF-8, into `out`, which has room for 4; returns how many bytes it wrote.
std::size_t encode_utf8(char32_t c, char *out);

// One byte of a text in Windows-1252 (Notepad's "ANSI" in the West, a superset of Latin-1's
// printable characters) written as UTF-8 to `out`, which has room for 3; returns how many
// bytes it wrote. The five bytes that code page leaves undefined become U+FFFD.
std::size_t windows_1252_to_utf8(unsigned char b, char *out);

class utf16_to_utf8 {
public:
  // Converts code units, holding back a high surrogate at their end for the next call;
  // returns how many bytes it wrote to `out`, which has room for at least 3 per code unit and
  // 4 more. A surrogate without its other half becomes U+FFFD.
  std::size_t convert(const char16_t *units, std::size_t size, char *out);

private:
  char16_t high_ = 0;
};

} // namespace twaddle
