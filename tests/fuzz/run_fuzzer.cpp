// Whole runs from arbitrary bytes through the console's own rules (console_core.h), with
// strings for standard input and the keyboard and a string for the screen, compared with the
// reference model: the screen at the end, the screen each time the program asks for more
// input, where the run ends, and how often the suspend key stopped it.
//
// The input: two bytes of seed (every seed can be reached); a byte of flags (bit 0: keys from a
// keyboard, apart from the typed words; bit 1: output that fails; bits 2-4: how many chunk
// sizes follow; bits 5-7: what standard output is, and with a keyboard whether a suspend key
// follows); when output fails, two bytes of the number of bytes it takes first; the suspend
// key, and a byte whose bit 0 says the kernel throws every suspend away; the chunk sizes, one byte
// each (1 to 256), which are the most the first reads of the input hand out, as a pipe hands out
// what has been written so far; then the script. With a keyboard the keys run up to the first 0xFF
// and the typed words follow it.
#include "console/console_core.h"
#include "doubles/script_console.h"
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

[[noreturn]] void fail(const char *what) {
  (void)std::fprintf(stderr, "%s\n", what);
  std::abort();
}

[[noreturn]] void differs(const char *when, const std::string &got, const std::string &want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) {
    ++at;
  }
  (void)std::fprintf(stderr,
                     "%s: the screen differs from the model at byte %zu of %zu (model: %zu)\n",
                     when, at, got.size(), want.size());
  const std::size_t from = at < 40 ? 0 : at - 40;
  (void)std::fprintf(stderr, "program: ...%s\nmodel:   ...%s\n", got.substr(from, 80).c_str(),
                     want.substr(from, 80).c_str());
  std::abort();
}

constexpr reference::screen screens[] = {
    reference::screen::terminal, reference::screen::dumb, reference::screen::eight_bit,
    reference::screen::dumb_eight_bit, reference::screen::file};

// The same screen as the program's console sees it.
twaddle::screen_kind kind_of(reference::screen s) {
  using reference::screen;
  switch (s) {
  case screen::terminal:
    return {true, true, twaddle::box_style::utf8};
  case screen::dumb:
    return {true, false, twaddle::box_style::utf8};
  case screen::eight_bit:
    return {true, true, twaddle::box_style::line_drawing};
  case screen::dumb_eight_bit:
    return {true, false, twaddle::box_style::ascii};
  case screen::file:
    break;
  }
  return {false, false, twaddle::box_style::utf8};
}

// Checks, each time the program asks for input, that the screen shows what the model says it
// shows then, and that nothing is asked for once a write has failed.
class checker {
public:
  checker(const reference::transcript &model, const reference::script &s, std::size_t limit,
          const std::string &screen)
      : model_(model), script_(s), limit_(limit), screen_(screen) {}
  void bind(const twaddle::console_core &core) { core_ = &core; }

  void asked(const std::vector<std::size_t> &at, std::size_t index) {
    if (core_->write_error() != 0) {
      fail("input asked for after a write failed");
    }
    if (index >= at.size()) {
      fail("input asked for where the model asks for none");
    }
    // With a keyboard, or on a terminal, everything written is out before a wait; into a pipe
    // or file with the keys in the input, only whole 512-byte blocks are.
    std::size_t shown = at[index];
    if (!script_.keyboard && script_.out == reference::screen::file) {
      shown -= shown % 512;
    }
    const std::string want = model_.screen.substr(0, std::min(shown, limit_));
    if (screen_ != want) {
      differs("at a wait", screen_, want);
    }
  }

  const reference::transcript &model_;
  const reference::script &script_;

private:
  std::size_t limit_;
  const std::string &screen_;
  const twaddle::console_core *core_ = nullptr;
};

class checked_words final : public twaddle::byte_source {
public:
  checked_words(twaddle::string_source &source, checker &check) : source_(source), check_(check) {}
  twaddle::bytes_read read_some(std::span<char> into) override {
    check_.asked(check_.model_.at_byte, source_.taken());
    return source_.read_some(into);
  }

private:
  twaddle::string_source &source_;
  checker &check_;
};

class checked_keys final : public twaddle::key_source {
public:
  checked_keys(twaddle::string_keys &keys, checker &check) : keys_(keys), check_(check) {}
  twaddle::key_read next_key() override {
    if (!keys_.continuing()) { // the wait shows its screen again before it asks for the key
      check_.asked(check_.model_.at_key, keys_.taken());
    }
    return keys_.next_key();
  }
  bool alone() const override { return keys_.alone(); }
  std::optional<unsigned char> suspend_key() const override { return keys_.suspend_key(); }
  void suspend() override { keys_.suspend(); }
  void line_input() override {}
  void key_input() override {}

private:
  twaddle::string_keys &keys_;
  checker &check_;
};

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
  s.keyboard = (flags & 1) != 0;
  const bool failing = (flags & 2) != 0;
  const unsigned kind = flags >> 5;
  s.out = screens[kind % 5];
  std::size_t limit = std::string::npos;
  if (failing) {
    if (in.size() < 2) {
      return 0;
    }
    limit = static_cast<std::size_t>(byte() | byte() << 8);
  }
  if (s.keyboard && kind >= 5 && in.size() >= 2) {
    s.suspend_key = byte();
    s.suspend_thrown_away = (byte() & 1) != 0;
  }
  std::vector<std::size_t> chunks;
  for (int k = (flags >> 2) & 7; k > 0 && !in.empty(); --k) {
    chunks.push_back(std::size_t{byte()} + 1);
  }
  if (s.keyboard) {
    const std::size_t cut = std::min(in.find('\xff'), in.size());
    s.keys = in.substr(0, cut);
    s.words = in.substr(std::min(cut + 1, in.size()));
  } else {
    s.words = in;
  }

  const reference::transcript model = reference::run(s);
  std::string screen;
  checker check(model, s, limit, screen);
  twaddle::string_source words(s.words, chunks, s.keyboard);
  twaddle::string_keys keys(s.keys, s.suspend_key,
                            s.suspend_thrown_away ? twaddle::suspend_kind::thrown_away
                                                  : twaddle::suspend_kind::stops);
  checked_words checked(words, check);
  checked_keys keyboard(keys, check);
  twaddle::string_sink sink(screen);
  sink.limit = limit;
  twaddle::console_core core(checked, s.keyboard ? &keyboard : nullptr, sink, kind_of(s.out));
  check.bind(core);

  twaddle::srand(s.seed);
  twaddle::word_table word{};
  // Each turn takes at least its menu key, so a run has at most one turn per byte.
  for (std::size_t turns = 0; twaddle::play_turn(core, word); ++turns) {
    if (turns > size) {
      fail("the run does not end");
    }
  }
  core.flush();
  const std::string want = model.screen.substr(0, std::min(model.screen.size(), limit));
  if (screen != want) {
    differs("at the end", screen, want);
  }
  if (core.write_error() == 0 && keys.stops() != model.stops) {
    fail("the suspend key suspended the program a different number of times");
  }
  return 0;
}
