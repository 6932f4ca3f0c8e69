// Whole runs from arbitrary bytes (their form: run_input.h) through the console's own rules
// (console_core.h), with strings for standard input and the keyboard and a string for the
// screen, compared with the reference model: the screen at the end, the screen each time the
// program asks for more input, where the run ends, and how often the suspend key suspended it.
#include "console/console_core.h"
#include "doubles/script_console.h"
#include "main_loop/main_loop.h"
#include "reference_model.h"
#include "run_input.h"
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
    // The screen only grows, so only what is new since the last wait is compared: a long run
    // costs as much as its screen, not as much again at every wait.
    const std::size_t want = std::min(shown, limit_);
    const bool same =
        screen_.size() == want && want >= checked_ &&
        screen_.compare(checked_, want - checked_, model_.screen, checked_, want - checked_) == 0;
    if (!same) {
      differs("at a wait", screen_, model_.screen.substr(0, want));
    }
    checked_ = want;
  }

  const reference::transcript &model_;
  const reference::script &script_;

private:
  std::size_t limit_;
  const std::string &screen_;
  std::size_t checked_ = 0; // how much of the screen earlier waits found as the model has it
  const twaddle::console_core *core_ = nullptr;
};

class checked_words final : public twaddle::byte_source {
public:
  checked_words(twaddle::string_source &source, checker &check) : source_(source), check_(check) {}
  twaddle::bytes_read read_some(std::span<char> into) override {
    if (!source_.continuing()) { // the prompt shows again before the read goes on
      check_.asked(check_.model_.at_byte, source_.taken());
    }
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
  run_input input;
  if (!decode_run(std::string_view(reinterpret_cast<const char *>(data), size), input)) {
    return 0;
  }
  const reference::script &s = input.s;
  const std::size_t limit = input.limit;
  const std::vector<std::size_t> &chunks = input.chunks;
  const std::vector<twaddle::key_press> &presses = input.presses;
  const reference::transcript model = reference::run(s);
  std::string screen;
  checker check(model, s, limit, screen);
  const auto suspends =
      s.suspend_thrown_away ? twaddle::suspend_kind::thrown_away : twaddle::suspend_kind::stops;
  twaddle::string_source words(s.words, chunks, s.keyboard);
  if (s.keyboard && s.suspend_key) {
    words.stop_at(*s.suspend_key, suspends);
  }
  twaddle::string_keys keys(presses, s.suspend_key, suspends);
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
