// A plain model of a whole run, written apart from the program: it shares no code with src/
// and says only what a user can see. Bytes in (keys, typed words), bytes out, where the run
// ends, and what the screen shows each time the program waits for more input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

// What standard output is.
enum class screen {
  terminal,       // a UTF-8 terminal: cleared, the box in UTF-8, every write at once
  dumb,           // a dumb terminal: never cleared, every write at once
  eight_bit,      // a terminal that is not UTF-8: cleared, the box in line-drawing characters
  dumb_eight_bit, // a dumb terminal that is not UTF-8: never cleared, the box in ASCII
  file,           // a pipe or file: never cleared, written in 512-byte blocks
};

struct script {
  std::uint16_t seed = 0;
  // Keys from a keyboard, apart from the typed words; else keys and words are one stream.
  bool keyboard = false;
  std::string_view keys;  // keyboard: the keys
  std::string_view words; // keyboard: what is typed for the words; else keys and words alike
  screen out = screen::terminal;
  std::optional<unsigned char> suspend_key; // keyboard: the user's suspend key, if any
  // keyboard: for each key code, whether its key press came as one byte (only such a press
  // suspends); empty when every press is one byte. The suspend key's byte in the typed words
  // is no text: it suspends the program while a word is read.
  std::vector<bool> alone;
  // Whether the kernel throws each suspend away (no job-control parent): the program is never
  // stopped and shows nothing again. Otherwise it is stopped and continued in the foreground.
  bool suspend_thrown_away = false;
};

struct transcript {
  std::string screen; // everything the program writes, to the end of the run
  // How much of `screen` the program has written when it first asks for key i (keyboard) or
  // for byte j of `words`; i and j run to the size of their input, where it meets the end.
  std::vector<std::size_t> at_key;
  std::vector<std::size_t> at_byte;
  std::size_t stops = 0; // how many times the suspend key suspended the program
};

transcript run(const script &s);

// The story told from these 28 words by a generator seeded with `seed` that has already told
// `earlier` stories.
std::string story(const std::array<std::string, 28> &words, std::uint16_t seed, int earlier = 0);

} // namespace reference
