// The Windows platform: handles as byte sources and sinks, and a run on the Windows console.
// On the console keys are read one at a time without echo, as key events; words a line at a
// time in the console's own line input; text is written as UTF-16. Pipes and files get the
// program's own bytes: UTF-8, LF only, in 512-byte writes, as on every other platform.
#include "console/runs.h"

#include "command_line_split.h"
#include "console/console_core.h"
#include "console/escapes.h"
#include "console/text_conversion.h"
#include "console_keys.h"
#include "input_modes.h"
#include "windows_errors.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace twaddle {
namespace {

// The console's modes and code pages as the program found them, which every way out puts
// back: the normal end, Ctrl-C and Ctrl-Break where they end the program, closing the window,
// logging off, and a fatal error. Written by the system console before it sets the handlers,
// read by the handlers, which Windows runs on a thread of their own.
struct console_state {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  UINT input_code_page = 0;
  UINT output_code_page = 0;
  volatile LONG in_taken = 0;
  volatile LONG out_taken = 0;
  volatile LONG key_mode = 0; // Ctrl-C is a key, not the end of the program
};
console_state state;

// Gives back what was taken, once: the control handler runs on a thread of its own, and
// whichever of it and the program's own way out comes first takes each part over from the
// record, and alone puts it back.
void put_back() {
  if (InterlockedExchange(&state.in_taken, 0) != 0) {
    SetConsoleMode(state.in, state.in_mode);
    SetConsoleCP(state.input_code_page);
  }
  if (InterlockedExchange(&state.out_taken, 0) != 0) {
    SetConsoleMode(state.out, state.out_mode);
    SetConsoleOutputCP(state.output_code_page);
  }
}

BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT && state.key_mode != 0) {
    return TRUE; // a console that still sends it while keys are read: Ctrl-C is a key there
  }
  put_back();
  return FALSE; // the default action: the program ends
}

LONG WINAPI on_fatal_error(EXCEPTION_POINTERS *) {
  put_back();
  return EXCEPTION_CONTINUE_SEARCH;
}

bool is_console_handle(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

// Blanks the whole screen buffer in the colours in force and puts the cursor top left.
void clear_console(HANDLE h) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(h, &info) == 0) {
    return;
  }
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  const COORD home{0, 0};
  DWORD done = 0;
  FillConsoleOutputCharacterW(h, L' ', cells, home, &done);
  FillConsoleOutputAttribute(h, info.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(h, home);
}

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

// The console's own line input, read as UTF-16 and given as UTF-8: the words of a custom
// entry, and of a story alone typed at the console, whatever the console's code page. A Ctrl-Z
// typed in a line ends the input, as on the PC.
class console_lines final : public byte_source {
public:
  explicit console_lines(HANDLE in) : in_(in) {}
  bytes_read read_some(std::span<char> into) override;
  int error() const { return error_; }

private:
  HANDLE in_;
  utf16_to_utf8 convert_;
  bool ended_ = false;
  int error_ = 0;
};

