// The PC keyboard's codes: the scan codes of its keys alone and with Shift, Ctrl or Alt, the
// codes of Alt with a character key, and code page 437, the characters its codes stand for.
// Every reader of keys, whatever a platform sends, gives its keys these codes.
#pragma once

namespace twaddle::pc_keyboard {

// The keys that have scan codes of their own, with each modifier.
// clang-format off
enum key : unsigned char {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, page_up, left, right, end, down, page_down, insert, del, tab, keypad_5,
  no_key
};
// clang-format on

// The modifiers as terminals number them: the parameter m of `CSI 1;m X` is 1 + these.
constexpr int shift_held = 1, alt_held = 2, ctrl_held = 4, meta_held = 8;

// The scan code of a key with these modifiers held. With several held the PC's priority
// applies: Alt (or Meta), then Ctrl, then Shift.
unsigned char scan_code(key k, int held);

// The scan code of Alt with a character key: a letter in either case, a digit, the
// punctuation of the US layout, Escape, Backspace (8 or 127), Enter (13) or Tab; 0 if it has
// none. Alt-Space is not here: the PC gives it as the one code 32.
unsigned char alt_scan(unsigned char c);

// The NUL byte (Ctrl-2, Ctrl-@, Ctrl-Space) is the PC's Ctrl-2: 0 and this scan code.
constexpr unsigned char ctrl_2_scan = 3;

// The code of a character that code page 437 does not have: a key without an action.
constexpr unsigned char no_such_character = '?';

// The code page 437 code of a character above ASCII; no_such_character if it has none.
unsigned char cp437_code(char32_t c);

} // namespace twaddle::pc_keyboard
