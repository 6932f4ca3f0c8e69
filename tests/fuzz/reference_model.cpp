#include "reference_model.h"

#include "reference_words.h"

#include <array>
#include <optional>

namespace reference {
namespace {

// The generator: state times 22695477 plus 1, modulo 2^32; bits 16 to 30 are the value.
class generator {
public:
  explicit generator(std::uint16_t seed) : state_(seed) {}
  int next() {
    state_ = state_ * 22695477U + 1U;
    return static_cast<int>((state_ >> 16) & 0x7FFFU);
  }
  // An index 0 to 6: (r * 7) / 32768.
  int pick() { return next() * 7 / 32768; }

private:
  std::uint32_t state_;
};

// A piece of a sentence: text, or a gap of a category ('n', 'v', 'j' adjective, 'd' adverb).
struct part {
  char gap;
  const char *text;
};

constexpr part n{'n', ""}, v{'v', ""}, j{'j', ""}, d{'d', ""};
constexpr part t(const char *text) {
  return {0, text};
}

const std::vector<std::vector<part>> sentences{
    {v, t(", "), n, t(","), v, t("!")},
    {t("  A "), j, t(" "), n, t(" can "), v, t(".")},
    {t("  After all, to "), v, t(" "), d, t(" is to "), v, t(".")},
    {t("  When "), n, t(" "), v, t("s "), d, t("ly, it usually "), v, t("s!")},
    {t("  Can the "), n, t(" "), v, t("?")},
    {t("  If a "), j, t(" "), n, t(" "), v, t("s, the "), n, t(" "), v, t("s and "), v, t("s "), d,
     t("ly!")},
    {t("  So, "), v, t(" with a "), j, t(" "), n, t("!")},
    {t("  "), j, t(" "), n, t("s "), v, t(" "), d, t("ly!")},
};

int first_slot(char gap) {
  switch (gap) {
  case 'n':
    return 0;
  case 'v':
    return 7;
  case 'j':
    return 14;
  default:
    return 21;
  }
}

// The menu box's seven lines: their insides, and the frame in each of the three ways a screen
// can draw it (UTF-8; the line-drawing set, entered by ESC ( 0 and left by ESC ( B; ASCII).
const std::array<std::string, 5> inside{"Type a letter:", "A- Center City", "  B- Vulgar   ",
                                        "   C- Nerd    ", "  D- Custom   "};

std::string frame(const std::string &top_left, const std::string &line,
                  const std::string &top_right, const std::string &side,
                  const std::string &bottom_left, const std::string &bottom_right) {
  std::string across;
  for (int i = 0; i < 14; ++i) {
    across += line;
  }
  std::string box = top_left + across + top_right + "\n";
  for (const std::string &row : inside) {
    box.append(side).append(row).append(side).append("\n");
  }
  return box + bottom_left + across + bottom_right + "\n";
}

std::string menu_box(screen out) {
  if (out == screen::eight_bit) {
    const std::string on = "\x1b(0", off = "\x1b(B";
    std::string across(14, 'q');
    std::string box = on + "l" + across + "k" + off + "\n";
    for (const std::string &row : inside) {
      box.append(on).append("x").append(off).append(row).append(on).append("x").append(off);
      box += "\n";
    }
    return box + on + "m" + across + "j" + off + "\n";
  }
  if (out == screen::dumb_eight_bit) {
    return frame("+", "-", "+", "|", "+", "+");
  }
  return frame("╔", "═", "╗", "║", "╚", "╝");
}

const std::array<std::string, 4> prompts{"\nI need a noun... ", "\nI need a verb... ",
                                         "\nI need an adjective... ", "\nI need an adverb... "};

// The input as the program takes it, noting how much of the screen is written when each
// byte is first asked for.
class input {
public:
  input(std::string_view data, std::vector<std::size_t> &asked, std::string &screen)
      : data_(data), asked_(asked), screen_(screen) {}

  // The suspend key typed among the words: taken out of the text, each one a stop where it
  // stands, at which the screen shows `again` (when show_again is set).
  void stops_at(unsigned char stop) {
    std::string kept;
    for (const char c : data_) {
      if (static_cast<unsigned char>(c) == stop) {
        stops_.push_back(kept.size());
      } else {
        kept += c;
      }
    }
    text_ = kept;
    data_ = text_;
  }
  std::string again;
  bool show_again = false;

  std::size_t position() const { return at_; }

  std::optional<unsigned char> peek() {
    // The program reads up to a stop, then meets it at the next read: before it asks again.
    while (next_stop_ < stops_.size() && stops_[next_stop_] == at_) {
      ++next_stop_;
      if (show_again) {
        screen_ += again;
      }
    }
    if (at_ == asked_.size() && at_ <= data_.size()) {
      asked_.push_back(screen_.size());
    }
    if (at_ >= data_.size()) {
      return std::nullopt;
    }
    return static_cast<unsigned char>(data_[at_]);
  }
  void take() { ++at_; }

  std::optional<unsigned char> key() {
    const auto c = peek();
    if (c) {
      take();
    }
    return c;
  }

