#include "messages.h"

#include "output_buffer.h"

#include <cstring>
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

void complain(std::initializer_list<std::string_view> message) {
  // Gathered, so that the line goes out in one write. If standard error cannot be written
  // either, there is no one left to tell.
  fd_sink stderr_sink(STDERR_FILENO);
  output_buffer err(stderr_sink, false);
  err.write("twaddle: ");
  for (const std::string_view part : message) {
    err.write(part);
  }
  err.write("\n");
}

void complain(std::string_view message) {
  complain({message});
}

void complain(std::string_view what, int err) {
  complain({what, ": ", std::strerror(err)});
}

} // namespace twaddle
