// Key events as terminals send them, and the codes the PC gives for each, written apart from
// the program: the PC's codes come from the PC's own tables, the bytes from what each terminal
// sends for a key. Nothing here parses bytes; a decoder is right when it turns what a terminal
// sent back into the PC's codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// The PC's scan codes of a key, alone and with Shift, Ctrl or Alt held.
struct pc_key {
  const char *name;
  int plain, shift, ctrl, alt;
};

// F1 to F12, Home, Up, Page Up, Left, Right, End, Down, Page Down, Insert, Delete, Tab and
// keypad 5 (cursor keys off), in that order.
const std::vector<pc_key> &pc_keys();

// Alt with a character key: the scan code of that key on the PC keyboard, -1 if it has none.
// Letters (either case), digits, the punctuation of the US layout, Escape, Backspace (8 or
// 127) and Enter. Alt-Space is the one code 32.
int alt_scan(char c);

// The code page 437 code of a Unicode character, -1 if it has none: the platform's converter
// (iconv's CP437) for 128 to 255, and the PC's pictures for 1 to 31 and 127.
int cp437_code(char32_t c);

enum class terminal { xterm, rxvt, linux_console, tmux, vt100 };
inline constexpr terminal terminals[] = {terminal::xterm, terminal::rxvt, terminal::linux_console,
                                         terminal::tmux, terminal::vt100};
const char *name_of(terminal t);

// The modifiers of a key event, numbered as xterm numbers them.
inline constexpr int shift = 1, alt = 2, ctrl = 4, meta = 8;

enum class mouse_form { x10, utf8, sgr, urxvt };

struct key_event {
  enum kind_of {
    key,           // pc_keys()[index] with `held`
    character,     // `c` typed: a control byte (0 is Ctrl-Space), ASCII or any character
    alt_character, // Alt with the character key `c`
    keypad,        // the keypad in application mode, the key that shows `c` (13: Enter)
    paste,         // `text` pasted; with `cut`, the end marker never comes
    mouse,         // a click: `index` the button, `column` and `row` from 1, in `form`
    focus,         // `index` 1 for focus in, 0 for out
  } kind = character;
  int index = 0;
  int held = 0;
  char32_t c = 0;
  std::string text;
  bool cut = false;
  int column = 1, row = 1;
  mouse_form form = mouse_form::x10;
  // Which of a terminal's two ways: cursor keys in normal (0) or application (1) mode.
  int variant = 0;
};

// The bytes the terminal sends for the event, UTF-8 or not; nothing when it cannot send it,
// or cannot send it apart from another key.
std::optional<std::string> sent_by(terminal t, const key_event &e, bool utf8 = true);

// The codes the PC gives for the event, from the PC's tables; none for a mouse click, a focus
// change or a paste. With utf8 false, a character above ASCII is the byte the terminal sent.
std::vector<int> pc_codes(const key_event &e, bool utf8 = true);

// How long the sender must go quiet after the event before the next one, in milliseconds:
// past the escape timeout after what could begin a longer key press, past the paste timeout
// after a paste that is cut; 0 otherwise.
int quiet_after(const key_event &e, const std::string &sent);

// One key event as it arrives: its bytes (all at once), the quiet after it, and the codes.
struct sent_key {
  std::string bytes;
  int quiet_ms = 0;
  std::vector<int> codes;
  bool alone = false; // a key press of one byte, given as it came
};

// Key events made from fuzzer bytes, each sent by one of the terminals: every input makes some
// run of events that a terminal can send.
std::vector<sent_key> events_from(std::string_view in, bool utf8);

// The UTF-8 form of a character.
std::string utf8_of(char32_t c);

} // namespace reference
