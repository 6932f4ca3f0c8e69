// Writes key events into the console's input with WriteConsoleInputW, as if typed, for the
// program run next in the same console: keys that wine's console cannot be made to give by
// typing (a repeat count, a Ctrl-Z inside a line, which wine swallows). Each argument is one
// key press:
//   a character   that character, with the virtual key its letter or digit has
//   X*N           the character X in one record with a repeat count of N
//   ctrl-z        Ctrl-Z, which types U+001A
//   enter         Enter, which types a carriage return
//   space         the space bar
//   e-acute       é (U+00E9), typed without a virtual key, as a layout's dead keys give it
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

INPUT_RECORD key(wchar_t c, WORD virtual_key, DWORD state, WORD repeats, bool down) {
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  r.Event.KeyEvent.wRepeatCount = repeats;
  r.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  r.Event.KeyEvent.uChar.UnicodeChar = c;
  r.Event.KeyEvent.dwControlKeyState = state;
  return r;
}

WORD virtual_key_of(char c) {
  if (c >= 'a' && c <= 'z') {
    return static_cast<WORD>(c - 'a' + 'A');
  }
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return static_cast<WORD>(c);
  }
  return c == ' ' ? VK_SPACE : 0;
}

} // namespace

int main(int argc, char *argv[]) {
  const HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    return 1;
  }
  std::vector<INPUT_RECORD> records;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    wchar_t c = static_cast<unsigned char>(a[0]);
    WORD virtual_key = virtual_key_of(a[0]);
    DWORD state = 0;
    WORD repeats = 1;
    if (std::strcmp(a, "ctrl-z") == 0) {
      c = 0x1A;
      virtual_key = 'Z';
      state = LEFT_CTRL_PRESSED;
    } else if (std::strcmp(a, "enter") == 0) {
      c = L'\r';
      virtual_key = VK_RETURN;
    } else if (std::strcmp(a, "space") == 0) {
      c = L' ';
      virtual_key = VK_SPACE;
    } else if (std::strcmp(a, "e-acute") == 0) {
      c = 0x00E9;
      virtual_key = 0;
    } else if (a[0] != '\0' && a[1] == '*') {
      repeats = static_cast<WORD>(std::atoi(a + 2));
    } else if (a[0] == '\0' || a[1] != '\0') {
      return 2;
    }
    records.push_back(key(c, virtual_key, state, repeats, true));
    records.push_back(key(c, virtual_key, state, 1, false));
  }
  DWORD written = 0;
  const BOOL ok =
      WriteConsoleInputW(in, records.data(), static_cast<DWORD>(records.size()), &written);
  return ok != 0 && written == records.size() ? 0 : 1;
}
