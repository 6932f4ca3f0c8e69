// Takes the bracketed paste markers, ESC [ 200 ~ and ESC [ 201 ~, out of typed text, so that a
// terminal that sends them while words are typed never puts them into a word. A marker may be
// cut between two reads: its beginning at the end of one read is held back until the next
// shows whether it is a marker.
#pragma once

#include "input_buffer.h"

#include <cstddef>
#include <span>

namespace twaddle {

class paste_markers {
public:
  // Puts the bytes held back by the last strip() at the front of `into`, which has room for at
  // least `most_held` bytes; returns how many.
  std::size_t take_held(std::span<char> into);

  // Takes every whole marker out of the first n bytes of `into`, and holds back what could be
  // the beginning of one at their end; returns how many bytes are left in front.
  std::size_t strip(std::span<char> into, std::size_t n);

  static constexpr std::size_t most_held = 5;

private:
  char held_[most_held] = {};
  std::size_t held_count_ = 0;
};

// Typed text read from `from` with the markers taken out: a read that brings nothing but
// markers reads again. Bytes held back when the input ends, which began no marker after all,
// are given, and the end after them.
class paste_filtered final : public byte_source {
public:
  explicit paste_filtered(byte_source &from) : from_(from) {}
  bytes_read read_some(std::span<char> into) override;

private:
  byte_source &from_;
  paste_markers markers_;
  bool end_owed_ = false;
};

} // namespace twaddle
