// The Windows platform: handles as byte sources and sinks, and a run on the Windows console.
// On the console keys are read one at a time without echo, as key events; words a line at a
// time in the console's own line input; text is written as UTF-16. Pipes and files get the
// program's own text, LF only, in 512-byte writes, as on every other platform, in the code
// page of the console (console_output.h).
#include "console/runs.h"

#include "command_line_split.h"
#include "console/console_core.h"
#include "console/text_conversion.h"
#include "console_keys.h"
#include "console_lines.h"
#include "console_output.h"
#include "windows_console.h"
#include "windows_errors.h"

#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace twaddle {
namespace {

// The console's keyboard: key events for keys, its line input for typed words.
class console_keyboard final : public key_source, public byte_source {
public:
  console_keyboard(HANDLE in, windows_console &owner)
      : in_(in), owner_(owner), lines_(in, lines_ended_, lines_error_) {}
  key_read next_key() override;
  bool alone() const override { return false; }
  std::optional<unsigned char> suspend_key() const override { return std::nullopt; }
  void suspend() override {}
  void line_input() override;
  void key_input() override;
  bytes_read read_some(std::span<char> into) override { return lines_.read_some(into); }
  int error() const { return error_ != 0 ? error_ : lines_error_; }

private:
  HANDLE in_;
  windows_console &owner_;
  bool lines_ended_ = false;
  int lines_error_ = 0;
  console_lines lines_;
  console_keys keys_;
  unsigned char codes_[2] = {};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  WORD repeats_ = 0;
  KEY_EVENT_RECORD repeated_{};
  int error_ = 0;
};

} // namespace

bytes_read file_source::read_some(std::span<char> into) {
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  if (is_console_handle(handle)) {
    // Typed at the console: read as the words of a custom entry are.
    return console_lines(handle, ended_, error_).read_some(into);
  }
  DWORD got = 0;
  const DWORD size = into.size() > 65536 ? 65536 : static_cast<DWORD>(into.size());
  if (ReadFile(handle, into.data(), size, &got, nullptr) == 0) {
    const DWORD error = GetLastError();
    if (!ends_input(error)) {
      error_ = errno_of(error);
    }
    return {bytes_read::outcome::ended};
  }
  if (got == 0) {
    return {bytes_read::outcome::ended};
  }
  return {bytes_read::outcome::bytes, got};
}

std::size_t legacy_to_utf8(unsigned char b, char *out) {
  const UINT code_page = GetACP();
  CPINFO info{};
  wchar_t wide = 0;
  if (code_page != CP_UTF8 && GetCPInfo(code_page, &info) != 0 && info.MaxCharSize == 1 &&
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char *>(&b), 1,
                          &wide, 1) == 1) {
    // Windows gives the bytes a code page leaves undefined as C1 controls (0x81 as U+0081),
    // which are no text: they are U+FFFD, as everywhere else.
    return encode_utf8(wide >= 0x80 && wide < 0xA0 ? 0xFFFD : wide, out);
  }
  return windows_1252_to_utf8(b, out);
}

// The C library's rand_s draws from the system's random source (RtlGenRandom, which
// BCryptGenRandom also serves), so the program needs no DLL beyond it and kernel32.
std::optional<std::uint16_t> system_seed() {
  unsigned int value = 0;
  if (rand_s(&value) == 0) {
    return static_cast<std::uint16_t>(value);
  }
  return std::nullopt;
}

bool file_source::is_typed() const {
  return open_ && is_console_handle(reinterpret_cast<HANDLE>(handle_));
}

key_read console_keyboard::next_key() {
  for (;;) {
    if (next_ < count_) {
      return {key_read::outcome::key, codes_[next_++]};
    }
    if (repeats_ > 0) {
      --repeats_;
      count_ = keys_.codes_of(repeated_, codes_);
      next_ = 0;
      continue;
    }
    if (error_ != 0) {
      return {key_read::outcome::ended};
    }
    INPUT_RECORD record{};
    DWORD got = 0;
    if (ReadConsoleInputW(in_, &record, 1, &got) == 0) {
      error_ = errno_of(GetLastError());
      return {key_read::outcome::ended};
    }
    if (got == 1 && record.EventType == KEY_EVENT) {
      repeated_ = record.Event.KeyEvent;
      repeats_ = repeated_.wRepeatCount > 0 ? repeated_.wRepeatCount : 1;
    }
  }
}

