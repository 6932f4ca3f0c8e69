// The console's rules, written once, whatever it is made of: the real run plugs in standard
// input, the terminal and standard output; tests and fuzzers plug in strings and sinks that
// fail. The rules:
// - When the keys come from a keyboard, all output held back goes out before every wait, for
//   a key or for typed words, as the user must see what is asked; otherwise keys and words
//   are the bytes of one stream, in order.
// - Once a write has failed nothing more is written or read: every read says the input ended.
// - The screen is cleared only where it understands the clearing sequence; elsewhere a clear
//   ends the line the cursor was left in, if any. The menu box is drawn as the screen can
//   show it.
// - The user's suspend key, pressed alone at a key wait, suspends. Continued after a stop, of
//   whatever kind, the screen shows again what the wait asks for, if it can be cleared; a
//   suspend that came to nothing shows nothing.
#pragma once

#include "box_drawing.h"
#include "console.h"
#include "input_buffer.h"
#include "output_buffer.h"

#include <optional>

namespace twaddle {

// Keys straight from a keyboard, one key press at a time.
class key_source {
public:
  // The next key code; `continued` when the program was stopped and continued during the wait;
  // `ended` once key input has ended.
  virtual key_read next_key() = 0;
  // Whether the code next_key() gave last was a key press of one byte, as it came.
  virtual bool alone() const = 0;
  // The user's suspend key, if there is one and the user's modes act on it, and stopping as
  // the terminal does for it. Whether the stop came about, the next key read tells.
  virtual std::optional<unsigned char> suspend_key() const = 0;
  virtual void suspend() = 0;
  // The user's own line input for the words of a custom entry; key input again after it.
  virtual void line_input() = 0;
  virtual void key_input() = 0;
  // Whether the program's text has left the cursor in the middle of a line, told as each wait
  // begins. Where a stop or a death during the wait ends that line first, so that what the
  // shell says of it begins a line of its own, the line is open no more. A keyboard that is
  // never stopped only keeps what it is told.
  virtual void set_line_open(bool open) { line_open_ = open; }
  virtual bool line_open() const { return line_open_; }

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~key_source() = default;

private:
  bool line_open_ = false;
};

// What standard output is.
struct screen_kind {
  bool immediate; // a terminal: every write goes out at once, else 512-byte writes
  bool clearable; // a terminal the clearing sequence is meant for
  box_style box;
};

class console_core final : public console {
public:
  // Words (and, without a keyboard, keys too) come from `input`; keys from `keys` when it is
  // given; everything written goes to `out`. With a word limit, a read in which no word ends
  // within that many bytes ends the words for good (word_too_long()).
  console_core(byte_source &input, key_source *keys, byte_sink &out, screen_kind kind,
               std::size_t word_limit = input_buffer::unbounded);
  console_core(const console_core &) = delete;
  console_core &operator=(const console_core &) = delete;

  void write(std::string_view text) override { put(text); }
  void clrscr() override;
  std::optional<unsigned char> getch(wait_screen again) override;
  std::optional<std::size_t> read_word(std::span<char> out) override;
  void line_input() override;
  void key_input() override;
  void prompt(std::string_view text) override;
  void write_box(std::string_view text) override;

  // Writes out what is held back.
  void flush() { out_.flush(); }
  // On a terminal, or wherever the keys came from a keyboard (`twaddle | tee log`), ends the
  // line that the program's text has left the cursor in the middle of, so that what comes
  // after the run (a shell's prompt) begins a line of its own. Into a pipe or a file, with
  // keys from a pipe too, nothing is added.
  void end_line();
  // Whether a word read met the word limit: no word ended within it.
  bool word_too_long() const { return input_.word_too_long(); }
  // The errno of the first write that failed, 0 while none has.
  int write_error() const { return out_.error(); }

private:
  // The input, words and on a pipe keys too, as a wait reads it: everything held back written
  // out before each read when keys come from a keyboard, and the wait's screen shown again
  // after a continue; nothing once a write has failed.
  class input_at_wait final : public byte_source {
  public:
    explicit input_at_wait(console_core &core, byte_source &input) : core_(core), input_(input) {}
    bytes_read read_some(std::span<char> into) override;

  private:
    console_core &core_;
    byte_source &input_;
  };

  void put(std::string_view text) {
    out_.write(text);
    if (!text.empty()) {
      mid_line_ = text.back() != '\n';
    }
  }
  // A key from the keyboard; the suspend key suspends, and the wait goes on.
  std::optional<unsigned char> read_key();
  // A wait for the keyboard: it learns whether the line is open, and may end it.
  template <typename Wait> auto at_keyboard(Wait wait) {
    keys_->set_line_open(mid_line_);
    auto got = wait();
    mid_line_ = keys_->line_open();
    return got;
  }
  // Back at a wait after a stop: what the wait asks for, once more.
  void show_wait_screen();

  key_source *keys_;
  screen_kind kind_;
  output_buffer out_;
  input_at_wait at_wait_;
  input_buffer input_;
  bool mid_line_ = false; // the last text written left the cursor in the middle of a line
  wait_screen wait_;      // of the wait in progress, or of the word reads after a prompt
};

} // namespace twaddle