// The console's keyboard: key events for keys, its line input for typed words.
class console_keyboard final : public key_source, public byte_source {
public:
  explicit console_keyboard(HANDLE in) : in_(in), lines_(in) {}
  key_read next_key() override;
  bool alone() const override { return false; }
  std::optional<unsigned char> suspend_key() const override { return std::nullopt; }
  void suspend() override {}
  void line_input() override;
  void key_input() override;
  bytes_read read_some(std::span<char> into) override { return lines_.read_some(into); }
  int error() const { return error_ != 0 ? error_ : lines_.error(); }

private:
  HANDLE in_;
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
    static console_lines typed(handle);
    const bytes_read got = typed.read_some(into);
    error_ = typed.error();
    return got;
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

handle_sink::handle_sink(HANDLE h) : handle_(h), console_(is_console_handle(h)) {}

ssize_t handle_sink::write_some(const char *bytes, std::size_t size) {
  if (!console_) {
    DWORD written = 0;
    const DWORD part = size > 65536 ? 65536 : static_cast<DWORD>(size);
    if (WriteFile(handle_, bytes, part, &written, nullptr) == 0) {
      errno = errno_of(GetLastError());
      return -1;
    }
    return static_cast<ssize_t>(written);
  }
  // On a console that does not understand the clearing sequence, the sink clears in its place.
  const std::string_view text(bytes, size);
  std::size_t from = 0;
  if (!escapes_) {
    for (std::size_t at = text.find(escapes::clear_screen); at != std::string_view::npos;
         at = text.find(escapes::clear_screen, from)) {
      if (!write_text(bytes + from, at - from)) {
        return -1;
      }
      clear_console(handle_);
      from = at + escapes::clear_screen.size();
    }
  }
  if (!write_text(bytes + from, size - from)) {
    return -1;
  }
  return static_cast<ssize_t>(size);
}

bool handle_sink::write_text(const char *bytes, std::size_t size) {
  constexpr std::size_t piece = 256;
  char16_t units[piece + 1];
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t n = size - at < piece ? size - at : piece;
    const std::size_t count = convert_.convert(bytes + at, n, units);
    for (std::size_t done = 0; done < count;) {
      DWORD written = 0;
      if (WriteConsoleW(handle_, reinterpret_cast<const wchar_t *>(units + done),
                        static_cast<DWORD>(count - done), &written, nullptr) == 0 ||
          written == 0) {
        errno = errno_of(GetLastError());
        return false;
      }
      done += written;
    }
  }
  return true;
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
  state.key_mode = 0;
  SetConsoleMode(in_, line_mode_of(state.in_mode));
}

void console_keyboard::key_input() {
  SetConsoleMode(in_, key_mode_of(state.in_mode));
  state.key_mode = 1;
}

bytes_read console_lines::read_some(std::span<char> into) {
  // Three bytes of UTF-8 at most for each code unit, and four for a surrogate pair held back.
  constexpr std::size_t most_units = 1024;
  char16_t units[most_units];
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
    // Ctrl-Z typed in a line marks the end of input, as on the PC.
    for (DWORD i = 0; i < got; ++i) {
      if (units[i] == 0x1A) {
        ended_ = true;
        got = i;
        break;
      }
    }
    if (const std::size_t n = convert_.convert(units, got, into.data()); n > 0) {
      return {bytes_read::outcome::bytes, n};
    }
  }
  ended_ = true;
  return {bytes_read::outcome::ended};
}

file_source file_source::standard_input() {
  return {reinterpret_cast<std::intptr_t>(GetStdHandle(STD_INPUT_HANDLE)), true, 0};
}

file_source file_source::open(const char *path) {
  // The name in UTF-16, so that any name opens, whatever the ANSI code page holds.
  static char16_t wide[32768];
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
         "More in: twaddle.html, beside twaddle.exe\n";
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

int on_system_console(play_function play, void *context) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  file_source input = file_source::standard_input();
  handle_sink output(out);
  DWORD mode = 0;
  if (is_console_handle(in) && GetConsoleMode(in, &mode) != 0) {
    state.in = in;
    state.in_mode = mode;
    state.input_code_page = GetConsoleCP();
    state.in_taken = 1;
  }
  if (output.is_console() && GetConsoleMode(out, &mode) != 0) {
    state.out = out;
    state.out_mode = mode;
    state.output_code_page = GetConsoleOutputCP();
    state.out_taken = 1;
  }
  if (state.in_taken != 0 || state.out_taken != 0) {
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SetUnhandledExceptionFilter(on_fatal_error);
  }
  if (state.out_taken != 0) {
    // UTF-8 for what is written as bytes (messages on standard error), and the clearing
    // sequence where the console understands it.
    SetConsoleOutputCP(CP_UTF8);
    output.set_escapes_understood(SetConsoleMode(out, state.out_mode | ENABLE_PROCESSED_OUTPUT |
                                                          ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0);
  }
  std::optional<console_keyboard> keyboard;
  if (state.in_taken != 0) {
    SetConsoleCP(CP_UTF8);
    keyboard.emplace(in);
    keyboard->key_input();
  }
  const bool screen = output.is_console();
  console_core core(keyboard ? static_cast<byte_source &>(*keyboard) : input,
                    keyboard ? &*keyboard : nullptr, output,
                    screen_kind{screen, screen, box_style::utf8});
  play(core, context);
  core.flush();
  put_back();
  state.key_mode = 0;
  const int read_error = keyboard ? keyboard->error() : input.error();
  return end_run(read_error, core.write_error(), screen);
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
