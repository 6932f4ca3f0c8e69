// What the program says outside the story: answers on standard output, complaints on standard
// error, each line prefixed with the program's name.
#pragma once

#include "shared/output.h"

#include <initializer_list>
#include <string_view>

namespace twaddle {

// Writes all of `text` to standard output; if that fails, says so on standard error and
// returns false.
bool print(std::string_view text);

// "twaddle: " and the message, one line on standard error.
void complain(std::string_view message);
// The same, the message made of these parts.
void complain(std::initializer_list<std::string_view> message);

// Prompts for words typed at a terminal or console, each written at once on standard error:
// they reach the user whatever standard output is, as the prompt of a shell's `read -p` does.
class prompts_on_standard_error final : public output {
public:
  void write(std::string_view text) override;
};

// "twaddle: ", what failed, ": " and the system's text for the error `err`.
void complain(std::string_view what, int err);

// The end of a run: says on standard error what failed, reading standard input or writing,
// if anything did (errno values, 0 for none), and gives the exit status, 0 or 1.
int report_failures(int read_error, int write_error);

} // namespace twaddle
