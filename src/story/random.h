// The random source of the stories: a 32-bit linear congruential generator with 15-bit results.
// The names are the program's own; they live in this namespace, apart from the C library's.
#pragma once

#include <cstdint>

namespace twaddle {

// Sets the generator's state to the seed. Before any seeding the state is 1.
void srand(std::uint16_t seed);

// The next value, 0 to 32767.
int rand();

// An index from 0 to n - 1, from one value of rand: index_of(rand(), n).
int random(int n);

// (value * n) / 32768 in 32-bit arithmetic: for n = 7 the product does not fit in 16 bits.
int index_of(int value, int n);

// Seeds the generator from the low 16 bits of the clock's seconds; called once per run.
void randomize();

} // namespace twaddle
