// Time per story of the composer, and time per word of the word reader.
#include "console/input_buffer.h"
#include "story/random.h"
#include "story/story.h"
#include "vocabulary/word_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct counting_output final : twaddle::output {
  std::size_t bytes = 0;
  void write(std::string_view text) override { bytes += text.size(); }
};

void tell_story(benchmark::State &state) {
  // Table, style and seed are set up once before the loop, so none of that is timed.
  twaddle::word_table word{};
  twaddle::load_style(word, 'c');
  twaddle::srand(1);
  counting_output out;
  for (auto _ : state) {
    twaddle::tell_story(word, out);
  }
  benchmark::DoNotOptimize(out.bytes);
  state.SetItemsProcessed(state.iterations());
  // The sink's count runs over all iterations, which is the total that SetBytesProcessed expects.
  state.SetBytesProcessed(static_cast<std::int64_t>(out.bytes));
}
BENCHMARK(tell_story);

// The same line of words, typed again and again.
class endless_words final : public twaddle::byte_source {
public:
  twaddle::bytes_read read_some(std::span<char> into) override {
    constexpr std::string_view line = "cat dog configuration\tsporadic ééééééééé x\n";
    // Each read starts again at the line's beginning. The input buffer's 4096 bytes have room for
    // the whole line, so one refill serves six words.
    const std::size_t n = std::min(into.size(), line.size());
    std::copy_n(line.data(), n, into.data());
    return {twaddle::bytes_read::outcome::bytes, n};
  }
};

void read_word(benchmark::State &state) {
  endless_words source;
  twaddle::input_buffer input(source);
  // The nine é take 18 bytes in UTF-8, so that word overruns the 15 bytes here and its last 3 are
  // dropped.
  std::array<char, 15> word{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(input.read_word(word));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(read_word);

} // namespace
