#include "messages.h"

#include "output_buffer.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace twaddle {

bool print(std::string_view text) {
  fd_sink stdout_sink(STDOUT_FILENO);
  output_buffer out(stdout_sink, true);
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
  fd_sink stderr_sink(STDERR_FILENO);
  output_buffer err(stderr_sink, true);
  err.write(line);
}

void complain(std::string_view what, int err) {
  std::string message(what);
  message += ": ";
  message += std::strerror(err);
  complain(message);
}

} // namespace twaddle
