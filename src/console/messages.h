// What the program says outside the story: answers on standard output, complaints on standard
// error, each line prefixed with the program's name.
#pragma once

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

// "twaddle: ", what failed, ": " and the system's text for the error `err`.
void complain(std::string_view what, int err);

} // namespace twaddle
