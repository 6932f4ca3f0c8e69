/*
 * Walks a text from front to back, swapping the six box characters for their substitutes and
 * passing other bytes through. The table supplies both substitutes, and draw_box tracks whether
 * the terminal is in its line-drawing set. Output passes through a local buffer, whose destructor
 * sends the last of it.
 */
#include "box_drawing.h"

#include "escapes.h"

#include <array>
#include <cstring>

namespace twaddle {
namespace {

struct box_character {
  std::string_view utf8;
  char line_drawing; // its letter in the VT100 line-drawing set
  char ascii;
};

constexpr std::array<box_character, 6> box_characters{{
    {"╔", 'l', '+'},
    {"═", 'q', '-'},
    {"╗", 'k', '+'},
    {"║", 'x', '|'},
    {"╚", 'm', '+'},
    {"╝", 'j', '+'},
}};

const box_character *box_character_at(std::string_view text) {
  for (const box_character &b : box_characters) {
    if (text.size() >= b.utf8.size() && std::string_view(text.data(), b.utf8.size()) == b.utf8) {
      return &b;
    }
  }
  return nullptr;
}

// What draw_box makes, gathered so that a box line goes out in one write.
class gathered {
public:
  explicit gathered(output &out) : out_(out) {}
  ~gathered() { flush(); }
  gathered(const gathered &) = delete;
  gathered &operator=(const gathered &) = delete;

  void add(std::string_view text) {
    // With 254 bytes held, a 3-byte escape would make 257, so the 254 go out first. A piece must
    // itself fit in 256 bytes; those added here have 3 at most.
    if (used_ + text.size() > data_.size()) {
      flush();
    }
    std::memcpy(data_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void add(char c) { add(std::string_view(&c, 1)); }

private:
  void flush() {
    if (used_ != 0) {
      out_.write(std::string_view(data_.data(), used_));
      used_ = 0;
    }
  }

  output &out_;
  std::array<char, 256> data_{};
  std::size_t used_ = 0;
};

} // namespace

void draw_box(std::string_view text, box_style style, output &out) {
  gathered made(out);
  bool drawing = false; // inside a run of line-drawing characters
  while (!text.empty()) {
    const box_character *b = box_character_at(text);
    if (b == nullptr) {
      // Back to ASCII before any other byte, as the line-drawing set would show a letter such as q
      // as a line.
      if (drawing) {
        made.add(escapes::line_drawing_off);
        drawing = false;
      }
      made.add(text.front());
      text.remove_prefix(1);
      continue;
    }
    if (style == box_style::ascii) {
      made.add(b->ascii);
    } else {
      // Switched on once per run: ╔═╗ becomes the on sequence, lqk, then the off sequence.
      if (!drawing) {
        made.add(escapes::line_drawing_on);
        drawing = true;
      }
      made.add(b->line_drawing);
    }
    text.remove_prefix(b->utf8.size());
  }
  // A text that ends in a box character would otherwise leave the terminal in the line-drawing
  // set.
  if (drawing) {
    made.add(escapes::line_drawing_off);
  }
}

} // namespace twaddle
