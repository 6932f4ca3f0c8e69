// The key decoder against terminals: the input is a run of key events (keys with modifiers,
// typed characters, pastes, mouse clicks, focus changes), each sent as one of xterm, rxvt, the
// Linux console, tmux or a VT100 sends it, and the decoder must give the PC's codes for each
// from the PC's tables. The decoder's waits run on the input's clock, not on a real one. The
// first byte says whether the terminal sends UTF-8, and whether the rest is instead raw bytes,
// as hostile input: those must end, and give no more codes than they can make.
#include "console/key_decoder.h"
#include "terminal_keys.h"
#include "timed_keys.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what, const std::vector<int> &got,
                       const std::vector<int> &want) {
  (void)std::fprintf(stderr, "%s\n  decoder:", what);
  for (const int c : got) {
    (void)std::fprintf(stderr, " %d", c);
  }
  (void)std::fprintf(stderr, "\n  PC:     ");
  for (const int c : want) {
    (void)std::fprintf(stderr, " %d", c);
  }
  (void)std::fprintf(stderr, "\n");
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const bool utf8 = (data[0] & 1) != 0;
  const bool raw = (data[0] & 2) != 0;
  const std::string_view in(reinterpret_cast<const char *>(data + 1), size - 1);
  std::vector<twaddle::test::arrival> bytes;
  std::vector<int> want;
  std::vector<bool> want_alone;
  if (raw) {
    for (const char c : in) {
      bytes.push_back({static_cast<unsigned char>(c), 0});
    }
  } else {
    int quiet = 0;
    for (const reference::sent_key &k : reference::events_from(in, utf8)) {
      for (std::size_t i = 0; i < k.bytes.size(); ++i) {
        bytes.push_back({static_cast<unsigned char>(k.bytes[i]), i == 0 ? quiet : 0});
      }
      quiet = k.quiet_ms;
      want.insert(want.end(), k.codes.begin(), k.codes.end());
      want_alone.insert(want_alone.end(), k.codes.size(), k.alone);
    }
  }
  twaddle::test::timed_keys source(bytes);
  twaddle::key_decoder keys(source, utf8);
  std::vector<int> got;
  std::vector<bool> got_alone;
  while (const auto code = twaddle::test::next_code(keys)) {
    got.push_back(*code);
    got_alone.push_back(keys.alone());
    if (got.size() > 2 * bytes.size() + 2) {
      fail("more codes than the bytes can make", got, want);
    }
  }
  if (twaddle::test::next_code(keys)) {
    fail("a code after the input has ended", got, want);
  }
  if (raw) {
    return 0;
  }
  if (got != want) {
    fail(utf8 ? "codes differ from the PC's (UTF-8)" : "codes differ from the PC's (8-bit)", got,
         want);
  }
  if (got_alone != want_alone) {
    fail("a key press of one byte told apart wrongly", got, want);
  }
  return 0;
}
