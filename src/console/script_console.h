// A console driven by strings, for tests and the fuzzer: it never touches a file descriptor.
#pragma once

#include "console.h"
#include "input_buffer.h"
#include "output_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace twaddle {

class script_console final : public console {
public:
  // Keys and words are the bytes of one stream, as when standard input is a pipe; output is
  // collected in 512-byte writes, as into a pipe. Each read of the input hands out at most the
  // next of `chunks` bytes, as a pipe hands out what has been written so far; once they are
  // used up, as much as is asked for.
  static script_console piped(std::string_view input, std::vector<std::size_t> chunks = {});
  // As on a terminal: keys come from `keys`; words come from `typed`, one line per read, and
  // each line is echoed to the screen as the terminal's line input would show it; every write
  // goes out at once.
  static script_console typed(std::string_view keys, std::string_view typed,
                              std::vector<std::size_t> chunks = {});

  // From now on, a write fails with ENOSPC once the program has written `limit` bytes; what
  // fits before is written, as a disk that fills up takes it. Nothing more is written or read.
  void fail_writes_after(std::size_t limit) { screen_sink_.limit = limit; }
  bool write_failed() const { return out_.error() != 0; }

  // Everything written so far, held-back output included; a screen clearing shows as its
  // escape sequence.
  const std::string &screen() {
    out_.flush();
    return screen_;
  }

  void write(std::string_view text) override { out_.write(text); }
  void clrscr() override;
  std::optional<unsigned char> getch() override;
  std::optional<std::size_t> read_word(std::span<char> out) override;

  script_console(script_console &&) = delete;

private:
  class string_source final : public byte_source {
  public:
    string_source(std::string_view text, std::string *echo, std::vector<std::size_t> chunks)
        : rest_(text), echo_(echo), chunks_(std::move(chunks)) {}
    std::size_t read_some(std::span<char> into) override;

  private:
    std::string_view rest_;
    std::string *echo_; // lines are handed out one at a time and echoed here, when set
    std::vector<std::size_t> chunks_;
    std::size_t next_chunk_ = 0;
  };

  class string_sink final : public byte_sink {
  public:
    explicit string_sink(std::string &screen) : screen_(screen) {}
    ssize_t write_some(const char *bytes, std::size_t size) override;
    void wait_writable() override {}
    std::size_t limit = static_cast<std::size_t>(-1);

  private:
    std::string &screen_;
    std::size_t written_ = 0;
  };

  script_console(std::string_view keys, std::string_view words, bool by_lines,
                 std::vector<std::size_t> chunks);

  std::string screen_;
  const std::string key_script_; // the console keeps its own copy of the scripts
  const std::string word_script_;
  string_source key_text_;
  string_source word_text_;
  input_buffer own_keys_;
  input_buffer words_;
  input_buffer *keys_;
  string_sink screen_sink_;
  output_buffer out_;
};

} // namespace twaddle
