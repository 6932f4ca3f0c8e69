// The custom style: 28 words typed by the user.
#pragma once

#include "shared/output.h"
#include "shared/word_entry.h"
#include "word_table.h"

namespace twaddle {

// Writes a prompt before each of the 28 word reads and stores each word read in the next slot,
// nouns first. A read that meets the end of input leaves its slot as it was. A word of more
// than 14 bytes keeps its first 14, cut back to the start of a UTF-8 character that would
// otherwise be split; the rest of it is dropped.
void ask_custom_words(word_table &word, word_entry &con);

// The same 28 words as read from a file of words, or from standard input without a menu: each
// in the next slot, cut as above. Returns how many were read; the slots beyond the end of the
// input keep what they held. Nothing is read past the 28th word. With `asking`, where a person
// types the words, each read is preceded by its prompt written there; none follows the end.
int read_custom_words(word_table &word, word_source &words, output *asking = nullptr);

} // namespace twaddle
