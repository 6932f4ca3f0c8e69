#include "file_text.h"

#include "platform.h"

#include "shared/utf8.h"

#include <algorithm>

namespace twaddle {
namespace {

bool starts_with(const char *bytes, std::size_t size, std::initializer_list<unsigned char> mark) {
  if (size < mark.size()) {
    return false;
  }
  std::size_t i = 0;
  for (const unsigned char b : mark) {
    if (static_cast<unsigned char>(bytes[i++]) != b) {
      return false;
    }
  }
  return true;
}

} // namespace

bool file_text::read_more() {
  if (ended_) {
    return false;
  }
  if (begin_ > 0) {
    std::copy(held_.begin() + static_cast<std::ptrdiff_t>(begin_),
              held_.begin() + static_cast<std::ptrdiff_t>(end_), held_.begin());
    end_ -= begin_;
    begin_ = 0;
  }
  const bytes_read got = file_.read_some(std::span<char>(held_).subspan(end_));
  if (got.status != bytes_read::outcome::bytes || got.size == 0) {
    ended_ = true;
    return false;
  }
  end_ += got.size;
  return true;
}

// The byte-order mark, if any, in the first three bytes; it is no part of the text. Without
// one, two characters of UTF-16 whose high bytes are zero (ASCII, as a list of words begins)
// and whose low bytes are not; the zeros are no UTF-8 text's, where a NUL is rare.
void file_text::find_form() {
  while (end_ < 4 && read_more()) {
  }
  const char *start = held_.data();
  const auto zero_then_not = [&](std::size_t zero, std::size_t other) {
    return end_ >= 4 && start[zero] == 0 && start[zero + 2] == 0 && start[other] != 0 &&
           start[other + 2] != 0;
  };
  if (starts_with(start, end_, {0xEF, 0xBB, 0xBF})) {
    form_ = form::utf8;
    begin_ = 3;
  } else if (starts_with(start, end_, {0xFF, 0xFE})) {
    form_ = form::utf16_little;
    begin_ = 2;
  } else if (starts_with(start, end_, {0xFE, 0xFF})) {
    form_ = form::utf16_big;
    begin_ = 2;
  } else if (zero_then_not(1, 0)) {
    form_ = form::utf16_little;
  } else if (zero_then_not(0, 1)) {
    form_ = form::utf16_big;
  } else {
    form_ = form::utf8;
  }
}

bytes_read file_text::read_some(std::span<char> into) {
  if (form_ == form::unknown) {
    find_form();
  }
  return form_ == form::utf8 ? read_utf8(into) : read_utf16(into);
}

// Whole characters from what is held, as many as `into` has room for: a character cut short
// by the end of what is held waits for the next read, unless it comes first (or the file has
// ended), when its bytes are read on to know whether it is UTF-8.
bytes_read file_text::read_utf8(std::span<char> into) {
  std::size_t n = 0;
  while (into.size() - n >= 4) {
    if (begin_ == end_ && (n > 0 || !read_more())) {
      break;
    }
    const char *at = held_.data() + begin_;
    const auto lead = static_cast<unsigned char>(*at);
    const std::size_t length = utf8::length(lead);
    std::size_t whole = 1; // bytes of a well-formed character held
    while (whole < length && begin_ + whole < end_ &&
           utf8::is_continuation(static_cast<unsigned char>(at[whole])) &&
           (whole > 1 || utf8::fits_second(lead, static_cast<unsigned char>(at[1])))) {
      ++whole;
    }
    if (whole < length && begin_ + whole == end_ && !ended_) {
      if (n > 0) {
        break; // given out next time
      }
      read_more();
      continue;
    }
    if (length > 0 && whole == length) {
      std::copy_n(at, whole, into.data() + n);
      n += whole;
      begin_ += whole;
    } else {
      n += legacy_to_utf8(lead, into.data() + n);
      ++begin_;
    }
  }
  if (n == 0) {
    return {bytes_read::outcome::ended};
  }
  return {bytes_read::outcome::bytes, n};
}

// Whole code units from what is held, as many as `into` has room for in UTF-8 (three bytes
// each at most, and four for a pair of surrogates that another call began). A byte left alone
// at the end of the file is no code unit, and is dropped.
bytes_read file_text::read_utf16(std::span<char> into) {
  constexpr std::size_t most_units = 256;
  const std::size_t room = into.size() < 7 ? 1 : std::min((into.size() - 4) / 3, most_units);
  for (;;) {
    if (end_ - begin_ < 2 && !read_more()) {
      return {bytes_read::outcome::ended};
    }
    if (end_ - begin_ < 2) {
      continue;
    }
    char16_t units[most_units];
    std::size_t count = 0;
    for (; count < room && end_ - begin_ >= 2; ++count, begin_ += 2) {
      const auto first = static_cast<unsigned char>(held_[begin_]);
      const auto second = static_cast<unsigned char>(held_[begin_ + 1]);
      units[count] = form_ == form::utf16_little ? static_cast<char16_t>(first | second << 8)
                                                 : static_cast<char16_t>(first << 8 | second);
    }
    if (const std::size_t n = convert_.convert(units, count, into.data()); n > 0) {
      return {bytes_read::outcome::bytes, n};
    }
  }
}

} // namespace twaddle
