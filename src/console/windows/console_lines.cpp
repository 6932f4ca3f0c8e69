#include "console_lines.h"

#include "console/text_conversion.h"
#include "windows_errors.h"

namespace twaddle {
namespace {

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

bytes_read console_lines::read_some(std::span<char> into) {
  // Three bytes of UTF-8 at most for each code unit, and four for a surrogate pair whose
  // second half is read after the rest.
  constexpr std::size_t most_units = 1024;
  char16_t units[most_units + 1];
  const std::size_t room = into.size() < 8 ? 1 : (into.size() - 4) / 3;
  const DWORD ask = static_cast<DWORD>(room < most_units ? room : most_units);
  while (!ended_) {
    DWORD got = 0;
    if (ReadConsoleW(in_, units, ask, &got, nullptr) == 0) {
      error_ = errno_of(GetLastError());
      return {bytes_read::outcome::ended};
    }
    if (got == 0) {
      break;
    }
    // A character cut between two reads is read whole here, so that nothing is held back
    // from one read to the next.
    if (is_high_surrogate(units[got - 1])) {
      DWORD more = 0;
      if (ReadConsoleW(in_, units + got, 1, &more, nullptr) != 0) {
        got += more;
      }
    }
    // Ctrl-Z typed in a line marks the end of input, as on the PC.
    for (DWORD i = 0; i < got; ++i) {
      if (units[i] == 0x1A) {
        ended_ = true;
        got = i;
        break;
      }
    }
    utf16_to_utf8 convert;
    if (const std::size_t n = convert.convert(units, got, into.data()); n > 0) {
      return {bytes_read::outcome::bytes, n};
    }
  }
  ended_ = true;
  return {bytes_read::outcome::ended};
}

} // namespace twaddle
