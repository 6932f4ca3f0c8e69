// The console input modes the program asks for, made from the user's own: key mode, in which
// each key press is an event, and the console's line input, in which words are typed.
#pragma once

#include <windows.h>

namespace twaddle {

// No line input, no echo, Ctrl-C as a key; and no virtual-terminal input, which an earlier
// program may have left on: with it, Windows gives the cursor keys as ESC [ A and so on,
// whose A would choose style A.
DWORD key_mode_of(DWORD user);
// The console's own line input, with its echo and its Ctrl-C.
DWORD line_mode_of(DWORD user);

} // namespace twaddle
