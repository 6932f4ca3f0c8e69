// The loop of turns: menu, style key, story, a key, "Do another (y/n)?".
#pragma once

#include "console/console.h"
#include "vocabulary/word_table.h"

namespace twaddle {

// Clears the screen and writes the seven lines of the menu box, one write per line.
void show_menu(console &con);

// One turn: menu, style key, story, a key, the question and its answer. Returns whether another
// turn follows: not after n or N, nor once key input has ended.
bool play_turn(console &con, word_table &word);

// Runs turns until play_turn says the run is over. The random source is seeded already.
void run(console &con);

} // namespace twaddle
