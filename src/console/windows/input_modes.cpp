/*
 * Both modes change only the flags they name, so the user's other settings carry over.
 */
#include "input_modes.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

namespace twaddle {

DWORD key_mode_of(DWORD user) {
  return user & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                                    ENABLE_VIRTUAL_TERMINAL_INPUT);
}

DWORD line_mode_of(DWORD user) {
  // Virtual-terminal input stays as the user had it.
  return user | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
}

} // namespace twaddle
