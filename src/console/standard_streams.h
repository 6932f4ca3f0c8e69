// Standard output and standard error as the platform writes them. Every platform gives these
// two; what writes messages needs nothing else of the platform.
#pragma once

#include "output_buffer.h"

namespace twaddle {

byte_sink &standard_output();
byte_sink &standard_error();

} // namespace twaddle
