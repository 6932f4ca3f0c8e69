// The POSIX platform: descriptors as byte sources and sinks, and a run on the terminal.
#include "console/runs.h"

#include "console/console_core.h"
#include "console/locale_name.h"
#include "console/paste_markers.h"
#include "console/text_conversion.h"
#include "fd_sink.h"
#include "read_waiting.h"
#include "terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <unistd.h>

namespace twaddle {
namespace {

// The terminal as a keyboard: its bytes decoded into the PC's key codes.
class keyboard final : public key_source {
public:
  keyboard(terminal &t, bool utf8) : terminal_(t), keys_(t, utf8) {}
  key_read next_key() override { return keys_.next_key(); }
  bool alone() const override { return keys_.alone(); }
  std::optional<unsigned char> suspend_key() const override { return terminal_.suspend_key(); }
  void suspend() override { terminal_.suspend(); }
  void line_input() override { terminal_.line_input(); }
  void key_input() override { terminal_.key_input(); }
  void set_line_open(bool open) override { terminal_.set_line_open(open); }
  bool line_open() const override { return terminal_.line_open(); }

private:
  terminal &terminal_;
  key_decoder keys_;
};

// A dumb terminal (an editor's shell buffer, a serial console) shows escape sequences as text.
bool is_dumb_terminal() {
  const char *term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// The user's locale, by its name (locale_name.h).
bool user_locale_is_utf8() {
  return locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

// The locale's character set says whether the terminal sends and shows UTF-8: if it does not,
// each byte typed is a key press and the menu box is drawn in the terminal's own line-drawing
// characters (ASCII on a dumb terminal). clrscr clears only a terminal that understands it.
screen_kind screen_of(bool terminal, bool utf8) {
  if (!terminal) {
    // Pipes and files are never cleared. The box follows the locale there too, since what
    // reads them may well show them on a terminal (`twaddle | tee log`): in UTF-8 where the
    // locale is, else in ASCII, which every terminal shows as it is. The line-drawing set is
    // a terminal's own, and is not sent on.
    return {false, false, utf8 ? box_style::utf8 : box_style::ascii};
  }
  const bool dumb = is_dumb_terminal();
  return {true, !dumb, utf8 ? box_style::utf8 : dumb ? box_style::ascii : box_style::line_drawing};
}

} // namespace

file_source file_source::standard_input() {
  return {STDIN_FILENO, true, 0};
}

file_source file_source::open(const char *path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  return {fd, fd >= 0, fd >= 0 ? 0 : errno};
}

void file_source::close() {
  if (open_ && handle_ != STDIN_FILENO) {
    ::close(static_cast<int>(handle_));
    open_ = false;
  }
}

bytes_read file_source::read_some(std::span<char> into) {
  if (ended_) {
    return {bytes_read::outcome::ended};
  }
  const ssize_t n = read_waiting(static_cast<int>(handle_), into.data(), into.size());
  if (n < 0) {
    error_ = errno;
  }
  if (n <= 0) {
    ended_ = true;
    return {bytes_read::outcome::ended};
  }
  return {bytes_read::outcome::bytes, static_cast<std::size_t>(n)};
}

bool file_source::is_typed() const {
  return open_ && isatty(static_cast<int>(handle_)) != 0;
}

std::span<char *> command_arguments(int argc, char *argv[]) {
  return {argv, static_cast<std::size_t>(argc)};
}

std::string_view usage_ending() {
  return "Keys and words can also come from a pipe: printf 'c n' | twaddle\n"
         "More in: man 6 twaddle\n";
}

bool asks_for_help(std::string_view) {
  return false; // -h and --help
}

std::size_t legacy_to_utf8(unsigned char b, char *out) {
  return windows_1252_to_utf8(b, out);
}

std::optional<std::uint16_t> system_seed() {
  std::uint16_t seed = 0;
  // Not before the random source is ready, early in a boot: the clock will do then.
  if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) {
    return seed;
  }
  return std::nullopt;
}

int screen_columns() {
  if (isatty(STDOUT_FILENO) == 0) {
    return 0;
  }
#ifdef TIOCGWINSZ
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
#endif
  return 80;
}

byte_sink &standard_output() {
  static fd_sink out(STDOUT_FILENO);
  return out;
}

byte_sink &standard_error() {
  static fd_sink err(STDERR_FILENO);
  return err;
}

int on_system_console(play_function play, void *context, std::string_view keys_ahead) {
  // Made first so that it is given back last, after the output has been written out.
  terminal tty;
  file_source input = file_source::standard_input();
  read_ahead piped(keys_ahead, input);
  const bool to_terminal = isatty(STDOUT_FILENO) != 0;
  // Where signals are watched, the screen is written through a descriptor of the program's
  // own in non-blocking mode: a text is then one write, and only a write that would block
  // (Ctrl-S) waits, for room or a signal.
  const int own = to_terminal && tty.active() ? own_descriptor(STDOUT_FILENO) : -1;
  fd_sink output(own >= 0 ? own : STDOUT_FILENO, &tty, own >= 0);
  const bool utf8 = user_locale_is_utf8();
  std::optional<keyboard> keys;
  if (tty.active()) {
    keys.emplace(tty, utf8);
  }
  const screen_kind kind = screen_of(to_terminal, utf8);
  if (kind.box == box_style::line_drawing) {
    tty.line_drawing_screen(STDOUT_FILENO);
  }
  if (kind.clearable) {
    tty.bracketed_paste_screen(STDOUT_FILENO);
  }
  tty.line_ends_on(STDOUT_FILENO);
  // Bracketed paste markers are left out of typed words, should the terminal send them.
  paste_filtered typed(tty);
  console_core core(tty.active() ? static_cast<byte_source &>(typed) : piped,
                    keys ? &*keys : nullptr, output, kind);
  play(core, context);
  // A Unix shell does not begin its prompt on a new line, as the PC's command interpreter did.
  core.end_line();
  core.flush();
  tty.give_back();
  if (own >= 0) {
    close(own);
  }
  const int read_error = tty.read_error() != 0 ? tty.read_error() : input.error();
  return end_run(read_error, core.write_error(), to_terminal);
}

} // namespace twaddle
