// Whole scripted runs from arbitrary bytes. The first byte picks the way the input arrives (as
// from a pipe, or keys and typed lines apart as on a terminal) and the seed; after every turn
// each slot must hold a terminated word of at most 14 bytes, and the run must end.
#include "console/script_console.h"
#include "main_loop/main_loop.h"
#include "story/random.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check_table(const twaddle::word_table &word) {
  for (const auto &slot : word) {
    if (std::memchr(slot.content.data(), '\0', slot.content.size()) == nullptr) {
      std::abort(); // no terminator within the 15 bytes
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view all(reinterpret_cast<const char *>(data), size);
  const bool typed = (data[0] & 1) != 0;
  twaddle::srand(data[0]);
  std::string_view rest = all.substr(1);

  auto run = [&](twaddle::script_console con) {
    twaddle::word_table word{};
    // Each turn takes at least its menu key, so a run has at most one turn per byte.
    std::size_t turns = 0;
    while (twaddle::play_turn(con, word)) {
      check_table(word);
      if (++turns > size) {
        std::abort(); // the run does not end
      }
    }
    check_table(word);
  };
  if (typed) {
    // Keys up to the first 0xFF, the typed lines after it.
    const std::size_t cut = std::min(rest.find('\xff'), rest.size());
    run(twaddle::script_console::typed(rest.substr(0, cut),
                                       rest.substr(std::min(cut + 1, rest.size()))));
  } else {
    run(twaddle::script_console::piped(rest));
  }
  return 0;
}
