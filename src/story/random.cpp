/*
 * One shared state, advanced once per draw, lets a seed fix the sequence that follows.
 */
#include "random.h"

#include <ctime>

namespace twaddle {
namespace {
std::uint32_t state = 1;
}

void srand(std::uint16_t seed) {
  state = seed;
}

int rand() {
  state = state * 22695477U + 1U; // unsigned, so it wraps modulo 2^32
  return static_cast<int>((state >> 16) & 0x7FFFU);
}

int index_of(int value, int n) {
  const std::int32_t product = static_cast<std::int32_t>(value) * n;
  // The largest value, 32767, with n = 7 gives 229369 / 32768 = 6.
  return product / 32768;
}

int random(int n) {
  return index_of(rand(), n);
}

void randomize() {
  srand(static_cast<std::uint16_t>(std::time(nullptr) & 0xFFFF));
}

} // namespace twaddle
