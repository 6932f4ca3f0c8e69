// Where the story's text goes: the screen, a file or pipe, or a test's string. The story and
// the words know nothing more of the console than this.
#pragma once

#include <string_view>

namespace twaddle {

class output {
public:
  // Passes the text on unchanged.
  virtual void write(std::string_view text) = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~output() = default;
};

} // namespace twaddle
