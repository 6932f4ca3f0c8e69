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

// The console's output code page, as chcp sets it, or the OEM code page where the program has
// no console; UTF-8 where Windows cannot write in that code page.
UINT code_page_for_files() {
  UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) {
    code_page = GetOEMCP();
  }
  char byte = 0;
  if (code_page == CP_UTF8 ||
      WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, L"?", 1, &byte, 1, "?", nullptr) != 1) {
    return CP_UTF8;
  }
  return code_page;
}

bool has_box_characters(UINT code_page) {
  if (code_page == CP_UTF8) {
    return true;
  }
  const wchar_t box[] = L"\u2554\u2550\u2557\u2551\u255A\u255D"; // ╔ ═ ╗ ║ ╚ ╝
  char bytes[4 * 6];
  BOOL lacks = FALSE;
  return WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, box, 6, bytes, sizeof bytes, "?",
                             &lacks) > 0 &&
         lacks == FALSE;
}

// Whether the code page has characters beyond the BMP: those of at most two bytes a character
// have none, and Windows makes '?' of each half of a pair there.
bool beyond_the_bmp(UINT code_page) {
  CPINFO info{};
  return GetCPInfo(code_page, &info) != 0 && info.MaxCharSize > 2;
}

} // namespace

bool is_console_handle(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

handle_sink::handle_sink(HANDLE h)
    : handle_(h), console_(is_console_handle(h)),
      code_page_(console_ ? CP_UTF8 : code_page_for_files()), box_(has_box_characters(code_page_)) {
}

ssize_t handle_sink::write_some(const char *bytes, std::size_t size) {
  if (!console_ && code_page_ != CP_UTF8) {
    return write_in_code_page(bytes, size) ? static_cast<ssize_t>(size) : -1;
  }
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

bool handle_sink::write_in_code_page(const char *bytes, std::size_t size) {
  constexpr std::size_t piece = 256;
  char16_t units[piece + 1];
  // At most four bytes a code unit, as GB18030 has; the others have one or two.
  char text[4 * (piece + 1)];
  const bool pairs_kept = beyond_the_bmp(code_page_);
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t n = size - at < piece ? size - at : piece;
    std::size_t count = convert_.convert(bytes + at, n, units);
    if (!pairs_kept) {
      // A character beyond the BMP is one that the code page lacks: one '?', as for any other.
      std::size_t kept = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const bool high = units[i] >= 0xD800 && units[i] < 0xDC00;
        units[kept++] = high ? u'?' : units[i];
        i += high ? 1 : 0;
      }
      count = kept;
    }
    if (count == 0) {
      continue;
    }
    const int made = WideCharToMultiByte(code_page_, WC_NO_BEST_FIT_CHARS,
                                         reinterpret_cast<const wchar_t *>(units),
                                         static_cast<int>(count), text, sizeof text, "?", nullptr);
    if (made <= 0) {
      errno = errno_of(GetLastError());
      return false;
    }
    if (!write_all(text, static_cast<std::size_t>(made))) {
      return false;
    }
  }
  return true;
}

bool handle_sink::write_all(const char *bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    DWORD written = 0;
    if (WriteFile(handle_, bytes + done, static_cast<DWORD>(size - done), &written, nullptr) == 0) {
      errno = errno_of(GetLastError());
      return false;
    }
    if (written == 0) { // as a write of none is taken everywhere else
      errno = EIO;
      return false;
    }
    done += written;
  }
  return true;
}

} // namespace twaddle
