#include "input_modes.h"

namespace twaddle {

DWORD key_mode_of(DWORD user) {
  return user & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
}

DWORD line_mode_of(DWORD user) {
  return user | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
}

} // namespace twaddle
