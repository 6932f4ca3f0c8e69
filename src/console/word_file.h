// The words of a file, or of standard input, for a custom style given on the command line.
#pragma once

#include "file_text.h"
#include "input_buffer.h"
#include "platform.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace twaddle {

// A file of words, or standard input read for words without a menu, in which no word ends
// within this many bytes, white space before it included, is refused: it is no list of words
// (/dev/zero, say), and would be read for ever.
inline constexpr std::size_t word_limit = std::size_t{1} << 20;
inline constexpr std::string_view word_limit_text = "no word ends within 1 MiB";

// A source read one byte at a time, so that nothing after what is taken from it is read:
// standard input, as the words of `-w -`, after which the keys may follow.
class byte_at_a_time final : public byte_source {
public:
  explicit byte_at_a_time(byte_source &from) : from_(from) {}
  bytes_read read_some(std::span<char> into) override { return from_.read_some(into.first(1)); }

private:
  byte_source &from_;
};

// The words of a file, read as the custom entry reads typed words, each within word_limit;
// the file's text may be UTF-8 or UTF-16 (file_text.h). The file "-" is standard input.
class word_file final : public word_source {
public:
  static bool is_standard_input(const char *path) { return path[0] == '-' && path[1] == '\0'; }
  // What may follow the words in standard input: keys, which must not be read with them.
  enum class after { nothing, keys };

  // Opens the file; error() then says why it could not be.
  explicit word_file(const char *path, after then = after::keys)
      : file_(is_standard_input(path) ? file_source::standard_input() : file_source::open(path)),
        one_byte_(file_),
        text_(is_standard_input(path) && then == after::keys ? static_cast<byte_source &>(one_byte_)
                                                             : file_,
              file_.is_typed()),
        input_(text_, word_limit) {}
  ~word_file() { file_.close(); }
  word_file(const word_file &) = delete;
  word_file &operator=(const word_file &) = delete;

  std::optional<std::size_t> read_word(std::span<char> out) override;
  // The errno of the open or the read that failed, 0 if none has.
  int error() const { return file_.error(); }
  // Whether a read met word_limit: no word ended within it.
  bool word_too_long() const { return input_.word_too_long(); }
  // Whether a person types the words, at a terminal or console.
  bool is_typed() const { return file_.is_typed(); }
  // After the last word of standard input, with keys to follow: the white space that ended the
  // word is the words', and so are a CR's LF after it, and where the words are typed the rest
  // of their line. Returns the byte read beyond that (after a lone CR), which is the first key.
  std::optional<unsigned char> end_words();

private:
  file_source file_;
  byte_at_a_time one_byte_;
  file_text text_;
  input_buffer input_;
};

} // namespace twaddle
