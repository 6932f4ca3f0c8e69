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

const std::string menu_box = "╔══════════════╗\n"
                             "║Type a letter:║\n"
                             "║A- Center City║\n"
                             "║  B- Vulgar   ║\n"
                             "║   C- Nerd    ║\n"
                             "║  D- Custom   ║\n"
                             "╚══════════════╝\n";

const std::array<std::string, 4> prompts{"\nI need a noun... ", "\nI need a verb... ",
                                         "\nI need an adjective... ", "\nI need an adverb... "};

// Input as the program's reads get it: a stream handed out a read at a time (at most the
// next chunk size, at most 4096 bytes, which is what the program asks for, and on a terminal
// never past the end of a line), each typed read echoed as it is handed out. Once a read has
// found nothing, the input has ended for good.
class input {
public:
  input(std::string_view data, std::vector<std::size_t> chunks, bool lines, std::vector<piece> &out)
      : data_(data), chunks_(std::move(chunks)), lines_(lines), out_(out) {}

  std::optional<unsigned char> peek() {
    if (at_ == pending_.size()) {
      if (ended_ || data_.empty()) {
        ended_ = true;
        return std::nullopt;
      }
      std::size_t n = std::min<std::size_t>(data_.size(), 4096);
      if (next_chunk_ < chunks_.size()) {
        n = std::min(n, std::max<std::size_t>(chunks_[next_chunk_++], 1));
      }
      if (lines_) {
        const std::size_t end = data_.find('\n');
        if (end != std::string_view::npos) {
          n = std::min(n, end + 1);
        }
        out_.push_back({true, std::string(data_.substr(0, n))});
      }
      pending_ = data_.substr(0, n);
      data_.remove_prefix(n);
      at_ = 0;
    }
    return static_cast<unsigned char>(pending_[at_]);
  }
  void take() { ++at_; }

  std::optional<unsigned char> key() {
    const auto c = peek();
    if (c) {
      take();
    }
    return c;
  }

  // A word: white space (the six of C) skipped, then everything up to the next.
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
  std::vector<std::size_t> chunks_;
  bool lines_;
  std::vector<piece> &out_;
  std::string_view pending_;
  std::size_t at_ = 0;
  std::size_t next_chunk_ = 0;
  bool ended_ = false;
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
    return w.substr(0, lead + length > 14 ? lead : 14);
  }
  return w.substr(0, 14);
}

} // namespace

std::vector<piece> run(const script &s) {
  std::vector<piece> out;
  auto say = [&](std::string text) {
    if (!text.empty()) {
      out.push_back({false, std::move(text)});
    }
  };
  input words(s.words, s.chunks, s.typed, out);
  input own_keys(s.keys, {}, false, out);
  input &keys = s.typed ? own_keys : words;
  generator g(s.seed);
  std::array<std::string, 28> table{};

  for (;;) {
    say("\x1b[H\x1b[2J" + menu_box);
    const auto choice = keys.key();
    if (!choice) {
      break;
    }
    if (const auto *style = twaddle::test::reference_style(static_cast<char>(*choice))) {
      for (std::size_t i = 0; i < 28; ++i) {
        table[i] = std::string((*style)[i]);
      }
    } else if (*choice == 'd' || *choice == 'D') {
      for (std::size_t i = 0; i < 28; ++i) {
        say(prompts[i / 7]);
        if (const auto w = words.word()) {
          table[i] = clipped(*w);
        }
      }
    }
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
        say(sentence[k].gap != 0 ? w.substr(0, w.find('\0')) : sentence[k].text);
      }
    }
    if (!keys.key()) {
      break;
    }
    say("\n\nDo another (y/n)?");
    const auto answer = keys.key();
    if (!answer || *answer == 'n' || *answer == 'N') {
      break;
    }
  }
  return out;
}

std::string screen(const std::vector<piece> &pieces, std::size_t limit) {
  std::string shown;
  std::size_t written = 0;
  for (const piece &p : pieces) {
    if (p.echo) {
      shown += p.text;
      continue;
    }
    if (written >= limit) {
      break; // this write fails, and the run ends there
    }
    const std::size_t fits = std::min(p.text.size(), limit - written);
    shown += p.text.substr(0, fits);
    written += fits;
    if (fits < p.text.size()) {
      break;
    }
  }
  return shown;
}

} // namespace reference
