// A plain model of a whole scripted run, written apart from the program: it shares no code
// with src/ and says what the screen must show for given input, seed and chunking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

struct script {
  std::uint16_t seed = 0;
  bool typed = false;              // keys and typed lines apart, as on a terminal
  std::string_view keys;           // typed: the keys
  std::string_view words;          // typed: the lines typed; piped: keys and words alike
  std::vector<std::size_t> chunks; // the most each read of `words` hands out, in turn
};

// What shows on the screen: the program's own output and the terminal's echo of typed lines,
// in the order they come, each piece marked with its origin.
struct piece {
  bool echo;
  std::string text;
};

std::vector<piece> run(const script &s);

// The screen as the pieces make it, cut where the program has written `limit` bytes of its
// own (a failing output takes no more, and nothing is read or echoed after it).
std::string screen(const std::vector<piece> &pieces, std::size_t limit = std::string::npos);

} // namespace reference
