#include "console_core.h"

#include "escapes.h"

namespace twaddle {

std::size_t console_core::word_source::read_some(std::span<char> into) {
  if (flush_) {
    out_.flush();
  }
  if (out_.error() != 0) {
    return 0;
  }
  return input_.read_some(into);
}

console_core::console_core(byte_source &input, key_source *keys, byte_sink &out, screen_kind screen)
    : keys_(keys), screen_(screen), out_(out, screen.immediate),
      words_(input, out_, keys != nullptr), input_(words_) {
  if (keys_ != nullptr) {
    keys_->on_continue([this] {
      if (screen_.clearable && redraw_ && out_.error() == 0) {
        redraw_();
        out_.flush();
      }
    });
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
    const auto code = keys_->next_key();
    if (code && keys_->alone() && code == keys_->suspend_key()) {
      // The user's suspend key suspends, as it does everywhere else on the terminal; after
      // `fg` the same key read waits again, unless showing the screen again failed.
      keys_->suspend();
      continue;
    }
    return code;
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
    out_.write(draw_box(text, screen_.box));
  }
}

} // namespace twaddle
