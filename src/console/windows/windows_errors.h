// What a failed Windows call's error means: the errno that the program's messages are made
// from, and whether a failed read only says that the input has ended.
#pragma once

#include <windows.h>

namespace twaddle {

int errno_of(DWORD error);

// The other end of a pipe closed (ERROR_BROKEN_PIPE), or a file read to its end.
bool ends_input(DWORD error);

} // namespace twaddle
