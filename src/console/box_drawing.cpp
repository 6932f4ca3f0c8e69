#include "box_drawing.h"

#include "escapes.h"

#include <array>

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
    if (text.starts_with(b.utf8)) {
      return &b;
    }
  }
  return nullptr;
}

} // namespace

std::string draw_box(std::string_view text, box_style style) {
  if (style == box_style::utf8) {
    return std::string(text);
  }
  std::string out;
  bool drawing = false; // inside a run of line-drawing characters
  while (!text.empty()) {
    const box_character *b = box_character_at(text);
    if (b == nullptr) {
      if (drawing) {
        out += escapes::line_drawing_off;
        drawing = false;
      }
      out += text.front();
      text.remove_prefix(1);
      continue;
    }
    if (style == box_style::ascii) {
      out += b->ascii;
    } else {
      if (!drawing) {
        out += escapes::line_drawing_on;
        drawing = true;
      }
      out += b->line_drawing;
    }
    text.remove_prefix(b->utf8.size());
  }
  if (drawing) {
    out += escapes::line_drawing_off;
  }
  return out;
}

} // namespace twaddle
