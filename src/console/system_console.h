// The console of a real run: standard input and output, a terminal or not.
#pragma once

#include "console.h"
#include "input_buffer.h"
#include "key_decoder.h"
#include "output_buffer.h"
#include "terminal.h"

namespace twaddle {

// Standard input read as it comes, for a pipe or a file.
class stdin_source final : public byte_source {
public:
  std::size_t read_some(std::span<char> into) override;
};

// When standard input is a terminal, keys are read from it directly, one key press at a time,
// and words a line at a time. Otherwise keys and words are the bytes of one stream, in order.
// When standard output is a terminal, every write goes out at once and clrscr clears it;
// otherwise output goes in 512-byte writes and clrscr writes nothing.
class system_console final : public console {
public:
  system_console();

  void write(std::string_view text) override { out_.write(text); }
  void clrscr() override;
  std::optional<unsigned char> getch() override;
  std::optional<std::size_t> read_word(std::span<char> out) override {
    return input_.read_word(out);
  }

private:
  // Declared first so that it is destroyed last, after the output has been flushed.
  terminal terminal_;
  stdin_source stdin_;
  input_buffer input_;
  key_decoder keys_;
  bool screen_;
  output_buffer out_;
};

} // namespace twaddle
