#include "console_core.h"

#include "escapes.h"

namespace twaddle {

bytes_read console_core::word_input::read_some(std::span<char> into) {
  for (;;) {
    if (core_.keys_ != nullptr) {
      core_.out_.flush();
    }
    if (core_.out_.error() != 0) {
      return {read_status::ended};
    }
    const bytes_read got = input_.read_some(into);
    if (got.status != read_status::continued) {
      return got;
    }
    core_.show_wait_again();
  }
}

console_core::console_core(byte_source &input, key_source *keys, byte_sink &out, screen_kind screen)
    : keys_(keys), screen_(screen), out_(out, screen.immediate), words_(*this, input),
      input_(words_) {}

void console_core::show_wait_again() {
  if (screen_.clearable && out_.error() == 0) {
    if (again_.clear) {
      clrscr();
    }
    write_box(again_.text);
  }
}

void console_core::clrscr() {
  if (screen_.clearable) {
    out_.write(escapes::clear_screen);
  }
}

std::optional<unsigned char> console_core::getch() {
  if (keys_ == nullptr) {
    return out_.error() != 0 ? std::nullopt : input_.next_byte();
  }
  for (;;) {
    out_.flush();
    if (out_.error() != 0) {
      return std::nullopt;
    }
    const key_read key = keys_->next_key();
    if (key.status == read_status::continued) {
      show_wait_again(); // and the same wait goes on, unless showing it failed
      continue;
    }
    if (key.status != read_status::got_byte) {
      return std::nullopt;
    }
    if (keys_->alone() && key.code == keys_->suspend_key()) {
      // The user's suspend key suspends, as it does everywhere else on the terminal.
      keys_->suspend();
      continue;
    }
    return key.code;
  }
}

std::optional<std::size_t> console_core::read_word(std::span<char> out) {
  if (out_.error() != 0) {
    return std::nullopt;
  }
  return input_.read_word(out);
}

void console_core::begin_words() {
  if (keys_ != nullptr) {
    keys_->line_input();
  }
}

void console_core::end_words() {
  if (keys_ != nullptr) {
    keys_->key_input();
  }
}

void console_core::write_box(std::string_view text) {
  if (screen_.box == box_style::utf8) {
    out_.write(text);
  } else {
    draw_box(text, screen_.box, *this);
  }
}

} // namespace twaddle
