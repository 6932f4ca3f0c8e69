// The key decoder fed with bytes and pauses, compared with the reference model. The input is
// pairs of bytes: a key byte, and how many milliseconds (0 to 127) after the one before it
// arrives. The decoder's waits run on the input's clock, not on a real one. Each input is
// decoded twice: as from a terminal that sends UTF-8, and as from one that does not. Each code
// is checked with whether it came from a key press of one byte, as only such a press can be
// the user's suspend key.
#include "console/key_decoder.h"
#include "reference_keys.h"
#include "timed_keys.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::vector<twaddle::test::arrival> bytes;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    bytes.push_back({data[i], data[i + 1] & 0x7F});
  }
  // A terminal that sends UTF-8, and one that does not.
  for (const bool utf8 : {true, false}) {
    twaddle::test::timed_keys source(bytes);
    twaddle::key_decoder keys(source, utf8);
    std::vector<int> got;
    std::vector<bool> alone;
    while (const auto code = twaddle::test::next_code(keys)) {
      got.push_back(*code);
      alone.push_back(keys.alone());
      if (got.size() > 4 * bytes.size()) {
        (void)std::fprintf(stderr, "more codes than the bytes can make\n");
        std::abort();
      }
    }
    if (twaddle::test::next_code(keys)) {
      (void)std::fprintf(stderr, "a code after the input has ended\n");
      std::abort();
    }
    std::vector<int> want;
    std::vector<bool> one_byte;
    for (const reference::key_press &press : reference::key_presses(bytes, utf8)) {
      want.insert(want.end(), press.codes.begin(), press.codes.end());
      one_byte.insert(one_byte.end(), press.codes.size(), press.one_byte);
    }
    if (got == want && alone != one_byte) {
      (void)std::fprintf(stderr, "a key press of one byte told apart wrongly (utf8 %d)\n",
                         utf8 ? 1 : 0);
      std::abort();
    }
    if (got != want) {
      (void)std::fprintf(stderr,
                         "codes differ from the model (utf8 %d):\n  decoder:", utf8 ? 1 : 0);
      for (int c : got) {
        (void)std::fprintf(stderr, " %d", c);
      }
      (void)std::fprintf(stderr, "\n  model:  ");
      for (int c : want) {
        (void)std::fprintf(stderr, " %d", c);
      }
      (void)std::fprintf(stderr, "\n");
      std::abort();
    }
  }
  return 0;
}
