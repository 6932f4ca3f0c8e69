#include "system_console.h"

#include "escapes.h"
#include "messages.h"
#include "read_waiting.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace twaddle {
namespace {

// A dumb terminal (an editor's shell buffer, a serial console) shows escape sequences as text.
bool is_dumb_terminal() {
  const char *term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

} // namespace

std::size_t stdin_source::read_some(std::span<char> into) {
  const ssize_t n = read_waiting(STDIN_FILENO, into.data(), into.size());
  if (n < 0) {
    error_ = errno;
  }
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t system_console::line_source::read_some(std::span<char> into) {
  con_.out_.flush();
  if (con_.out_.error() != 0) {
    return 0;
  }
  return con_.terminal_.read_some(into);
}

system_console::system_console()
    : lines_(*this), input_(terminal_.active() ? static_cast<byte_source &>(lines_) : stdin_),
      keys_(terminal_), screen_(isatty(STDOUT_FILENO) != 0),
      clearable_(screen_ && !is_dumb_terminal()), out_(stdout_, screen_) {}

void system_console::clrscr() {
  if (clearable_) {
    out_.write(escapes::clear_screen);
  }
}

std::optional<unsigned char> system_console::getch() {
  if (out_.error() != 0) {
    return std::nullopt;
  }
  if (!terminal_.active()) {
    return input_.next_byte();
  }
  out_.flush();
  if (out_.error() != 0) {
    return std::nullopt;
  }
  for (;;) {
    const auto code = keys_.next();
    if (code && keys_.alone() && code == terminal_.suspend_key()) {
      // The user's suspend key suspends, as it does everywhere else on the terminal; after
      // `fg` the same key read waits again.
      terminal_.suspend();
      continue;
    }
    return code;
  }
}

std::optional<std::size_t> system_console::read_word(std::span<char> out) {
  if (out_.error() != 0) {
    return std::nullopt;
  }
  return input_.read_word(out);
}

int system_console::finish() {
  out_.flush();
  terminal_.restore();
  if (const int e = terminal_.read_error() != 0 ? terminal_.read_error() : stdin_.error()) {
    complain("cannot read standard input", e);
    return 1;
  }
  // A terminal that hung up takes its output with it: as at a hang-up on input, there is no
  // one left to tell.
  if (const int e = out_.error(); e != 0 && !(e == EIO && screen_)) {
    complain("write error", e);
    return 1;
  }
  return 0;
}

} // namespace twaddle
