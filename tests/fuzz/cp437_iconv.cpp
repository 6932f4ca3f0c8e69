/*
 * Asks iconv for the UTF-32 character of one code page 437 byte, with a converter opened anew on
 * each call.
 */
#include "cp437_reference.h"

#include <iconv.h>

#include <cstddef>

namespace reference {

char32_t cp437_from_converter(int code) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr): its failure
    return 0;
  }
  char in = static_cast<char>(code);
  unsigned char out[4] = {};
  char *inp = &in;
  char *outp = reinterpret_cast<char *>(out);
  std::size_t in_left = 1;
  std::size_t out_left = 4;
  const bool done = iconv(cd, &inp, &in_left, &outp, &out_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  // UTF-32LE puts the low byte first, whatever the machine's byte order.
  return done ? static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) : 0;
}

} // namespace reference
