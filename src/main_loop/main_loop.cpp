#include "main_loop.h"

#include "shared/copy_short.h"
#include "story/story.h"
#include "vocabulary/custom_words.h"
#include "vocabulary/word_table.h"

#include <array>
#include <string_view>

namespace twaddle {
namespace {

// The seven lines of the menu box, each ending in a line break.
constexpr std::string_view menu_box = "╔══════════════╗\n"
                                      "║Type a letter:║\n"
                                      "║A- Center City║\n"
                                      "║  B- Vulgar   ║\n"
                                      "║   C- Nerd    ║\n"
                                      "║  D- Custom   ║\n"
                                      "╚══════════════╝\n";

constexpr std::string_view question = "\n\nDo another (y/n)?";

// The box's lines, each with its line break, cut once when the program is built.
constexpr std::array<std::string_view, 7> menu_lines = [] {
  std::array<std::string_view, 7> lines{};
  std::string_view rest = menu_box;
  for (std::string_view &line : lines) {
    line = rest.substr(0, rest.find('\n') + 1);
    rest.remove_prefix(line.size());
  }
  return lines;
}();
static_assert(menu_lines.back().size() > 0 && menu_lines.back().back() == '\n');
static_assert(menu_lines.back().data() + menu_lines.back().size() ==
              menu_box.data() + menu_box.size());

// The story as it was told, then the question: what the story wait and the question show
// again, on a screen cleared, after a stop or when the terminal's size changes. A fixed
// buffer holds the longest.
class told_story final : public output {
public:
  void write(std::string_view text) override {
    const std::size_t n = text.size() < bytes_.size() - size_ ? text.size() : bytes_.size() - size_;
    copy_short(bytes_.data() + size_, text.data(), n); // a word or a few, inline
    size_ += n;
  }
  std::string_view text() const { return {bytes_.data(), size_}; }

private:
  // Only what write() has filled is read: not cleared first, as a turn need not pay for it.
  std::array<char, story_most_bytes + question.size()> bytes_; // NOLINT(*-member-init)
  std::size_t size_ = 0;
};

} // namespace

void show_menu(console &con) {
  con.clrscr();
  for (const std::string_view line : menu_lines) {
    con.write_box(line);
  }
}

bool play_turn(console &con, word_table &word, const word_table *custom) {
  // Every key read may find that key input has ended (a closed pipe, a terminal that hung up);
  // the run then ends there, since no answer could ever come.
  show_menu(con);
  auto key = con.getch({true, menu_box, true});
  if (!key) {
    return false;
  }
  unsigned char choice = *key;
  switch (choice) {
  case 'a':
  case 'A':
  case 'b':
  case 'B':
  case 'c':
  case 'C':
    load_style(word, static_cast<char>(choice));
    break;
  case 'd':
  case 'D':
    if (custom != nullptr) {
      word = *custom;
    } else {
      ask_custom_words(word, con);
    }
    break;
  default:
    break; // the words of the previous turn are told again
  }
  told_story told;
  tell_story(word, told);
  con.write(told.text());
  if (!con.getch({true, told.text()})) { // the story wait asks for nothing
    return false;
  }
  con.write(question);
  told.write(question);
  key = con.getch({true, told.text()});
  if (!key) {
    return false;
  }
  choice = *key;
  return choice != 'n' && choice != 'N';
}

void run(console &con, const word_table *custom) {
  word_table word{};
  while (play_turn(con, word, custom)) {
  }
}

void tell_alone(console &con, char style, const word_table &custom) {
  word_table word{};
  if (style != 'd' && style != 'D') {
    load_style(word, style);
  } else {
    word = custom;
  }
  tell_story(word, con);
  con.write("\n");
}

} // namespace twaddle