void console_keyboard::line_input() {
  owner_.line_input();
}

void console_keyboard::key_input() {
  owner_.key_input();
}

file_source file_source::standard_input() {
  return {reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE)), true, 0};
}

file_source file_source::open(const char *path) {
  // The name in UTF-16, so that any name opens, whatever the ANSI code page holds.
  char16_t wide[32768];
  const std::size_t size = std::strlen(path);
  if (size >= sizeof wide / sizeof wide[0] - 1) {
    return {reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE), false, ENAMETOOLONG};
  }
  utf8_to_utf16 convert;
  wide[convert.convert(path, size, wide)] = 0;
  const HANDLE h =
      CreateFileW(reinterpret_cast<const wchar_t *>(wide), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool opened = h != INVALID_HANDLE_VALUE;
  return {reinterpret_cast<std::intptr_t>(h), opened, opened ? 0 : errno_of(GetLastError())};
}

void file_source::close() {
  if (open_ && reinterpret_cast<HANDLE>(handle_) != GetStdHandle(STD_INPUT_HANDLE)) {
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    open_ = false;
  }
}

std::span<char *> command_arguments(int argc, char *argv[]) {
  // A command line holds at most 32767 UTF-16 units, each of which is 3 bytes of UTF-8 at most
  // (a pair of surrogates 4), and at most half as many arguments.
  constexpr std::size_t most_units = 32767;
  static char text[3 * most_units + 4];
  static char *args[most_units / 2 + 2];
  const auto *line = reinterpret_cast<const char16_t *>(GetCommandLineW());
  std::size_t units = 0;
  while (line != nullptr && units < most_units && line[units] != 0) {
    ++units;
  }
  utf16_to_utf8 convert;
  text[line != nullptr ? convert.convert(line, units, text) : 0] = '\0';
  const std::size_t count = split_command_line(text, args, most_units / 2 + 1);
  if (argc < 0 || count != static_cast<std::size_t>(argc)) {
    return {argv, static_cast<std::size_t>(argc < 0 ? 0 : argc)}; // the runtime's arguments stand
  }
  args[count] = nullptr;
  return {args, count};
}

std::string_view usage_ending() {
  return "Keys and words can also come from a pipe: echo c n | twaddle\n"
         "  (in PowerShell: \"c n\" | .\\twaddle)\n"
         "More in: README.txt and twaddle.html, beside twaddle.exe\n";
}

bool asks_for_help(std::string_view argument) {
  return argument == "/?" || argument == "-?";
}

int screen_columns() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!is_console_handle(out)) {
    return 0;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out, &info) == 0 || info.srWindow.Right <= info.srWindow.Left) {
    return 80;
  }
  return info.srWindow.Right - info.srWindow.Left + 1;
}

int on_system_console(play_function play, void *context, std::string_view keys_ahead) {
  file_source input = file_source::standard_input();
  read_ahead piped(keys_ahead, input);
  handle_sink output(GetStdHandle(STD_OUTPUT_HANDLE));
  windows_console owner;
  output.set_escapes_understood(owner.escapes_understood());
  std::optional<console_keyboard> keyboard;
  if (owner.has_keyboard()) {
    keyboard.emplace(GetStdHandle(STD_INPUT_HANDLE), owner);
    keyboard->key_input();
  }
  const bool to_terminal = output.is_console();
  console_core core(
      keyboard ? static_cast<byte_source &>(*keyboard) : piped, keyboard ? &*keyboard : nullptr,
      output,
      screen_kind{to_terminal, to_terminal,
                  output.holds_box_characters() ? box_style::utf8 : box_style::ascii});
  play(core, context);
  // What follows the run (PowerShell's prompt, a batch file's echo) begins a line of its own.
  core.end_line();
  core.flush();
  owner.give_back();
  const int read_error = keyboard ? keyboard->error() : input.error();
  return end_run(read_error, core.write_error(), to_terminal);
}

byte_sink &standard_output() {
  static handle_sink out(GetStdHandle(STD_OUTPUT_HANDLE));
  return out;
}

byte_sink &standard_error() {
  static handle_sink err(GetStdHandle(STD_ERROR_HANDLE));
  return err;
}

} // namespace twaddle
