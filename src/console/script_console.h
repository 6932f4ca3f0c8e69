// A console driven by strings, for tests and the fuzzer: it never touches a file descriptor.
#pragma once

#include "console.h"
#include "input_buffer.h"

#include <string>
#include <string_view>

namespace twaddle {

class script_console final : public console {
public:
  // Keys and words are the bytes of one stream, as when standard input is a pipe.
  static script_console piped(std::string_view input);
  // As on a terminal: keys come from `keys`; words come from `typed`, one line per read, and
  // each line is echoed to the screen as the terminal's line input would show it.
  static script_console typed(std::string_view keys, std::string_view typed);

  // Everything written so far; a screen clearing shows as its escape sequence.
  const std::string &screen() const { return screen_; }

  void write(std::string_view text) override { screen_ += text; }
  void clrscr() override;
  std::optional<unsigned char> getch() override { return keys_->next_byte(); }
  std::optional<std::size_t> read_word(std::span<char> out) override {
    return words_.read_word(out);
  }

  script_console(script_console &&) = delete;

private:
  class string_source final : public byte_source {
  public:
    string_source(std::string_view text, std::string *echo) : rest_(text), echo_(echo) {}
    std::size_t read_some(std::span<char> into) override;

  private:
    std::string_view rest_;
    std::string *echo_; // lines are handed out one at a time and echoed here, when set
  };

  script_console(std::string_view keys, std::string_view words, bool by_lines);

  std::string screen_;
  const std::string key_script_; // the console keeps its own copy of the scripts
  const std::string word_script_;
  string_source key_text_;
  string_source word_text_;
  input_buffer own_keys_;
  input_buffer words_;
  input_buffer *keys_;
};

} // namespace twaddle
