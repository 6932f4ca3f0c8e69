// Standard output or standard error as a Windows handle: on the console, text written as
// UTF-16, the screen cleared as the console can; into a pipe or a file, in the code page that
// cmd's own commands write there, which is the one that `type` and `more` show and PowerShell
// reads a program's output in.
#pragma once

#include "console/output_buffer.h"
#include "console/text_conversion.h"

#include <windows.h>

namespace twaddle {

// Whether the handle is a console's: GetConsoleMode answers for it.
bool is_console_handle(HANDLE h);

class handle_sink final : public byte_sink {
public:
  explicit handle_sink(HANDLE h);
  ssize_t write_some(const char *bytes, std::size_t size) override;
  void wait_writable() override {}
  bool is_console() const { return console_; }
  // Whether the console itself understands the clearing sequence; the sink clears the screen
  // in its place otherwise.
  void set_escapes_understood(bool understood) { escapes_ = understood; }
  // Whether text into a pipe or a file can hold the menu box's characters: UTF-8 can, and so
  // can code pages such as 437 and 850, whose double lines are the PC's own; 1252 cannot.
  bool holds_box_characters() const { return box_; }

private:
  bool write_text(const char *bytes, std::size_t size);
  bool write_in_code_page(const char *bytes, std::size_t size);
  bool write_all(const char *bytes, std::size_t size);
  HANDLE handle_;
  bool console_;
  bool escapes_ = false;
  // Off the console: the code page written in, CP_UTF8 for the program's bytes as they are.
  UINT code_page_;
  bool box_;
  utf8_to_utf16 convert_;
};

} // namespace twaddle
