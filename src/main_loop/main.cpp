// twaddle: writes short nonsense stories from a menu of word styles, or one story alone.
#include "command_line.h"
#include "console/messages.h"
#include "console/runs.h"
#include "console/word_file.h"
#include "main_loop.h"
#include "story/random.h"
#include "vocabulary/custom_words.h"

#include <cstdio>
#include <span>

namespace {

// "twaddle: FILE: 5 words, 28 needed", for a file of words or standard input that ran short.
void too_few_words(const char *from, int words) {
  char count[16] = {};
  (void)std::snprintf(count, sizeof count, "%d", words);
  twaddle::complain({from, ": ", count, words == 1 ? " word" : " words", ", 28 needed"});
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
  } else {
    twaddle::randomize();
  }
  twaddle::word_table custom{};
  if (asked.words != nullptr) {
    twaddle::word_file file(asked.words);
    const char *name =
        twaddle::word_file::is_standard_input(asked.words) ? "standard input" : asked.words;
    const int words = twaddle::read_custom_words(custom, file);
    if (file.error() != 0) {
      twaddle::complain(name, file.error());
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
  }
  const twaddle::word_table *given = asked.words != nullptr ? &custom : nullptr;
  if (asked.style) {
    int words = 0;
    const int status = twaddle::on_plain_console(
        [&](twaddle::console &con) { words = twaddle::tell_alone(con, *asked.style, given); });
    if (status == 0 && words < twaddle::slot_count) {
      too_few_words("standard input", words);
      return 1;
    }
    return status;
  }
  return twaddle::on_system_console([&](twaddle::console &con) { twaddle::run(con, given); });
}
