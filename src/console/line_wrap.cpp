#include "line_wrap.h"

#include "shared/utf8.h"

namespace twaddle {

void line_wrap::write(std::string_view text) {
  for (const char c : text) {
    if (c == ' ') {
      place_run();
      ++blanks_;
    } else if (c == '\n') {
      place_run();
      blanks_ = 0;
      column_ = 0;
      inner_.write("\n");
    } else {
      if (run_size_ == run_.size()) {
        place_run(); // longer than any word: it goes out as it is
      }
      run_[run_size_++] = c;
      if (!utf8::is_continuation(static_cast<unsigned char>(c))) {
        ++run_columns_;
      }
    }
  }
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
  place_run();
}

} // namespace twaddle
