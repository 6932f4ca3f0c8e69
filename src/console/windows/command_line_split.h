// A Windows command line split into arguments as msvcrt.dll splits it for main's argv, so that
// the line taken anew as UTF-16 gives the arguments the C runtime gave in the ANSI code page:
//   - blanks and tabs outside quotes separate the arguments;
//   - a double quote starts or ends a quoted part, which keeps its blanks; inside one, two
//     double quotes are one literal quote;
//   - 2n backslashes before a double quote are n backslashes, and the quote acts; 2n + 1 are n
//     backslashes and a literal quote; backslashes before anything else are themselves;
//   - the program's name, the first argument, ends at the first blank outside quotes, and its
//     backslashes are themselves.
#pragma once

#include <cstddef>

namespace twaddle {

// Splits `line` (UTF-8, ended by a NUL) in place: each argument is ended by a NUL within it,
// and `args` gets a pointer to each, at most `most` of them. Returns how many there are.
std::size_t split_command_line(char *line, char **args, std::size_t most);

} // namespace twaddle
