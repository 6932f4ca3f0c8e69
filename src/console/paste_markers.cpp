#include "paste_markers.h"

#include "escapes.h"

#include <cstring>
#include <string_view>

namespace twaddle {
namespace {

constexpr std::size_t marker_size = escapes::paste_start.size();
static_assert(escapes::paste_end.size() == marker_size);

// Whether these bytes match a marker, the start or the end, as far as they go. (Compared with
// memcmp: string_view's starts_with would bring in the C++ runtime's exceptions unoptimised.)
bool matches_marker(const char *bytes, std::size_t count) {
  const std::size_t n = count < marker_size ? count : marker_size;
  return std::memcmp(bytes, escapes::paste_start.data(), n) == 0 ||
         std::memcmp(bytes, escapes::paste_end.data(), n) == 0;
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
    if (bytes[i] == escapes::paste_start[0]) {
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

bytes_read paste_filtered::read_some(std::span<char> into) {
  if (end_owed_) {
    end_owed_ = false;
    return {bytes_read::outcome::ended};
  }
  for (;;) {
    const std::size_t held = markers_.take_held(into);
    const bytes_read got = from_.read_some(into.subspan(held));
    if (got.status == bytes_read::outcome::bytes) {
      if (const std::size_t left = markers_.strip(into, held + got.size); left > 0) {
        return {bytes_read::outcome::bytes, left};
      }
      continue; // nothing but markers
    }
    if (got.status == bytes_read::outcome::continued) {
      (void)markers_.strip(into, held); // still held: the next read shows what they are
      return got;
    }
    if (held > 0) {
      end_owed_ = true;
      return {bytes_read::outcome::bytes, held};
    }
    return got;
  }
}

} // namespace twaddle
