// Standard output and standard error as the platform writes them, for messages.
#pragma once

#include "output_buffer.h"

namespace twaddle {

byte_sink &standard_output();
byte_sink &standard_error();

} // namespace twaddle
