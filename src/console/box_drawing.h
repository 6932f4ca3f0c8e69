// The menu box's six characters on screens that cannot show them in UTF-8.
#pragma once

#include "shared/output.h"

#include <string_view>

namespace twaddle {

enum class box_style {
  utf8,         // as the program writes them: pipes, files and UTF-8 terminals
  line_drawing, // the terminal's own line-drawing set (VT100), for 8-bit terminals
  ascii,        // + - |, for a dumb terminal that is not UTF-8
};

// Writes the text to `out` with each of ╔ ═ ╗ ║ ╚ ╝ in the given style, line_drawing or
// ascii, and every other byte as it is, in one write for each 256 bytes it makes. UTF-8 needs
// no drawing: the text is written as it is.
void draw_box(std::string_view text, box_style style, output &out);

} // namespace twaddle
