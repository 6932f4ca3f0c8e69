// Whether the user's locale is UTF-8, from its name alone: the terminal is what matters, not
// the C library's locale files, so a UTF-8 locale that is not generated on the machine counts,
// and nothing is loaded to find out.
#pragma once

namespace twaddle {

// The name in force is the first set and not empty of LC_ALL, LC_CTYPE and LANG. It is UTF-8
// when its codeset (after a '.', up to any '@') is UTF-8 or utf8, in any case. C, POSIX, no
// locale at all and every other codeset are not.
bool locale_is_utf8(const char *lc_all, const char *lc_ctype, const char *lang);

} // namespace twaddle
