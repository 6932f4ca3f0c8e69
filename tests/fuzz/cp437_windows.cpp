/*
 * Converts one code page 437 byte with MultiByteToWideChar, giving 0 unless exactly one UTF-16
 * unit results.
 */
#include "cp437_reference.h"

#include <windows.h>

namespace reference {

char32_t cp437_from_converter(int code) {
  const char in = static_cast<char>(code);
  wchar_t out[2] = {};
  if (MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) {
    return 0;
  }
  return static_cast<char32_t>(out[0]);
}

} // namespace reference
