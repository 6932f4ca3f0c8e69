/*
 * Decodes a run by consuming bytes from the front, so the order of the reads is the input format.
 * Header fields come first, and what remains is the script. Without a keyboard it is all words;
 * with one, events_from turns its first part into key presses.
 */
#include "run_input.h"

#include "terminal_keys.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr reference::screen screens[] = {
    reference::screen::terminal, reference::screen::dumb, reference::screen::eight_bit,
    reference::screen::dumb_eight_bit, reference::screen::file};

} // namespace

bool decode_run(std::string_view in, run_input &out) {
  if (in.size() < 3) {
    return false;
  }
  auto byte = [&] {
    const auto b = static_cast<std::uint8_t>(in.front());
    in.remove_prefix(1);
    return b;
  };
  reference::script &s = out.s;
  s.seed = static_cast<std::uint16_t>(byte() | byte() << 8);
  const std::uint8_t flags = byte();
  s.keyboard = (flags & 1) != 0;
  const bool failing = (flags & 2) != 0;
  const unsigned kind = flags >> 5;
  // Kinds 5 to 7 wrap round to the first three screens: 6 gives dumb.
  s.out = screens[kind % 5];
  if (failing) {
    if (in.size() < 2) {
      return false;
    }
    const unsigned value = byte() | byte() << 8;
    if ((value & 0x8000U) != 0) {
      out.most_per_write = 1 + (value & 0x3FU); // short writes that never fail
    } else {
      out.limit = value;
    }
  }
  if (s.keyboard && kind >= 5 && in.size() >= 2) {
    s.suspend_key = byte();
    s.suspend_thrown_away = (byte() & 1) != 0;
  }
  for (int k = (flags >> 2) & 7; k > 0 && !in.empty(); --k) {
    out.chunks.push_back(std::size_t{byte()} + 1);
  }
  if (!s.keyboard) {
    s.words = in;
    return true;
  }
  // With no 0xFF, cut becomes in.size(): everything is keys, and the clamp below leaves words
  // empty instead of letting substr throw.
  const std::size_t cut = std::min(in.find('\xff'), in.size());
  const bool utf8 =
      s.out != reference::screen::eight_bit && s.out != reference::screen::dumb_eight_bit;
  for (const reference::sent_key &k : reference::events_from(in.substr(0, cut), utf8)) {
    if (k.codes.empty()) {
      continue; // a paste, a mouse click or a focus change is no key press
    }
    twaddle::key_press press{{}, k.alone};
    for (const int c : k.codes) {
      press.codes.push_back(static_cast<unsigned char>(c));
      out.codes += static_cast<char>(c);
      // One entry per code, not per press, keeps alone in step with codes.
      s.alone.push_back(k.alone);
    }
    out.presses.push_back(press);
  }
  // Set only after the loop, since appending to codes can move its buffer.
  s.keys = out.codes;
  s.words = in.substr(std::min(cut + 1, in.size()));
  return true;
}
