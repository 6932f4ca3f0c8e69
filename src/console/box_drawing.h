// The menu box's six characters on screens that cannot show them in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace twaddle {

enum class box_style {
  utf8,         // as the program writes them: pipes, files and UTF-8 terminals
  line_drawing, // the terminal's own line-drawing set (VT100), for 8-bit terminals
  ascii,        // + - |, for a dumb terminal that is not UTF-8
};

// The text with each of ╔ ═ ╗ ║ ╚ ╝ in the given style; every other byte as it is.
std::string draw_box(std::string_view text, box_style style);

} // namespace twaddle
