// The console as the rest of the program sees it: text out, keys and words in.
#pragma once

#include "shared/output.h"
#include "shared/word_entry.h"

#include <optional>
#include <string_view>

namespace twaddle {

// What a wait shows again once the program has been stopped and continued during it, or at a
// key wait once the terminal's size has changed: the screen cleared first or not, then a text of
// the program's own, drawn as write_box draws it where it is the menu box, else as it stands. The
// text begins on a line of its own: line breaks at its start are shown as one.
struct wait_screen {
  bool clear = false;
  std::string_view text;
  bool box = false;
};

class console : public output, public word_entry {
public:
  // Blanks the screen and puts the cursor in the top-left corner. A screen that cannot be
  // cleared (a pipe, a file, a dumb terminal) gets a line break instead where the cursor was
  // left in the middle of a line, so that what follows starts a line of its own there too.
  virtual void clrscr() = 0;

  // One key code, 0 to 255, without echo; nothing once key input has ended. `again` is what
  // the wait shows again after a stop: the menu, the question, or nothing.
  virtual std::optional<unsigned char> getch(wait_screen again) = 0;

  // Writes a text of the program's own that may hold the menu box's characters. A screen that
  // cannot show them in UTF-8 gets its own line-drawing characters, or ASCII.
  virtual void write_box(std::string_view text) = 0;

protected:
  // Never destroyed through this interface, so the destructor need not be virtual.
  ~console() = default;
};

} // namespace twaddle
