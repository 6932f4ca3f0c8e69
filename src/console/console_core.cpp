#include "console_core.h"

#include "escapes.h"

namespace twaddle {

bytes_read console_core::input_at_wait::read_some(std::span<char> into) {
  for (;;) {
    if (core_.keys_ != nullptr) {
      core_.out_.flush();
    }
    if (core_.out_.error() != 0) {
      return {bytes_read::outcome::ended};
    }
    const bytes_read got = core_.keys_ != nullptr
                               ? core_.at_keyboard([&] { return input_.read_some(into); })
                               : input_.read_some(into);
    if (got.status != bytes_read::outcome::continued) {
      return got;
    }
    core_.show_wait_screen();
  }
}

console_core::console_core(byte_source &input, key_source *keys, byte_sink &out, screen_kind kind,
                           std::size_t word_limit)
    : keys_(keys), kind_(kind), out_(out, kind.immediate), at_wait_(*this, input),
      input_(at_wait_, word_limit) {}

void console_core::show_wait_screen() {
  if (kind_.clearable && out_.error() == 0) {
    if (wait_.clear) {
      clrscr();
    }
    // On a line of its own: one line break to end the line left open, none where the stop
    // has ended it or the screen was cleared.
    std::string_view text = wait_.text;
    const std::size_t breaks = std::min(text.find_first_not_of('\n'), text.size());
    text.remove_prefix(breaks > 0 && mid_line_ ? breaks - 1 : breaks);
    if (wait_.box) {
      write_box(text);
    } else {
      put(text); // a story's words are shown as they were told
    }
  }
}

void console_core::clrscr() {
  if (kind_.clearable) {
    out_.write(escapes::clear_screen);
    mid_line_ = false;
  } else if (mid_line_) {
    put("\n"); // what follows a clear starts a line of its own, cleared or not
  }
}

std::optional<unsigned char> console_core::getch(wait_screen again) {
  if (keys_ == nullptr) {
    return out_.error() != 0 ? std::nullopt : input_.next_byte();
  }
  wait_ = again;
  const std::optional<unsigned char> key = read_key();
  wait_ = {}; // word reads that follow show their own prompt, or nothing
  return key;
}

std::optional<unsigned char> console_core::read_key() {
  for (;;) {
    out_.flush();
    if (out_.error() != 0) {
      return std::nullopt;
    }
    const key_read key = at_keyboard([&] { return keys_->next_key(); });
    if (key.status == key_read::outcome::continued) {
      show_wait_screen(); // and the same wait goes on, unless showing it failed
      continue;
    }
    if (key.status != key_read::outcome::key) {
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

void console_core::line_input() {
  if (keys_ != nullptr) {
    keys_->line_input();
  }
}

void console_core::key_input() {
  if (keys_ != nullptr) {
    keys_->key_input();
  }
}

void console_core::prompt(std::string_view text) {
  put(text);
  // Only a view is kept, so the prompt's characters must outlive the word reads that may show them
  // again.
  wait_ = {false, text};
}

void console_core::end_line() {
  if ((kind_.immediate || keys_ != nullptr) && mid_line_) {
    put("\n");
  }
}

void console_core::write_box(std::string_view text) {
  if (kind_.box == box_style::utf8) {
    put(text);
  } else {
    draw_box(text, kind_.box, *this);
  }
}

} // namespace twaddle
