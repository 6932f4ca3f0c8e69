// What a read comes to, at each level: a byte from the terminal for the key decoder, a key
// code for a wait, and a read of input. Each level has only the outcomes it can give.
#pragma once

#include <cstddef>

namespace twaddle {

// One byte from the terminal, for the key decoder.
enum class byte_read {
  byte,      // a byte came
  timed_out, // nothing came within the time allowed
  continued, // the program was stopped and has been continued in the foreground during the
             // wait, or at a key wait the terminal's size changed: nothing was read
  ended,     // the input has ended, for good
};

// A key wait: a code, or what came instead.
struct key_read {
  enum class outcome {
    key,       // `code` is a key code
    continued, // stopped and continued, or resized, during the wait: the wait shows its
               // screen again
    ended,     // key input has ended, for good
  };
  outcome status = outcome::ended;
  unsigned char code = 0;
};

// A read of input: at least one byte, or what came instead.
struct bytes_read {
  enum class outcome {
    bytes,     // `size` bytes, at least one
    continued, // stopped and continued during the wait (a terminal's only): nothing read
    ended,     // the input has ended, for good
  };
  outcome status = outcome::ended;
  std::size_t size = 0;
};

} // namespace twaddle
