// The console's own line input, read as UTF-16 and given as UTF-8: the words of a custom
// entry, and of a story alone typed at the console, whatever the console's code page. A Ctrl-Z
// typed in a line ends the input, as on the PC.
#pragma once

#include "console/input_buffer.h"

#include <windows.h>

namespace twaddle {

// A read of the lines typed at `in`; what it must know from one read to the next (whether the
// input has ended, and the errno of a read that failed) is its owner's, so that a reader made
// for one read goes on where the last left off.
class console_lines final : public byte_source {
public:
  console_lines(HANDLE in, bool &ended, int &error) : in_(in), ended_(ended), error_(error) {}
  bytes_read read_some(std::span<char> into) override;

private:
  HANDLE in_;
  bool &ended_;
  int &error_;
};

} // namespace twaddle
