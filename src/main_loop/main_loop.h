// The loop of turns: menu, style key, story, a key, "Do another (y/n)?".
#pragma once

#include "console/console.h"

namespace twaddle {

// Clears the screen and writes the seven lines of the menu box, one write per line.
void show_menu(console &con);

// Runs turns until the answer to the question is n or N, or until key input ends. The random
// source is expected to be seeded already.
void run(console &con);

} // namespace twaddle
