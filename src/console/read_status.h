// What a wait for input comes to, for keys and for the words of a custom entry alike.
#pragma once

namespace twaddle {

// What a read of input came to.
enum class read_status {
  got_byte,  // a byte, or for a key read a key code
  timed_out, // nothing came within the time allowed
  continued, // the program was stopped and has been continued in the foreground during the
             // wait: nothing was read, the wait shows its screen again and goes on
  ended,     // the input has ended, for good
};

// A key read: a code when the status is got_byte.
struct key_read {
  read_status status = read_status::ended;
  unsigned char code = 0;
};

} // namespace twaddle
