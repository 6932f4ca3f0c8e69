#include "command_line_split.h"

namespace twaddle {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

} // namespace

std::size_t split_command_line(char *line, char **args, std::size_t most) {
  const char *from = line;
  char *to = line; // an argument is never longer than it was written
  std::size_t count = 0;
  // The program's name: quotes are taken out, backslashes kept.
  if (*from != '\0') {
    if (count < most) {
      args[count] = to;
    }
    ++count;
    bool quoted = false;
    for (; *from != '\0' && (quoted || !is_blank(*from)); ++from) {
      if (*from == '"') {
        quoted = !quoted;
      } else {
        *to++ = *from;
      }
    }
    if (*from != '\0') {
      ++from;
    }
    *to++ = '\0';
  }
  for (;;) {
    while (is_blank(*from)) {
      ++from;
    }
    if (*from == '\0') {
      return count < most ? count : most;
    }
    if (count < most) {
      args[count] = to;
    }
    ++count;
    bool quoted = false;
    for (;;) {
      std::size_t backslashes = 0;
      while (*from == '\\') {
        ++backslashes;
        ++from;
      }
      bool literal = true;
      if (*from == '"') {
        if (backslashes % 2 == 0) {
          if (quoted && from[1] == '"') {
            ++from; // "" inside quotes: one quote, and the quoted part goes on
          } else {
            literal = false;
            quoted = !quoted;
          }
        }
        backslashes /= 2;
      }
      while (backslashes > 0) {
        *to++ = '\\';
        --backslashes;
      }
      if (*from == '\0' || (!quoted && is_blank(*from))) {
        break;
      }
      if (literal) {
        *to++ = *from;
      }
      ++from;
    }
    if (*from != '\0') {
      ++from; // the blank that ended the argument
    }
    // Written where the output has got to, which is never past what is still to be read.
    *to++ = '\0';
  }
}

} // namespace twaddle
