#include "system_console.h"

#include "escapes.h"
#include "messages.h"
#include "read_waiting.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

namespace twaddle {
namespace {

// A dumb terminal (an editor's shell buffer, a serial console) shows escape sequences as text.
bool is_dumb_terminal() {
  const char *term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

bool locale_is_utf8() {
  (void)std::setlocale(LC_CTYPE, ""); // the user's character set, for nl_langinfo
  const char *codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

box_style box_for(bool screen, bool utf8, bool dumb) {
  if (!screen || utf8) {
    return box_style::utf8; // pipes and files always get the program's own bytes
  }
  return dumb ? box_style::ascii : box_style::line_drawing;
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
      utf8_(locale_is_utf8()), keys_(terminal_, utf8_), screen_(isatty(STDOUT_FILENO) != 0),
      clearable_(screen_ && !is_dumb_terminal()), box_(box_for(screen_, utf8_, is_dumb_terminal())),
      out_(stdout_, screen_) {
  terminal_.on_continue([this] {
    if (clearable_ && redraw_ && out_.error() == 0) {
      redraw_();
      out_.flush();
    }
  });
}

void system_console::write_box(std::string_view text) {
  if (box_ == box_style::utf8) {
    out_.write(text);
  } else {
    out_.write(draw_box(text, box_));
  }
}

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
