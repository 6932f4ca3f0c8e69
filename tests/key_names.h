// Keys named as people read them, as xterm sends them: "a<c-f7>" is the letter a, then Ctrl-F7.
// A name in angle brackets is a key, after any of the modifiers s- (Shift), m- (Alt, sent as
// Escape first for a character), c- (Ctrl) and M- (Meta); every other character stands for
// itself. Keys: up down right left home end ins del pgup pgdn f1 to f12 tab kp5 (the keypad's
// 5), esc enter space bs (Backspace), ss3-up and the like (the cursor keys in application
// mode), kp-1 and the like (the keypad in application mode: kp-0 to kp-9, kp-enter, kp-* and
// the other signs), and any single character. The bytes are xterm's as the key oracle sends
// them, or another terminal's when the name begins with it: rxvt:, linux:, tmux: or vt100:.
#pragma once

#include "fuzz/terminal_keys.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace twaddle::test {

inline std::string key_named(std::string_view name) {
  reference::terminal sender = reference::terminal::xterm;
  for (const reference::terminal t : reference::terminals) {
    const std::string prefix = std::string(reference::name_of(t)) + ":";
    if (name.starts_with(prefix)) {
      sender = t;
      name.remove_prefix(prefix.size());
    }
  }
  reference::key_event e;
  if (name.starts_with("kp-") && name.size() > 3) {
    e.kind = reference::key_event::keypad;
    e.c = name == "kp-enter" ? U'\r' : static_cast<char32_t>(name[3]);
    const auto sent = reference::sent_by(sender, e);
    if (!sent) {
      throw std::invalid_argument("no keypad key named " + std::string(name));
    }
    return *sent;
  }
  int held = 0; // xterm's modifier parameter, less one
  for (;;) {
    const std::size_t dash = name.find('-');
    if (dash != 1 || name.size() == 2 || std::string_view("smcM").find(name[0]) == name.npos) {
      break;
    }
    held |= name[0] == 's'   ? reference::shift
            : name[0] == 'm' ? reference::alt
            : name[0] == 'c' ? reference::ctrl
                             : reference::meta;
    name.remove_prefix(2);
  }
  if (name.starts_with("ss3-")) {
    e.variant = 1;
    name.remove_prefix(4);
  }
  const char *const short_names[] = {"f1",    "f2",  "f3",   "f4",   "f5",   "f6",  "f7",   "f8",
                                     "f9",    "f10", "f11",  "f12",  "home", "up",  "pgup", "left",
                                     "right", "end", "down", "pgdn", "ins",  "del", "tab",  "kp5"};
  for (int i = 0; i < static_cast<int>(std::size(short_names)); ++i) {
    if (name == short_names[i]) {
      e.kind = reference::key_event::key;
      e.index = i;
      e.held = held;
    }
  }
  if (e.kind != reference::key_event::key) {
    char c = name == "esc"     ? '\x1b'
             : name == "enter" ? '\r'
             : name == "space" ? ' '
             : name == "bs"    ? '\x7f'
                               : '\0';
    if (c == '\0' && name.size() != 1) {
      throw std::invalid_argument("no key named " + std::string(name));
    }
    c = c != '\0' ? c : name[0];
    if ((held & reference::ctrl) != 0) { // Ctrl with a character: its control code
      c = c == ' ' || c == '@' || c == '2' ? '\0'
          : c >= 'a' && c <= 'z'           ? static_cast<char>(c - 'a' + 1)
                                           : static_cast<char>(c & 0x1F);
    }
    e.kind = (held & reference::alt) != 0 ? reference::key_event::alt_character
                                          : reference::key_event::character;
    e.c = static_cast<unsigned char>(c);
  }
  const auto sent = reference::sent_by(sender, e);
  if (!sent) {
    throw std::invalid_argument(std::string(reference::name_of(sender)) +
                                " sends no such key: " + std::string(name));
  }
  return *sent;
}

inline std::string keys(std::string_view text) {
  std::string sent;
  while (!text.empty()) {
    const std::size_t close = text.find('>');
    if (text.front() == '<' && close != std::string_view::npos && close > 1) {
      sent += key_named(text.substr(1, close - 1));
      text.remove_prefix(close + 1);
    } else {
      sent += text.front();
      text.remove_prefix(1);
    }
  }
  return sent;
}

} // namespace twaddle::test
