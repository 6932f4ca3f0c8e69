// A plain model of the key reads on a terminal, written apart from the program: which codes
// bytes give, by what they are and when they arrive.
#pragma once

#include "timed_keys.h"

#include <vector>

namespace reference {

// Every code the key reads hand out for these bytes, until the input ends.
std::vector<int> key_codes(const std::vector<twaddle::test::arrival> &bytes);

} // namespace reference
