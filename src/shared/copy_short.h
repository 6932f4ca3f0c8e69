// Copying the short texts the story is made of: a word or a few, 65 to a paragraph.
#pragma once

#include <cstddef>
#include <cstring>

namespace twaddle {

// Copies n bytes. Up to 32 of them, in two moves of a fixed size that may overlap, which the
// compiler makes plain loads and stores: a short copy then costs no call, where a C library's
// memcpy (musl's, in the static program) costs several times what it copies.
inline void copy_short(char *to, const char *from, std::size_t n) {
  if (n >= 16 && n <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n >= 2 && n < 4) {
    std::memcpy(to, from, 2);
    std::memcpy(to + n - 2, from + n - 2, 2);
  } else if (n == 1) {
    *to = *from;
  } else if (n > 32) {
    std::memcpy(to, from, n);
  }
}

} // namespace twaddle
