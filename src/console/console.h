// The console as the rest of the program sees it: text out, keys and words in.
#pragma once

#include "shared/output.h"
#include "shared/word_source.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace twaddle {

// What a wait shows again once the program has been stopped and continued during it: the
// screen cleared first or not, then a text of the program's own, drawn as write_box draws it.
struct wait_screen {
  bool clear = false;
  std::string_view text;
};

class console : public output, public word_source {
public:
  // Blanks the screen and puts the cursor in the top-left corner.
  virtual void clrscr() = 0;

  // One key code, 0 to 255, without echo; nothing once key input has ended.
  virtual std::optional<unsigned char> getch() = 0;

  // Bracket the prompts and word reads of one custom entry. On a terminal the user's line
  // input is in force from before the first prompt to after the last read, so that whatever
  // is typed during the entry, between two reads too, can still be corrected.
  virtual void begin_words() {}
  virtual void end_words() {}

  // Writes a text of the program's own that may hold the menu box's characters. A screen that
  // cannot show them in UTF-8 gets its own line-drawing characters, or ASCII.
  virtual void write_box(std::string_view text) { write(text); }

  // What to show again should the program be stopped and continued in the foreground during
  // the waits that follow: the menu, a prompt, the question. Nothing when empty.
  virtual void show_again(wait_screen again) { (void)again; }
};

} // namespace twaddle
