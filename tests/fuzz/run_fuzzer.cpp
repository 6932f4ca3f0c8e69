// Whole scripted runs from arbitrary bytes, compared byte for byte with the reference model.
//
// The input: two bytes of seed (every seed can be reached); a byte of flags (bit 0: keys and
// typed lines apart, as on a terminal; bit 1: output that fails; bits 2-4: how many chunk
// sizes follow); when output fails, two bytes of the number of bytes it takes first; the
// chunk sizes, one byte each (1 to 256), which are the most the first reads of the input hand
// out, as a pipe hands out what has been written so far; then the script. On a terminal the
// keys run up to the first 0xFF and the typed lines follow it.
#include "console/script_console.h"
#include "main_loop/main_loop.h"
#include "reference_model.h"
#include "story/random.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void differs(const std::string &got, const std::string &want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) {
    ++at;
  }
  (void)std::fprintf(stderr, "screen differs from the model at byte %zu of %zu (model: %zu)\n", at,
                     got.size(), want.size());
  const std::size_t from = at < 40 ? 0 : at - 40;
  (void)std::fprintf(stderr, "program: ...%s\nmodel:   ...%s\n", got.substr(from, 80).c_str(),
                     want.substr(from, 80).c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  std::string_view in(reinterpret_cast<const char *>(data), size);
  auto byte = [&] {
    const auto b = static_cast<std::uint8_t>(in.front());
    in.remove_prefix(1);
    return b;
  };
  reference::script s;
  s.seed = static_cast<std::uint16_t>(byte() | byte() << 8);
  const std::uint8_t flags = byte();
  s.typed = (flags & 1) != 0;
  const bool failing = (flags & 2) != 0;
  std::size_t limit = std::string::npos;
  if (failing) {
    if (in.size() < 2) {
      return 0;
    }
    limit = static_cast<std::size_t>(byte() | byte() << 8);
  }
  for (int k = (flags >> 2) & 7; k > 0 && !in.empty(); --k) {
    s.chunks.push_back(std::size_t{byte()} + 1);
  }
  if (s.typed) {
    const std::size_t cut = std::min(in.find('\xff'), in.size());
    s.keys = in.substr(0, cut);
    s.words = in.substr(std::min(cut + 1, in.size()));
  } else {
    s.words = in;
  }

  twaddle::srand(s.seed);
  auto con = s.typed ? twaddle::script_console::typed(s.keys, s.words, s.chunks)
                     : twaddle::script_console::piped(s.words, s.chunks);
  if (failing) {
    con.fail_writes_after(limit);
  }
  twaddle::word_table word{};
  // Each turn takes at least its menu key, so a run has at most one turn per byte.
  for (std::size_t turns = 0; twaddle::play_turn(con, word); ++turns) {
    if (con.write_failed()) {
      (void)std::fprintf(stderr, "a turn went on after a write failed\n");
      std::abort();
    }
    if (turns > size) {
      (void)std::fprintf(stderr, "the run does not end\n");
      std::abort();
    }
  }
  const std::string want = reference::screen(reference::run(s), limit);
  if (con.screen() != want) {
    differs(con.screen(), want);
  }
  return 0;
}
