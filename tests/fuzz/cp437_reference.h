// Code page 437 as the platform's own converter knows it, not as the program does: iconv on
// POSIX systems, MultiByteToWideChar on Windows.
#pragma once

namespace reference {

// The Unicode character of a code from 128 to 255; 0 where the converter has none.
char32_t cp437_from_converter(int code);

} // namespace reference
