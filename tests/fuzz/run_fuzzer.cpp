// Whole runs from arbitrary bytes (their form: run_input.h) through the console's own rules
// (console_core.h), with strings for standard input and the keyboard and a string for the
// screen, compared with the reference model: the screen at the end, the screen each time the
// program asks for more input, where the run ends, and how often the suspend key suspended it.
#include "console/console_core.h"
#include "console/paste_markers.h"
#include "doubles/script_console.h"
#include "main_loop/main_loop.h"
#include "reference_model.h"
#include "run_input.h"
#include "story/random.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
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
  void bind(const twaddle::string_sink &sink) { sink_ = &sink; }

  void asked(const std::vector<std::size_t> &at, std::size_t index) {
    // Known from the output itself, not from the program's own record of its error.
    if (sink_ != nullptr && sink_->cut_or_refused()) {
      fail("input asked for after the output cut a write short or refused one");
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
  const twaddle::string_sink *sink_ = nullptr;
};

// Typed words as a terminal sends them, bracketed paste markers and all. Written apart from the
// program: where the markers are, and what the model is given in their place (nothing).
class typed_text {
public:
  // `raw` with the suspend key's bytes in it, which the terminal takes out before the program
  // reads anything: markers are found in what is left.
  typed_text(std::string_view raw, std::optional<unsigned char> stop) {
    std::vector<std::size_t> at; // where each byte of what is left stands in raw
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (!stop || static_cast<unsigned char>(raw[i]) != *stop) {
        left_ += raw[i];
        at.push_back(i);
      }
    }
    std::vector<bool> in_marker(left_.size(), false);
    for (std::size_t i = 0; i + marker_size <= left_.size();) {
      if (is_marker(std::string_view(left_).substr(i, marker_size))) {
        std::fill_n(in_marker.begin() + static_cast<std::ptrdiff_t>(i), marker_size, true);
        i += marker_size;
      } else {
        ++i;
      }
    }
    std::vector<bool> dropped(raw.size(), false);
    text_before_.push_back(0);
    for (std::size_t i = 0; i < left_.size(); ++i) {
      dropped[at[i]] = in_marker[i];
      text_before_.push_back(text_before_.back() + (in_marker[i] ? 0 : 1));
    }
    // Walking back from the end: whether a stop comes in raw after the i-th byte of what is
    // left and before the first text byte from there on.
    stop_before_text_.assign(left_.size() + 1, false);
    bool stop_ahead = false;
    for (std::size_t r = raw.size(), i = left_.size(); r-- > 0;) {
      if (i > 0 && at[i - 1] == r) {
        --i;
        if (!in_marker[i]) {
          stop_ahead = false;
        }
        stop_before_text_[i] = stop_ahead && in_marker[i];
      } else {
        stop_ahead = true; // a suspend key
      }
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (!dropped[i]) {
        model_ += raw[i];
      }
    }
  }
  // What the model is given: the raw text without its markers, the suspend keys kept.
  const std::string &model() const { return model_; }
  // Where in the model's text the program is when it has been handed the first `taken` bytes
  // of what is left: the text among them. Bytes the program's filter holds back, as what may
  // begin a marker, count as taken: they are no blanks, so the model writes nothing between
  // asking for the first of them and for the byte after them, unless the suspend key comes
  // there, which the model meets after them, as the program does.
  std::size_t position(std::size_t taken) const { return text_before_[taken]; }
  // Whether the next bytes after the first `taken` of what is left are markers, followed by a
  // stop before any text. The program meets the stop only after it has read the markers; the
  // model, which has no markers, meets it at once, and shows its prompt again before it asks.
  bool markers_then_stop(std::size_t taken) const { return stop_before_text_[taken]; }

private:
  static constexpr std::size_t marker_size = 6;
  static bool is_marker(std::string_view s) { return s == "\x1b[200~" || s == "\x1b[201~"; }
  std::string left_;
  std::vector<std::size_t> text_before_; // for each place in left_, the text before it
  std::vector<bool> stop_before_text_;   // for each place in left_, markers_then_stop
  std::string model_;
};

// The typed words, read as a terminal reads them: the markers taken out by the program's own
// filter, each read cut wherever the input's chunks cut it.
// The words as a wait reads them: each read is checked against the model's wait first. Typed
// words then pass through the paste filter, as on a terminal.
class checked_words final : public twaddle::byte_source {
public:
  checked_words(twaddle::string_source &source, checker &check, const typed_text *typed)
      : source_(source), check_(check), typed_(typed) {}
  twaddle::bytes_read read_some(std::span<char> into) override {
    // A read that will meet a stop first is checked after it, when the prompt shows again:
    // before the source's continue, or before the markers that stand ahead of the stop.
    const std::size_t taken = source_.taken();
    if (!source_.continuing() && (typed_ == nullptr || !typed_->markers_then_stop(taken))) {
      check_.asked(check_.model_.at_byte, typed_ != nullptr ? typed_->position(taken) : taken);
    }
    return source_.read_some(into);
  }

private:
  twaddle::string_source &source_;
  checker &check_;
  const typed_text *typed_;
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
  // With a keyboard the words are typed: the model reads them without their paste markers.
  std::optional<typed_text> typed;
  if (input.s.keyboard) {
    typed.emplace(input.s.words, input.s.suspend_key);
  }
  reference::script s = input.s;
  if (typed) {
    s.words = typed->model();
  }
  const std::size_t limit = input.limit;
  const std::vector<std::size_t> &chunks = input.chunks;
  const std::vector<twaddle::key_press> &presses = input.presses;
  const reference::transcript model = reference::run(s);
  std::string screen;
  checker check(model, s, limit, screen);
  const auto suspends =
      s.suspend_thrown_away ? twaddle::suspend_kind::thrown_away : twaddle::suspend_kind::stops;
  twaddle::string_source words(input.s.words, chunks, s.keyboard);
  if (s.keyboard && s.suspend_key) {
    words.stop_at(*s.suspend_key, suspends);
  }
  twaddle::string_keys keys(presses, s.suspend_key, suspends);
  checked_words checked(words, check, typed ? &*typed : nullptr);
  twaddle::paste_filtered filtered(checked);
  checked_keys keyboard(keys, check);
  twaddle::string_sink sink(screen);
  sink.limit = limit;
  sink.most_per_write = input.most_per_write;
  twaddle::console_core core(typed ? static_cast<twaddle::byte_source &>(filtered) : checked,
                             s.keyboard ? &keyboard : nullptr, sink, kind_of(s.out));
  check.bind(sink);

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
  if (!sink.cut_or_refused() && keys.stops() != model.stops) {
    fail("the suspend key suspended the program a different number of times");
  }
  return 0;
}
