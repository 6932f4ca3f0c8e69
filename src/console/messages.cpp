#include "messages.h"

#include "output_buffer.h"
#include "standard_streams.h"

#include <cstring>

namespace twaddle {

bool print(std::string_view text) {
  output_buffer out(standard_output(), true);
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
  output_buffer err(standard_error(), false);
  err.write("twaddle: ");
  for (const std::string_view part : message) {
    err.write(part);
  }
  err.write("\n");
}

void prompts_on_standard_error::write(std::string_view text) {
  output_buffer err(standard_error(), true);
  err.write(text);
}

void complain(std::string_view message) {
  complain({message});
}

void complain(std::string_view what, int err) {
  complain({what, ": ", std::strerror(err)});
}

int report_failures(int read_error, int write_error) {
  if (read_error != 0) {
    complain("cannot read standard input", read_error);
    return 1;
  }
  if (write_error != 0) {
    complain("write error", write_error);
    return 1;
  }
  return 0;
}

} // namespace twaddle
