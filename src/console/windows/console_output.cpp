#include "console_output.h"

#include "console/escapes.h"
#include "windows_errors.h"

#include <cerrno>
#include <string_view>

namespace twaddle {
namespace {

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

} // namespace

bool is_console_handle(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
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

} // namespace twaddle
