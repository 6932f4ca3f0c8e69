// The terminal's modes as values, and the few calls that read and set them on standard input.
#pragma once

#include <optional>
#include <termios.h>
#include <unistd.h>

namespace twaddle::tty_modes {

// Standard input, the terminal that the program reads.
inline constexpr int tty = STDIN_FILENO;

// The modes are the program's to change only while it has the terminal in the foreground;
// in the background another program has it. A terminal that is not the controlling one has
// no foreground to lose.
bool in_foreground();

// Key mode, made from the user's modes: no echo, no line editing, Ctrl-C, Ctrl-\ and Ctrl-Z
// as plain bytes, Ctrl-S and Ctrl-Q as keys, Enter as 13, all eight bits, one byte per read.
// Output stays as it was.
termios key_modes_from(const termios &user);

// Whether two sets of modes are the same in every field a program can set.
bool same_modes(const termios &a, const termios &b);

// Whether the terminal really is in key mode: tcsetattr succeeds when it could make any one
// of the changes asked for.
bool in_key_mode();

// The suspend character of these modes; none when it is disabled, or when the modes do not
// act on it (stty -isig).
std::optional<unsigned char> suspend_key(const termios &modes);

// Sets the modes at once, in the foreground only; false where that could not be done.
bool set_now(const termios &modes);

} // namespace twaddle::tty_modes
