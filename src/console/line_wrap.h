// A console whose text is broken at blanks so that no line is wider than the screen: for a
// story on its own on a terminal, which the terminal would otherwise break inside words.
#pragma once

#include "console.h"

#include <array>
#include <cstddef>

namespace twaddle {

class line_wrap final : public console {
public:
  // Passes everything on to `inner`, the text in lines of at most `columns` columns.
  line_wrap(console &inner, std::size_t columns) : inner_(inner), columns_(columns) {}
  line_wrap(const line_wrap &) = delete;
  line_wrap &operator=(const line_wrap &) = delete;

  // The blanks of a break are dropped; a run of text longer than a line has a line of its
  // own. A character takes the columns a terminal gives it (column_table.h): two for 漢, none
  // for a combining accent.
  void write(std::string_view text) override;
  // Writes out the text not yet placed on a line.
  void finish();

  void clrscr() override { inner_.clrscr(); }
  std::optional<unsigned char> getch(wait_screen again) override { return inner_.getch(again); }
  void write_box(std::string_view text) override { inner_.write_box(text); }
  std::optional<std::size_t> read_word(std::span<char> out) override {
    return inner_.read_word(out);
  }
  void line_input() override { inner_.line_input(); }
  void key_input() override { inner_.key_input(); }
  void prompt(std::string_view text) override { inner_.prompt(text); }

private:
  void place_run();
  void count_columns(unsigned char b);
  void end_run();

  console &inner_;
  std::size_t columns_;
  std::size_t column_ = 0;      // of the line being written
  std::size_t blanks_ = 0;      // held back: they go out before the next run, unless a break does
  std::array<char, 256> run_{}; // the text since the last blank
  std::size_t run_size_ = 0;
  std::size_t run_columns_ = 0;
  char32_t code_ = 0;    // of the character whose bytes are coming
  std::size_t owed_ = 0; // bytes of it still to come
};

} // namespace twaddle
