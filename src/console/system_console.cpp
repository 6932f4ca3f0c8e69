#include "system_console.h"

#include "escapes.h"

#include <cerrno>
#include <unistd.h>

namespace twaddle {
namespace {
constexpr unsigned char ctrl_z = 26;
}

std::size_t stdin_source::read_some(std::span<char> into) {
  ssize_t n = 0;
  while ((n = read(STDIN_FILENO, into.data(), into.size())) == -1 && errno == EINTR) {
  }
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

system_console::system_console()
    : input_(terminal_.active() ? static_cast<byte_source &>(terminal_) : stdin_), keys_(terminal_),
      screen_(isatty(STDOUT_FILENO) != 0), out_(STDOUT_FILENO, screen_) {}

void system_console::clrscr() {
  if (screen_) {
    out_.write(escapes::clear_screen);
  }
}

std::optional<unsigned char> system_console::getch() {
  if (!terminal_.active()) {
    return input_.next_byte();
  }
  for (;;) {
    const auto code = keys_.next();
    if (code == ctrl_z) {
      // Ctrl-Z suspends, as it does everywhere else on the terminal; after `fg` the same key
      // read waits again.
      terminal_.suspend();
      continue;
    }
    return code;
  }
}

} // namespace twaddle
