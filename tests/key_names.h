// Keys named as people read them, as xterm sends them: "a<c-f7>" is the letter a, then Ctrl-F7.
// A name in angle brackets is a key, after any of the modifiers s- (Shift), m- (Alt, sent as
// Escape first for a character), c- (Ctrl) and M- (Meta); every other character stands for
// itself. Keys: up down right left home end ins del pgup pgdn f1 to f12 tab esc enter space,
// ss3-up and the like (the cursor keys in application mode), and any single character.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace twaddle::test {

inline std::string key_named(std::string_view name) {
  int held = 0; // xterm's modifier parameter, less one
  for (;;) {
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash + 1 == name.size() || dash == 0 ||
        (name.substr(0, dash) != "s" && name.substr(0, dash) != "m" &&
         name.substr(0, dash) != "c" && name.substr(0, dash) != "M")) {
      break;
    }
    held |= name[0] == 's' ? 1 : name[0] == 'm' ? 2 : name[0] == 'c' ? 4 : 8;
    name.remove_prefix(dash + 1);
  }
  const std::string m = held != 0 ? ";" + std::to_string(held + 1) : "";
  struct letter_key {
    const char *name;
    char final;
  };
  for (const letter_key k : {letter_key{"up", 'A'},
                             {"down", 'B'},
                             {"right", 'C'},
                             {"left", 'D'},
                             {"home", 'H'},
                             {"end", 'F'}}) {
    if (name == k.name) {
      return held != 0 ? "\x1b[1" + m + k.final : std::string("\x1b[") + k.final;
    }
    if (name == std::string("ss3-") + k.name) {
      return std::string("\x1bO") + k.final;
    }
  }
  for (int f = 1; f <= 4; ++f) {
    if (name == "f" + std::to_string(f)) {
      const char final = static_cast<char>('P' + f - 1);
      return held != 0 ? "\x1b[1" + m + final : std::string("\x1bO") + final;
    }
  }
  struct number_key {
    const char *name;
    int number;
  };
  for (const number_key k : {number_key{"ins", 2},
                             {"del", 3},
                             {"pgup", 5},
                             {"pgdn", 6},
                             {"f5", 15},
                             {"f6", 17},
                             {"f7", 18},
                             {"f8", 19},
                             {"f9", 20},
                             {"f10", 21},
                             {"f11", 23},
                             {"f12", 24}}) {
    if (name == k.name) {
      return "\x1b[" + std::to_string(k.number) + m + "~";
    }
  }
  std::string plain;
  if (name == "tab") {
    plain = held == 1 ? "\x1b[Z" : "\t";
    held &= ~1;
  } else if (name == "esc") {
    plain = "\x1b";
  } else if (name == "enter") {
    plain = "\r";
  } else if (name == "space") {
    plain = " ";
  } else if (name.size() == 1) {
    plain = std::string(name);
  } else {
    throw std::invalid_argument("no key named " + std::string(name));
  }
  if ((held & 4) != 0) { // Ctrl with a character: its control code
    const char c = plain[0];
    plain = std::string(1, c == ' ' || c == '@' || c == '2' ? '\0'
                           : c >= 'a' && c <= 'z'           ? static_cast<char>(c - 'a' + 1)
                                                            : static_cast<char>(c & 0x1F));
  }
  return (held & 2) != 0 ? "\x1b" + plain : plain;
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
