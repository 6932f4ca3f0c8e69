/*
 * Turns one console key event into the bytes a PC program would read for it, testing special keys
 * first, then Alt combinations, then typed characters. The event's repeat count is not looked at:
 * the keyboard's next_key calls codes_of once for each repeat.
 */
#include "console_keys.h"

#include "console/pc_keyboard.h"

namespace twaddle {
namespace {

using namespace pc_keyboard;

key key_of(WORD virtual_key) {
  if (virtual_key >= VK_F1 && virtual_key <= VK_F12) {
    // Relies on the function keys being consecutive in both numberings: VK_F3 gives f1 + 2.
    return static_cast<key>(f1 + (virtual_key - VK_F1));
  }
  switch (virtual_key) {
  case VK_HOME:
    return home;
  case VK_UP:
    return up;
  case VK_PRIOR:
    return page_up;
  case VK_LEFT:
    return left;
  case VK_RIGHT:
    return right;
  case VK_END:
    return end;
  case VK_DOWN:
    return down;
  case VK_NEXT:
    return page_down;
  case VK_INSERT:
    return insert;
  case VK_DELETE:
    return del;
  case VK_TAB:
    return tab;
  case VK_CLEAR: // keypad 5 with Num Lock off
    return keypad_5;
  default:
    return no_key;
  }
}

} // namespace

std::size_t console_keys::codes_of(const KEY_EVENT_RECORD &e, unsigned char out[2]) {
  if (!e.bKeyDown) {
    return 0;
  }
  const DWORD state = e.dwControlKeyState;
  bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  // Windows reports AltGr as right Alt with left Ctrl. Unless both are dropped, a character typed
  // with it would be taken for an Alt combination below.
  if ((state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0) {
    ctrl = alt = false; // AltGr types characters: it is no modifier
  }
  const int held = ((state & SHIFT_PRESSED) != 0 ? shift_held : 0) | (ctrl ? ctrl_held : 0) |
                   (alt ? alt_held : 0);
  wchar_t c = e.uChar.UnicodeChar;
  if (const key k = key_of(e.wVirtualKeyCode); k != no_key) {
    // Tab alone is a plain character; with a modifier it goes out as 0 and a scan code.
    if (k == tab && held == 0) {
      out[0] = '\t';
      return 1;
    }
    out[0] = 0;
    out[1] = scan_code(k, held);
    return 2;
  }
  if (e.wVirtualKeyCode == VK_ESCAPE) {
    c = 27; // some consoles give Escape no character
  }
  if (alt) {
    if (c == L' ') {
      out[0] = ' ';
      return 1;
    }
    wchar_t typed = c;
    // Virtual key codes of letters and digits equal their ASCII codes, so an Alt key that came
    // without a character can still be looked up.
    if (typed == 0 && ((e.wVirtualKeyCode >= 'A' && e.wVirtualKeyCode <= 'Z') ||
                       (e.wVirtualKeyCode >= '0' && e.wVirtualKeyCode <= '9'))) {
      typed = static_cast<wchar_t>(e.wVirtualKeyCode);
    }
    if (typed > 0 && typed < 0x80) {
      // A character with no Alt scan code falls through and is sent as if typed without Alt.
      if (const unsigned char scan = alt_scan(static_cast<unsigned char>(typed)); scan != 0) {
        out[0] = 0;
        out[1] = scan;
        return 2;
      }
    }
  }
  // Must come before the test for no character, which would drop this key.
  if (c == 0 && ctrl && e.wVirtualKeyCode == '2') {
    out[0] = 0; // Ctrl-2, which types NUL
    out[1] = ctrl_2_scan;
    return 2;
  }
  if (c == 0) {
    return 0; // a modifier alone, or a key that types nothing
  }
  // The halves of a surrogate pair come as separate events; giving nothing for the first makes the
  // pair count as one key.
  if (c >= 0xD800 && c < 0xDC00) {
    high_surrogate_ = c;
    return 0;
  }
  if (c >= 0xDC00 && c < 0xE000) {
    high_surrogate_ = 0;
    out[0] = no_such_character; // code page 437 has nothing outside the BMP
    return 1;
  }
  high_surrogate_ = 0;
  // ASCII, control codes included, passes unchanged, so Ctrl-C stays 3.
  out[0] = c < 0x80 ? static_cast<unsigned char>(c) : cp437_code(c);
  return 1;
}

} // namespace twaddle
