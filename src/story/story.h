// The story: eight fixed sentences whose gaps are filled with words drawn from the table.
#pragma once

#include "shared/output.h"
#include "vocabulary/word_table.h"

#include <cstddef>

namespace twaddle {

// Writes one paragraph, one write per piece, taking 29 values from the generator. It writes no
// line break, nothing before the first word and nothing after the final "ly!".
void tell_story(const word_table &word, output &out);

// The most bytes a paragraph can hold: every gap filled with a word of 14 bytes.
inline constexpr std::size_t story_most_bytes = 640;

} // namespace twaddle
