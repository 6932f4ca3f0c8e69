// twaddle: writes short nonsense stories from a menu of word styles, or one story alone.
#include "command_line.h"
#include "console/messages.h"
#include "console/runs.h"
#include "console/word_file.h"
#include "main_loop.h"
#include "story/random.h"
#include "vocabulary/custom_words.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

namespace {

// "twaddle: FILE: 5 words, 28 needed", for a file of words or standard input that ran short.
void too_few_words(const char *from, int words) {
  char count[16] = {};
  (void)std::snprintf(count, sizeof count, "%d", words);
  twaddle::complain({from, ": ", count, words == 1 ? " word" : " words", ", 28 needed"});
}

// The words given before the run, a file's or standard input's ("-"), into `custom`: 0, or the
// status of the complaint made. Words typed at a terminal are asked for, one prompt each. With
// keys to follow on standard input, a byte read with the words that is no part of them is the
// first key, in `key_ahead`.
int read_given_words(const char *from, bool keys_follow, twaddle::word_table &custom,
                     std::optional<char> &key_ahead) {
  using after = twaddle::word_file::after;
  twaddle::word_file file(from, keys_follow ? after::keys : after::nothing);
  const bool standard_input = twaddle::word_file::is_standard_input(from);
  const char *name = standard_input ? "standard input" : from;
  twaddle::prompts_on_standard_error prompts;
  const int words = twaddle::read_custom_words(custom, file, file.is_typed() ? &prompts : nullptr);
  if (file.error() != 0) {
    twaddle::complain(standard_input ? "cannot read standard input" : name, file.error());
    return 1;
  }
  if (file.word_too_long()) {
    twaddle::complain({name, ": ", twaddle::word_limit_text});
    return 1;
  }
  if (words < twaddle::slot_count) {
    too_few_words(name, words);
    return 1;
  }
  if (keys_follow && standard_input) {
    if (const auto key = file.end_words()) {
      key_ahead = static_cast<char>(*key);
    }
  }
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  const std::span<char *> arguments = twaddle::command_arguments(argc, argv);
  const twaddle::command asked =
      twaddle::read_command_line(static_cast<int>(arguments.size()), arguments.data());
  if (asked.what != twaddle::command::action::play) {
    return twaddle::answer(asked);
  }
  if (asked.seed) {
    twaddle::srand(*asked.seed);
  } else if (const auto seed = asked.style ? twaddle::system_seed() : std::nullopt) {
    // A story alone, as a login script tells it, differs from the one told a second before.
    twaddle::srand(*seed);
  } else {
    twaddle::randomize(); // the menu seeds from the clock
  }
  // A story alone of style D reads its words as a words file "-" is read.
  const bool own_words_alone = asked.style && (*asked.style == 'd' || *asked.style == 'D');
  const char *words_from = asked.words == nullptr && own_words_alone ? "-" : asked.words;
  twaddle::word_table custom{};
  std::optional<char> key_ahead;
  if (words_from != nullptr) {
    if (const int status = read_given_words(words_from, !asked.style, custom, key_ahead)) {
      return status;
    }
  }
  if (asked.style) {
    // Broken to the width asked for, else to the terminal's; off a terminal, one line.
    return twaddle::on_plain_console(
        [&](twaddle::console &con) { twaddle::tell_alone(con, *asked.style, custom); },
        asked.width ? *asked.width : twaddle::screen_columns());
  }
  const twaddle::word_table *given = asked.words != nullptr ? &custom : nullptr;
  return twaddle::on_system_console([&](twaddle::console &con) { twaddle::run(con, given); },
                                    key_ahead ? std::string_view(&*key_ahead, 1)
                                              : std::string_view());
}
