// The web platform: the program in a page, its console the page's terminal (web/page.js). The
// page gives the bytes that its terminal sends for the keys, as a terminal sends them, so the
// key decoder and the PC's tables read them as on POSIX; it keeps the line input for the words
// of a custom entry (echo, Backspace, Enter, Ctrl-D), and shows what the program writes. The
// waits are the page's promises, which the program awaits without freezing the page (Asyncify).
// There are no files: the page has only its terminal, which is standard input and both outputs.
#include "console/runs.h"

#include "console/console_core.h"
#include "console/escapes.h"
#include "console/key_decoder.h"
#include "console/paste_markers.h"
#include "console/text_conversion.h"

#include <emscripten.h>

#include <cerrno>
#include <unistd.h>

namespace twaddle {
namespace {

// The page's side, in web/page.js: Module.terminal.
EM_JS(void, page_write, (const char *bytes, int size),
      { Module.terminal.write(HEAPU8.slice(bytes, bytes + size)); });
// A byte, -1 when none came within the time (forever when negative), -2 at the end of input.
EM_ASYNC_JS(int, page_read_byte, (int timeout_ms),
            { return await Module.terminal.readByte(timeout_ms); });
// A line typed, or as much of it as fits; 0 at the end of input.
EM_ASYNC_JS(int, page_read_line, (char *into, int size), {
  const line = await Module.terminal.readLine(size);
  HEAPU8.set(line, into);
  return line.length;
});
EM_JS(void, page_line_input, (), { Module.terminal.lineInput(); });
EM_JS(void, page_key_input, (), { Module.terminal.keyInput(); });

// The page's terminal, which shows at once what is written.
class page_sink final : public byte_sink {
public:
  ssize_t write_some(const char *bytes, std::size_t size) override {
    page_write(bytes, static_cast<int>(size));
    return static_cast<ssize_t>(size);
  }
  void wait_writable() override {}
};

// The page's keyboard: its bytes decoded into the PC's key codes, one key press at a time;
// bracketed paste on while keys are read, so that a paste at a key wait is left out as on a
// terminal, and off while words are typed.
class page_keyboard final : public key_source, public raw_key_source {
public:
  explicit page_keyboard(byte_sink &screen) : screen_(screen), keys_(*this) {}
  key_read next_key() override { return keys_.next_key(); }
  bool alone() const override { return keys_.alone(); }
  std::optional<unsigned char> suspend_key() const override { return std::nullopt; }
  void suspend() override {}
  void line_input() override {
    write(escapes::bracketed_paste_off);
    page_line_input();
  }
  void key_input() override {
    page_key_input();
    write(escapes::bracketed_paste_on);
  }
  byte_read read_byte(unsigned char &byte, int timeout_ms) override {
    const int got = page_read_byte(timeout_ms);
    if (got == -2) {
      return byte_read::ended;
    }
    if (got < 0) {
      return byte_read::timed_out;
    }
    byte = static_cast<unsigned char>(got);
    return byte_read::byte;
  }

private:
  void write(std::string_view text) { screen_.write_some(text.data(), text.size()); }
  byte_sink &screen_;
  key_decoder keys_;
};

// The line input, as a byte source.
class page_lines final : public byte_source {
public:
  bytes_read read_some(std::span<char> into) override {
    const int got = page_read_line(into.data(), static_cast<int>(into.size()));
    if (got <= 0) {
      return {bytes_read::outcome::ended};
    }
    return {bytes_read::outcome::bytes, static_cast<std::size_t>(got)};
  }
};

page_sink &page_screen() {
  static page_sink screen;
  return screen;
}

} // namespace

// Standard input is the page's line input, where a person types.
file_source file_source::standard_input() {
  return {STDIN_FILENO, true, 0};
}

// The page has no files.
file_source file_source::open(const char *) {
  return {-1, false, ENOENT};
}

void file_source::close() {}

bytes_read file_source::read_some(std::span<char> into) {
  if (!open_ || ended_) {
    return {bytes_read::outcome::ended};
  }
  page_lines lines;
  const bytes_read got = lines.read_some(into);
  ended_ = got.status == bytes_read::outcome::ended;
  return got;
}

bool file_source::is_typed() const {
  return open_ && handle_ == STDIN_FILENO;
}

std::span<char *> command_arguments(int argc, char *argv[]) {
  return {argv, static_cast<std::size_t>(argc)};
}

std::string_view usage_ending() {
  return "In the page, the link's ?seed=N and ?style=c stand for --seed=N and -s c.\n";
}

bool asks_for_help(std::string_view) {
  return false;
}

std::size_t legacy_to_utf8(unsigned char b, char *out) {
  return windows_1252_to_utf8(b, out);
}

// The page passes the seed it shows in its link; a story alone has none other.
std::optional<std::uint16_t> system_seed() {
  std::uint16_t seed = 0;
  if (getentropy(&seed, sizeof seed) == 0) {
    return seed;
  }
  return std::nullopt;
}

// The page's terminal is the PC's console: 80 columns by 25 rows.
int screen_columns() {
  return 80;
}

byte_sink &standard_output() {
  return page_screen();
}

byte_sink &standard_error() {
  return page_screen();
}

// The page gives no words before the run (-w), so no key is read ahead of it.
int on_system_console(play_function play, void *context, std::string_view) {
  page_keyboard keys(page_screen());
  keys.key_input();
  file_source input = file_source::standard_input();
  // Bracketed paste markers are left out of typed words, should the page send them.
  paste_filtered words(input);
  console_core core(words, &keys, page_screen(), {true, true, box_style::utf8});
  play(core, context);
  core.end_line();
  core.flush();
  keys.line_input();
  return end_run(input.error(), core.write_error(), true);
}

} // namespace twaddle