  // A word: white space (blank, tab, line feed, vertical tab, form feed, carriage return)
  // skipped, then everything up to the next.
  std::optional<std::string> word() {
    auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::optional<unsigned char> c;
    while ((c = peek()) && blank(*c)) {
      take();
    }
    if (!c) {
      return std::nullopt;
    }
    std::string w;
    while ((c = peek()) && !blank(*c)) {
      w += static_cast<char>(*c);
      take();
    }
    return w;
  }

private:
  std::string_view data_;
  std::string text_;
  std::vector<std::size_t> stops_;
  std::size_t next_stop_ = 0;
  std::vector<std::size_t> &asked_;
  std::string &screen_;
  std::size_t at_ = 0;
};

// A word of more than 14 bytes keeps 14, less the start of a UTF-8 character that the cut
// would split: a lead byte (C2-DF for two bytes, E0-EF three, F0-F4 four) at most three bytes
// before the cut, followed by continuation bytes up to and past it.
std::string clipped(const std::string &w) {
  if (w.size() <= 14) {
    return w;
  }
  auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(w[i]) >> 6) == 2; };
  for (std::size_t lead = 13; lead >= 11; --lead) {
    bool reaches = true;
    for (std::size_t i = lead + 1; i <= 14; ++i) {
      reaches = reaches && continuation(i);
    }
    if (!reaches) {
      break;
    }
    if (continuation(lead)) {
      continue;
    }
    const auto b = static_cast<unsigned char>(w[lead]);
    const std::size_t length = b >= 0xC2 && b <= 0xDF   ? 2
                               : b >= 0xE0 && b <= 0xEF ? 3
                               : b >= 0xF0 && b <= 0xF4 ? 4
                                                        : 0;
    // Over-long forms (E0 80-9F, F0 80-8F), surrogates (ED A0-BF) and code points past
    // U+10FFFF (F4 90-BF) are no characters: the second byte tells.
    const auto second = static_cast<unsigned char>(w[lead + 1]);
    const bool well_formed = !(b == 0xE0 && second < 0xA0) && !(b == 0xED && second > 0x9F) &&
                             !(b == 0xF0 && second < 0x90) && !(b == 0xF4 && second > 0x8F);
    return w.substr(0, lead + length > 14 && well_formed ? lead : 14);
  }
  return w.substr(0, 14);
}

// The eight sentences, each gap's draw taken right to left before the sentence is written.
std::string tell(const std::array<std::string, 28> &table, generator &g) {
  std::string out;
  for (const auto &sentence : sentences) {
    std::vector<int> drawn(sentence.size(), -1);
    for (std::size_t k = sentence.size(); k-- > 0;) {
      if (sentence[k].gap != 0) {
        drawn[k] = first_slot(sentence[k].gap) + g.pick();
      }
    }
    for (std::size_t k = 0; k < sentence.size(); ++k) {
      // A word shows up to its first NUL, the end of a C string.
      const std::string &w = table[static_cast<std::size_t>(std::max(drawn[k], 0))];
      out += sentence[k].gap != 0 ? w.substr(0, w.find('\0')) : std::string(sentence[k].text);
    }
  }
  return out;
}

} // namespace

std::string story(const std::array<std::string, 28> &words, std::uint16_t seed, int earlier) {
  generator g(seed);
  for (int i = 0; i < 29 * earlier; ++i) {
    g.next();
  }
  return tell(words, g);
}

transcript run(const script &s) {
  transcript t;
  std::string &out = t.screen;
  const bool cleared = s.out == screen::terminal || s.out == screen::eight_bit;
  input words(s.words, t.at_byte, out);
  input own_keys(s.keys, t.at_key, out);
  input &keys = s.keyboard ? own_keys : words;
  if (s.keyboard && s.suspend_key) {
    words.stops_at(*s.suspend_key);
    words.show_again = cleared && !s.suspend_thrown_away;
  }
  generator g(s.seed);
  std::array<std::string, 28> table{};

  bool after_question = false;
  auto menu = [&] {
    if (cleared) {
      out += "\x1b[H\x1b[2J";
    } else if (after_question) {
      out += "\n"; // a screen not cleared starts the menu on a line of its own
    }
    out += menu_box(s.out);
  };
  // A key at a wait; the suspend key suspends the program, and if it was stopped, a screen
  // that is cleared shows what the wait asks for again once it is continued.
  auto key = [&](const std::string &asked_again) {
    for (;;) {
      const std::size_t at = keys.position();
      const auto k = keys.key();
      const bool alone = s.alone.empty() || (at < s.alone.size() && s.alone[at]);
      if (!(s.keyboard && k && s.suspend_key && *k == *s.suspend_key && alone)) {
        return k;
      }
      ++t.stops;
      if (cleared && !s.suspend_thrown_away) {
        out += asked_again;
      }
    }
  };
  const std::string cleared_menu = "\x1b[H\x1b[2J" + menu_box(s.out);

  for (;;) {
    menu();
    const auto choice = key(cleared_menu);
    if (!choice) {
      break;
    }
    if (const auto *style = twaddle::test::reference_style(static_cast<char>(*choice))) {
      for (std::size_t i = 0; i < 28; ++i) {
        table[i] = std::string((*style)[i]);
      }
    } else if (*choice == 'd' || *choice == 'D') {
      for (std::size_t i = 0; i < 28; ++i) {
        out += prompts[i / 7];
        words.again = prompts[i / 7]; // on a line of its own
        if (const auto w = words.word()) {
          table[i] = clipped(*w);
        }
      }
    }
    // The story wait and the question show the story again, and the question after it, on
    // the screen cleared.
    const std::string told = tell(table, g);
    out += told;
    if (!key("\x1b[H\x1b[2J" + told)) {
      break;
    }
    out += "\n\nDo another (y/n)?";
    after_question = true;
    const auto answer = key("\x1b[H\x1b[2J" + told + "\n\nDo another (y/n)?");
    if (!answer || *answer == 'n' || *answer == 'N') {
      break;
    }
  }
  return t;
}

} // namespace reference
