#include "line_wrap.h"

#include "column_table.h"
#include "shared/utf8.h"

namespace twaddle {

void line_wrap::write(std::string_view text) {
  for (const char c : text) {
    if (c == ' ') {
      end_run();
      ++blanks_;
    } else if (c == '\n') {
      end_run();
      blanks_ = 0;
      column_ = 0;
      inner_.write("\n");
    } else {
      if (run_size_ == run_.size()) {
        place_run(); // longer than any word: it goes out as it is
      }
      run_[run_size_++] = c;
      count_columns(static_cast<unsigned char>(c));
    }
  }
}

// Each character as many columns as the terminal gives it. A byte that is no part of a
// well-formed character, or a character cut short, is one column, as a terminal shows it.
void line_wrap::count_columns(unsigned char b) {
  if (utf8::is_continuation(b) && owed_ > 0) {
    code_ = code_ << 6 | (b & 0x3F);
    if (--owed_ == 0) {
      run_columns_ += static_cast<std::size_t>(columns_of(code_));
    }
    return;
  }
  if (owed_ > 0) {
    ++run_columns_; // the character before was cut short
  }
  const std::size_t length = utf8::length(b);
  owed_ = length > 1 ? length - 1 : 0;
  code_ = length > 1 ? utf8::lead_bits(b, length) : 0;
  if (owed_ == 0) {
    ++run_columns_;
  }
}

// A blank, a line break or the end: a character cut short by it is one column.
void line_wrap::end_run() {
  if (owed_ > 0) {
    ++run_columns_;
    owed_ = 0;
  }
  place_run();
}

// The run of text since the last blank, on this line after the blanks before it if it fits,
// else at the start of the next.
void line_wrap::place_run() {
  if (run_size_ == 0) {
    return;
  }
  if (column_ > 0 && column_ + blanks_ + run_columns_ > columns_) {
    inner_.write("\n");
    column_ = 0;
  } else {
    for (; blanks_ > 0; --blanks_) {
      inner_.write(" ");
      ++column_;
    }
  }
  blanks_ = 0;
  inner_.write(std::string_view(run_.data(), run_size_));
  column_ += run_columns_;
  run_size_ = 0;
  run_columns_ = 0;
}

void line_wrap::finish() {
  end_run();
}

} // namespace twaddle
