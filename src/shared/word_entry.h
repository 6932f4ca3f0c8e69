// What the custom entry needs of the console: a prompt before each word, and the word typed.
#pragma once

#include "word_source.h"

#include <string_view>

namespace twaddle {

class word_entry : public word_source {
public:
  // Bracket the prompts and word reads of one custom entry. On a terminal the user's line
  // input is in force from before the first prompt to after the last read, so that whatever
  // is typed during the entry, between two reads too, can still be corrected.
  virtual void line_input() = 0;
  virtual void key_input() = 0;

  // Writes the prompt of the word reads that follow: should the program be stopped and
  // continued while they wait, the prompt shows again.
  virtual void prompt(std::string_view text) = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~word_entry() = default;
};

} // namespace twaddle
