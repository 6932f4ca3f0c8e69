#include "paste_markers.h"

#include <cstring>
#include <string_view>

namespace twaddle {
namespace {

constexpr std::string_view start_marker = "\x1b[200~";
constexpr std::size_t marker_size = start_marker.size();

// Whether these bytes match a marker as far as they go: ESC [ 2 0, then 0 or 1, then ~.
bool matches_marker(const char *bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && i < marker_size; ++i) {
    const bool fits = i == 4 ? bytes[i] == '0' || bytes[i] == '1' : bytes[i] == start_marker[i];
    if (!fits) {
      return false;
    }
  }
  return true;
}

} // namespace

std::size_t paste_markers::take_held(std::span<char> into) {
  const std::size_t count = held_count_;
  std::memcpy(into.data(), held_, count);
  held_count_ = 0;
  return count;
}

std::size_t paste_markers::strip(std::span<char> into, std::size_t n) {
  char *bytes = into.data();
  std::size_t kept = 0;
  std::size_t i = 0;
  while (i < n) {
    if (bytes[i] == start_marker[0]) {
      const std::size_t left = n - i;
      if (left >= marker_size && matches_marker(bytes + i, marker_size)) {
        i += marker_size;
        continue;
      }
      if (left < marker_size && matches_marker(bytes + i, left)) {
        std::memcpy(held_, bytes + i, left);
        held_count_ = left;
        break;
      }
    }
    bytes[kept++] = bytes[i++];
  }
  return kept;
}

} // namespace twaddle
