// The text of a file of words as the program reads it: UTF-8, with a byte-order mark at its
// start left out, or UTF-16 in either byte order, known by its mark or, without one, by the
// zero bytes of its first two characters, read as the same text in UTF-8. A byte that begins
// no well-formed UTF-8 character is read as the character it is in the code page such files
// are saved in (Notepad's "ANSI", platform.h), so that a file saved so reads as it shows. Windows'
// Notepad saves all of these.
#pragma once

#include "input_buffer.h"
#include "text_conversion.h"

#include <array>
#include <cstddef>
#include <span>

namespace twaddle {

class file_text final : public byte_source {
public:
  // Text typed at a terminal or console is UTF-8 or its bytes, with no mark to look for, so
  // nothing is read ahead to find one: each line is given as soon as it is typed.
  explicit file_text(byte_source &file, bool typed = false)
      : file_(file), form_(typed ? form::utf8 : form::unknown) {}
  file_text(const file_text &) = delete;
  file_text &operator=(const file_text &) = delete;

  // `into` has room for 7 bytes at least, as the input buffer's always has: one code unit in
  // UTF-8, and a surrogate held from the last read.
  bytes_read read_some(std::span<char> into) override;

private:
  enum class form { unknown, utf8, utf16_little, utf16_big };

  // Reads more of the file behind what is held; false once it has ended.
  bool read_more();
  void find_form();
  bytes_read read_utf8(std::span<char> into);
  bytes_read read_utf16(std::span<char> into);

  byte_source &file_;
  form form_;
  std::array<char, 2048> held_{}; // read from the file, not yet given out
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  utf16_to_utf8 convert_;
};

} // namespace twaddle
