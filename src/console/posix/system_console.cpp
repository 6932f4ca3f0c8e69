#include "system_console.h"

#include "console/messages.h"
#include "read_waiting.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

screen_kind screen_of(bool terminal, bool utf8) {
  const bool dumb = is_dumb_terminal();
  if (!terminal) {
    // Pipes and files always get the program's own bytes, and are never cleared.
    return {false, false, box_style::utf8};
  }
  return {true, !dumb, utf8 ? box_style::utf8 : dumb ? box_style::ascii : box_style::line_drawing};
}

// The end of a run: reports on standard error what failed, if anything did, and gives the
// exit status. A terminal that hung up takes its output with it: as at a hang-up on input,
// there is no one left to tell.
int report(int read_error, int write_error, bool screen) {
  return report_failures(read_error, write_error == EIO && screen ? 0 : write_error);
}

} // namespace

bytes_read fd_source::read_some(std::span<char> into) {
  const ssize_t n = read_waiting(fd_, into.data(), into.size());
  if (n < 0) {
    error_ = errno;
  }
  if (n <= 0) {
    return {bytes_read::outcome::ended};
  }
  return {bytes_read::outcome::bytes, static_cast<std::size_t>(n)};
}

system_console::system_console() : screen_(isatty(STDOUT_FILENO) != 0) {
  // Only a terminal's keys and screen depend on the character set; pipes and files start
  // without loading the locale.
  const bool utf8 = !(terminal_.active() || screen_) || locale_is_utf8();
  if (terminal_.active()) {
    keyboard_.emplace(terminal_, utf8);
  }
  byte_source &input = terminal_.active() ? static_cast<byte_source &>(terminal_) : stdin_;
  const screen_kind screen = screen_of(screen_, utf8);
  if (screen.box == box_style::line_drawing) {
    terminal_.line_drawing_screen(STDOUT_FILENO);
  }
  if (screen.clearable) {
    terminal_.bracketed_paste_screen(STDOUT_FILENO);
  }
  core_.emplace(input, keyboard_ ? &*keyboard_ : nullptr, stdout_, screen);
}

int system_console::finish() {
  core_->flush();
  terminal_.restore();
  const int read_error = terminal_.read_error() != 0 ? terminal_.read_error() : stdin_.error();
  return report(read_error, core_->write_error(), screen_);
}

word_file::word_file(const char *path)
    : fd_(open(path, O_RDONLY | O_CLOEXEC)), source_(fd_), input_(source_) {
  if (fd_ < 0) {
    open_error_ = errno;
  }
}

word_file::~word_file() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

std::optional<std::size_t> word_file::read_word(std::span<char> out) {
  if (fd_ < 0) {
    return std::nullopt;
  }
  return input_.read_word(out);
}

plain_console::plain_console() : core_(stdin_, nullptr, stdout_, {false, false, box_style::utf8}) {}

int plain_console::finish() {
  core_.flush();
  return report(stdin_.error(), core_.write_error(), false);
}

} // namespace twaddle
