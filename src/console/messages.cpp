#include "messages.h"

#include "output_buffer.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace twaddle {

bool print(std::string_view text) {
  output_buffer out(STDOUT_FILENO, true);
  out.write(text);
  if (out.error() != 0) {
    complain("write error", out.error());
    return false;
  }
  return true;
}

void complain(std::string_view message) {
  std::string line = "twaddle: ";
  line += message;
  line += '\n';
  // If standard error cannot be written either, there is no one left to tell.
  output_buffer err(STDERR_FILENO, true);
  err.write(line);
}

void complain(std::string_view what, int err) {
  std::string message(what);
  message += ": ";
  message += std::strerror(err);
  complain(message);
}

} // namespace twaddle
