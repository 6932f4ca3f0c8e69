#include "reference_keys.h"

#include <map>
#include <optional>
#include <string>

namespace reference {
namespace {

// How long the rest of a key press may take to arrive, after each of its bytes.
constexpr long long wait_ms = 50;

// The sequences a terminal sends for the keys that have PC scan codes. For a sequence ending
// in ~ the first number names the key; for any other ending only the ending does, so that
// modifiers such as ;5 change nothing.
const std::map<std::string, int> scan_codes{
    {"\x1b[A", 72},   {"\x1b[B", 80},   {"\x1b[C", 77},   {"\x1b[D", 75},    {"\x1b[H", 71},
    {"\x1b[F", 79},   {"\x1bOA", 72},   {"\x1bOB", 80},   {"\x1bOC", 77},    {"\x1bOD", 75},
    {"\x1bOH", 71},   {"\x1bOF", 79},   {"\x1b[P", 59},   {"\x1b[Q", 60},    {"\x1b[R", 61},
    {"\x1b[S", 62},   {"\x1bOP", 59},   {"\x1bOQ", 60},   {"\x1bOR", 61},    {"\x1bOS", 62},
    {"\x1b[1~", 71},  {"\x1b[2~", 82},  {"\x1b[3~", 83},  {"\x1b[4~", 79},   {"\x1b[5~", 73},
    {"\x1b[6~", 81},  {"\x1b[7~", 71},  {"\x1b[8~", 79},  {"\x1b[11~", 59},  {"\x1b[12~", 60},
    {"\x1b[13~", 61}, {"\x1b[14~", 62}, {"\x1b[15~", 63}, {"\x1b[17~", 64},  {"\x1b[18~", 65},
    {"\x1b[19~", 66}, {"\x1b[20~", 67}, {"\x1b[21~", 68}, {"\x1b[23~", 133}, {"\x1b[24~", 134},
    {"\x1b[[A", 59},  {"\x1b[[B", 60},  {"\x1b[[C", 61},  {"\x1b[[D", 62},   {"\x1b[[E", 63},
};

// The bytes on a clock: each arrives at a moment of its own; a wait ends when the next byte
// has arrived or its time is up.
class line {
public:
  explicit line(const std::vector<twaddle::test::arrival> &bytes) {
    long long t = 0;
    for (const auto &a : bytes) {
      t += a.after_ms;
      bytes_.push_back({a.byte, t});
    }
  }
  std::optional<int> wait() {
    if (next_ == bytes_.size()) {
      return std::nullopt;
    }
    now_ = std::max(now_, bytes_[next_].at);
    return bytes_[next_++].byte;
  }
  std::optional<int> within_wait() {
    if (next_ == bytes_.size()) {
      return std::nullopt;
    }
    if (bytes_[next_].at > now_ + wait_ms) {
      now_ += wait_ms;
      return std::nullopt;
    }
    return wait();
  }
  // The byte just read begins the next key press.
  void put_back() { --next_; }

private:
  struct timed {
    int byte;
    long long at;
  };
  std::vector<timed> bytes_;
  std::size_t next_ = 0;
  long long now_ = 0;
};

constexpr int esc = 27;

void escape_sequence(line &in, std::vector<int> &codes) {
  const auto second = in.within_wait();
  if (!second) {
    codes.push_back(esc);
    return;
  }
  if (*second != '[' && *second != 'O') {
    codes.push_back(esc);
    in.put_back();
    return;
  }
  std::string seq = {static_cast<char>(esc), static_cast<char>(*second)};
  auto b = in.within_wait();
  if (!b) {
    codes.push_back(esc); // Escape, then [ or O typed by hand
    codes.push_back(*second);
    return;
  }
  if (*second == '[' && *b == '[') {
    const auto f = in.within_wait(); // taken, whatever it is
    const auto it = f ? scan_codes.find(seq + "[" + static_cast<char>(*f)) : scan_codes.end();
    if (it != scan_codes.end()) {
      codes.push_back(0);
      codes.push_back(it->second);
    } else {
      codes.push_back(esc);
    }
    return;
  }
  // Parameter and intermediate bytes (0x20-0x3F), then one final byte (0x40-0x7E).
  long long number = 0;
  bool leading_digits = true;
  while (!(*b >= 0x40 && *b <= 0x7E)) {
    if (*b < 0x20 || *b > 0x3F) {
      codes.push_back(esc);
      in.put_back();
      return;
    }
    if (leading_digits && *b >= '0' && *b <= '9') {
      number = std::min(number * 10 + (*b - '0'), 1000000LL);
    } else {
      leading_digits = false;
    }
    b = in.within_wait();
    if (!b) {
      codes.push_back(esc);
      return;
    }
  }
  const std::string key = *b == '~' && *second == '['
                              ? seq + (number > 0 ? std::to_string(number) : "") + "~"
                              : seq + static_cast<char>(*b);
  const auto it = scan_codes.find(key);
  if (it != scan_codes.end()) {
    codes.push_back(0);
    codes.push_back(it->second);
  } else {
    codes.push_back(esc);
  }
}

} // namespace

std::vector<int> key_codes(const std::vector<twaddle::test::arrival> &bytes) {
  line in(bytes);
  std::vector<int> codes;
  while (const auto first = in.wait()) {
    const int b = *first;
    if (b == esc) {
      escape_sequence(in, codes);
    } else if (b >= 0xC2 && b <= 0xF4) {
      // A UTF-8 character: its lead byte, then as many continuation bytes as it announces
      // and as arrive in time.
      codes.push_back(b);
      const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      for (int k = 0; k < more; ++k) {
        const auto c = in.within_wait();
        if (!c) {
          break;
        }
        if ((*c & 0xC0) != 0x80) {
          in.put_back();
          break;
        }
        codes.push_back(*c);
      }
    } else {
      codes.push_back(b);
    }
  }
  return codes;
}

} // namespace reference
