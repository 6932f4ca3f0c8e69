// The console of a real run on Windows: the console's rules (console_core.h) over standard
// input and output, the Windows console or not. On the console keys are read one at a time
// without echo, as key events; words a line at a time in the console's own line input; text
// is written as UTF-16. Pipes and files get the program's own bytes: UTF-8, LF only, in
// 512-byte writes, as on every other platform.
#pragma once

#include "console/console_core.h"
#include "console_keys.h"
#include "text_conversion.h"

#include <optional>

namespace twaddle {

// A handle read as it comes: standard input from a pipe or a file, or a file of words.
class handle_source final : public byte_source {
public:
  explicit handle_source(HANDLE h) : handle_(h) {}
  bytes_read read_some(std::span<char> into) override;
  // The errno of the read that failed, 0 if none has; the input has ended then too.
  int error() const { return error_; }

private:
  HANDLE handle_;
  int error_ = 0;
};

// A handle written: on the console as UTF-16 (the screen cleared as the console can), else
// byte for byte.
class handle_sink final : public byte_sink {
public:
  explicit handle_sink(HANDLE h);
  ssize_t write_some(const char *bytes, std::size_t size) override;
  void wait_writable() override {}
  bool is_console() const { return console_; }
  // Whether the console itself understands the clearing sequence; the sink clears the screen
  // in its place otherwise.
  void set_escapes_understood(bool understood) { escapes_ = understood; }

private:
  bool write_text(const char *bytes, std::size_t size);
  HANDLE handle_;
  bool console_;
  bool escapes_ = false;
  utf8_to_utf16 convert_;
};

// The console's keyboard: key events for keys, its line input for typed words.
class console_keyboard final : public key_source, public byte_source {
public:
  explicit console_keyboard(HANDLE in) : in_(in) {}
  key_read next_key() override;
  bool alone() const override { return false; }
  std::optional<unsigned char> suspend_key() const override { return std::nullopt; }
  void suspend() override {}
  void line_input() override;
  void key_input() override;
  bytes_read read_some(std::span<char> into) override;
  int error() const { return error_; }

private:
  HANDLE in_;
  console_keys keys_;
  unsigned char codes_[2] = {};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  WORD repeats_ = 0;
  KEY_EVENT_RECORD repeated_{};
  utf16_to_utf8 convert_;
  bool words_ended_ = false;
  int error_ = 0;
};

// The words of a file, read as the custom entry reads typed words.
class word_file final : public word_source {
public:
  explicit word_file(const char *path);
  ~word_file();
  word_file(const word_file &) = delete;
  word_file &operator=(const word_file &) = delete;

  std::optional<std::size_t> read_word(std::span<char> out) override;
  int error() const { return open_error_ != 0 ? open_error_ : source_.error(); }

private:
  HANDLE handle_;
  int open_error_ = 0;
  handle_source source_;
  input_buffer input_;
};

// Standard input and output as plain streams, for a story on its own.
class plain_console {
public:
  plain_console();
  plain_console(const plain_console &) = delete;
  plain_console &operator=(const plain_console &) = delete;

  console &con() { return core_; }
  int finish();

private:
  handle_source stdin_;
  handle_sink stdout_;
  console_core core_;
};

class system_console {
public:
  system_console();
  ~system_console();
  system_console(const system_console &) = delete;
  system_console &operator=(const system_console &) = delete;

  console &con() { return *core_; }
  // Writes out what is held back, puts the console's modes and code pages back, and reports
  // what failed. Returns the exit status, 0 or 1.
  int finish();

private:
  handle_source stdin_;
  std::optional<console_keyboard> keyboard_; // when standard input is the console
  handle_sink stdout_;
  std::optional<console_core> core_;
};

} // namespace twaddle
