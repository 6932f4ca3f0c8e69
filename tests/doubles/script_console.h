// Strings in place of standard input, the keyboard and standard output, for tests and the
// fuzzers: they never touch a file descriptor. script_console puts them together with the
// console's own rules (console_core.h).
#pragma once

#include "console/console_core.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twaddle {

// What the suspend key does to a program on string keys.
enum class suspend_kind {
  stops,       // the program stops, and is continued at once in the foreground
  thrown_away, // the kernel throws the stop away, as in an orphaned process group
};

// Input from a string. Each read hands out at most the next of `chunks` bytes, as a pipe hands
// out what has been written so far; once they are used up, as much as is asked for. By lines,
// a read also stops at the end of a line, as a terminal's line input does, and what it hands
// out is echoed to `echo` when that is given, as the terminal's echo would show it. A `stop`
// byte in the text is no text: it is the user's suspend key, typed while a word is read, and
// the read that meets it says `continued` if the program stops there.
class string_source final : public byte_source {
public:
  string_source(std::string_view text, std::vector<std::size_t> chunks = {}, bool by_lines = false,
                std::string *echo = nullptr)
      : rest_(text), chunks_(std::move(chunks)), by_lines_(by_lines), echo_(echo) {}
  void stop_at(unsigned char stop, suspend_kind kind) {
    stop_ = stop;
    kind_ = kind;
  }
  bytes_read read_some(std::span<char> into) override;
  // The bytes handed out so far.
  std::size_t taken() const { return taken_; }
  // Whether the next read will say `continued` rather than hand out bytes.
  bool continuing() const {
    return stop_ && kind_ == suspend_kind::stops && !rest_.empty() &&
           static_cast<unsigned char>(rest_.front()) == *stop_;
  }

private:
  std::string_view rest_;
  std::vector<std::size_t> chunks_;
  std::size_t next_chunk_ = 0;
  bool by_lines_;
  std::string *echo_;
  std::size_t taken_ = 0;
  std::optional<unsigned char> stop_;
  suspend_kind kind_ = suspend_kind::stops;
};

// One key press: its codes, and whether it came as a single byte.
struct key_press {
  std::vector<unsigned char> codes;
  bool alone = true;
};

// Keys from a string, each byte a key press of one byte, or from a list of key presses. The
// suspend key, when there is one, "suspends" the program at once: the suspend is counted, and
// the next key read says whether the program was continued.
class string_keys final : public key_source {
public:
  explicit string_keys(std::string_view keys, std::optional<unsigned char> suspend = {},
                       suspend_kind kind = suspend_kind::stops);
  string_keys(std::vector<key_press> presses, std::optional<unsigned char> suspend,
              suspend_kind kind)
      : presses_(std::move(presses)), suspend_(suspend), kind_(kind) {}
  key_read next_key() override;
  bool alone() const override { return alone_; }
  std::optional<unsigned char> suspend_key() const override { return suspend_; }
  void suspend() override;
  void line_input() override {}
  void key_input() override {}
  // The codes handed out so far.
  std::size_t taken() const { return taken_; }
  std::size_t stops() const { return stops_; }
  // Whether the next key read will say `continued` rather than read a key.
  bool continuing() const { return continued_; }

private:
  std::vector<key_press> presses_;
  std::size_t press_ = 0;
  std::size_t code_ = 0;
  bool alone_ = true;
  std::optional<unsigned char> suspend_;
  suspend_kind kind_;
  bool continued_ = false;
  std::size_t taken_ = 0;
  std::size_t stops_ = 0;
};

// Output into a string; a write fails with ENOSPC once `limit` bytes have been taken, and what
// fits before is taken, as a disk that fills up takes it.
class string_sink final : public byte_sink {
public:
  explicit string_sink(std::string &screen) : screen_(screen) {}
  ssize_t write_some(const char *bytes, std::size_t size) override;
  void wait_writable() override {}
  // How many bytes it takes in all before it fails, and the most one write takes.
  std::size_t limit = static_cast<std::size_t>(-1);
  std::size_t most_per_write = static_cast<std::size_t>(-1);
  // Whether it has cut a write short at its limit, or refused one: the writer knows of a
  // failure by then, or will at its next write.
  bool cut_or_refused() const { return cut_or_refused_; }

private:
  std::string &screen_;
  std::size_t written_ = 0; // the screen may hold an echo besides
  bool cut_or_refused_ = false;
};

class script_console final : public console {
public:
  // As with pipes: keys and words are the bytes of one stream, as when standard input is a
  // pipe; output is collected in 512-byte writes and never cleared, as into a pipe.
  static script_console piped(std::string_view input, std::vector<std::size_t> chunks = {});
  // As on a terminal: keys come from `keys`; words from `typed`, one line per read, each line
  // echoed to the screen as the terminal's line input would show it; every write goes out at
  // once, and a screen clearing shows as its escape sequence.
  static script_console typed(std::string_view keys, std::string_view typed,
                              std::vector<std::size_t> chunks = {});

  // Everything written so far, held-back output included.
  const std::string &screen() {
    core_.flush();
    return screen_;
  }

  void write(std::string_view text) override { core_.write(text); }
  void clrscr() override { core_.clrscr(); }
  std::optional<unsigned char> getch(wait_screen again) override { return core_.getch(again); }
  std::optional<std::size_t> read_word(std::span<char> out) override {
    return core_.read_word(out);
  }
  void line_input() override { core_.line_input(); }
  void key_input() override { core_.key_input(); }
  void prompt(std::string_view text) override { core_.prompt(text); }
  void write_box(std::string_view text) override { core_.write_box(text); }

  script_console(script_console &&) = delete;

private:
  script_console(std::string_view keys, std::string_view words, bool typed,
                 std::vector<std::size_t> chunks);

  std::string screen_;
  const std::string key_script_; // the console keeps its own copy of the scripts
  const std::string word_script_;
  string_source words_;
  string_keys keys_;
  string_sink sink_;
  console_core core_;
};

} // namespace twaddle
