#include "console/key_decoder.h"
#include "timed_keys.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace twaddle {
namespace {

// Bytes as a terminal sends them; a pause marks where the sender goes quiet for longer than
// the decoder waits for the rest of a key press.
constexpr int pause = -1;

class scripted_keys final : public raw_key_source {
public:
  explicit scripted_keys(std::vector<int> events) : events_(std::move(events)) {}
  read_status read_byte(unsigned char &byte, int timeout_ms) override {
    while (at_ < events_.size() && events_[at_] == pause) {
      ++at_;
      if (timeout_ms >= 0) {
        return read_status::timed_out;
      }
    }
    if (at_ == events_.size()) {
      return read_status::ended;
    }
    byte = static_cast<unsigned char>(events_[at_++]);
    return read_status::got_byte;
  }
  std::size_t unread() const { return events_.size() - at_; }

private:
  std::vector<int> events_;
  std::size_t at_ = 0;
};

std::vector<int> bytes(std::string_view s) {
  std::vector<int> v;
  for (unsigned char c : s) {
    v.push_back(c);
  }
  return v;
}

struct key_case {
  const char *name;
  // Shown by the test runner under the case's own name.
  friend void PrintTo(const key_case &c, std::ostream *os) { *os << c.name; }
  std::vector<int> sent;
  std::vector<int> codes;        // every code handed out until the input ends
  std::size_t first_press_codes; // codes of the first key press...
  std::size_t left_after_first;  // ...and the events still unread once they are handed out
};

class Keys : public testing::TestWithParam<key_case> {};

TEST_P(Keys, DecodesOneKeyPressAtATime) {
  const key_case &c = GetParam();
  scripted_keys source(c.sent);
  key_decoder keys(source);
  std::vector<int> got;
  for (std::size_t i = 0; i < c.first_press_codes; ++i) {
    const auto code = keys.next();
    ASSERT_TRUE(code);
    got.push_back(*code);
  }
  EXPECT_EQ(source.unread(), c.left_after_first);
  while (const auto code = keys.next()) {
    got.push_back(*code);
  }
  EXPECT_EQ(got, c.codes);
}

std::vector<int> join(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Keys,
    testing::Values(
        key_case{"PlainByte", bytes("ab"), {'a', 'b'}, 1, 1},
        key_case{"CtrlCIsThree", bytes("\x03"), {3}, 1, 0},
        key_case{"EnterIsThirteen", bytes("\r"), {13}, 1, 0},
        key_case{"Up", bytes("\x1b[Ax"), {0, 72, 'x'}, 2, 1},
        key_case{"DownApplicationMode", bytes("\x1bOBx"), {0, 80, 'x'}, 2, 1},
        key_case{"RightAndLeft", bytes("\x1b[C\x1b[D"), {0, 77, 0, 75}, 2, 3},
        key_case{"HomeEndXterm", bytes("\x1b[H\x1b[F"), {0, 71, 0, 79}, 2, 3},
        key_case{"HomeEndVt", bytes("\x1b[1~\x1b[4~"), {0, 71, 0, 79}, 2, 4},
        key_case{"InsertDelete", bytes("\x1b[2~\x1b[3~"), {0, 82, 0, 83}, 2, 4},
        key_case{"PageUpDown", bytes("\x1b[5~\x1b[6~"), {0, 73, 0, 81}, 2, 4},
        key_case{
            "F1ToF4Ss3", bytes("\x1bOP\x1bOQ\x1bOR\x1bOS"), {0, 59, 0, 60, 0, 61, 0, 62}, 2, 9},
        key_case{"F5ToF10", bytes("\x1b[15~\x1b[17~\x1b[21~"), {0, 63, 0, 64, 0, 68}, 2, 10},
        key_case{"F11F12", bytes("\x1b[23~\x1b[24~"), {0, 133, 0, 134}, 2, 5},
        key_case{"LinuxConsoleF1", bytes("\x1b[[A"), {0, 59}, 2, 0},
        key_case{"ModifierIgnored", bytes("\x1b[1;5A\x1b[15;2~"), {0, 72, 0, 63}, 2, 7},
        key_case{"UnknownSequenceReadWhole", bytes("\x1b[Zq\x1b[99~q"), {27, 'q', 27, 'q'}, 1, 7},
        key_case{"EscapeAlone", join(bytes("\x1b"), {pause, 'x'}), {27, 'x'}, 1, 1},
        key_case{"EscapeThenKey", bytes("\x1bx"), {27, 'x'}, 1, 0},
        key_case{"EscapeAtTheEnd", bytes("\x1b"), {27}, 1, 0},
        key_case{"EscapeBracketByHand", join(bytes("\x1b["), {pause, 'x'}), {27, '[', 'x'}, 2, 1},
        key_case{"BrokenOffSequence", join(bytes("\x1b[1"), {pause, 'x'}), {27, 'x'}, 1, 1},
        key_case{"ControlByteBreaksSequence", bytes("\x1b[1\x03"), {27, 3}, 1, 0},
        key_case{"TwoByteCharacter", bytes("éa"), {0xC3, 0xA9, 'a'}, 2, 1},
        key_case{"ThreeByteCharacter", bytes("ひ"), {0xE3, 0x81, 0xB2}, 3, 0},
        key_case{"FourByteCharacter", bytes("😀"), {0xF0, 0x9F, 0x98, 0x80}, 4, 0},
        key_case{"LoneLeadByteDoesNotHang", join({0xC3}, {pause, 'a'}), {0xC3, 'a'}, 1, 1},
        key_case{"LeadByteThenAscii",
                 bytes("\xC3"
                       "a"),
                 {0xC3, 'a'},
                 1,
                 0},
        key_case{"StrayContinuationByte",
                 bytes("\xA9"
                       "a"),
                 {0xA9, 'a'},
                 1,
                 1},
        key_case{"NulAndHighBytes", {0, 255, 128}, {0, 255, 128}, 1, 2}),
    test::case_name);

struct slow_case {
  const char *name;
  friend void PrintTo(const slow_case &c, std::ostream *os) { *os << c.name; }
  std::vector<test::arrival> sent;
  std::vector<int> codes;
};

class SlowLink : public testing::TestWithParam<slow_case> {};

TEST_P(SlowLink, KeyPressesByTheirTiming) {
  test::timed_keys source(GetParam().sent);
  key_decoder keys(source);
  std::vector<int> got;
  while (const auto code = keys.next()) {
    got.push_back(*code);
  }
  EXPECT_EQ(got, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Timing, SlowLink,
    testing::Values(
        // A key press whose bytes come 10 ms apart, as over a slow link, is still one key.
        slow_case{"CursorKeyTenMsApart", {{27, 0}, {'[', 10}, {'A', 10}}, {0, 72}},
        slow_case{"F5TenMsApart", {{27, 0}, {'[', 10}, {'1', 10}, {'5', 10}, {'~', 10}}, {0, 63}},
        slow_case{"TwoByteCharacterTenMsApart", {{0xC3, 0}, {0xA9, 10}}, {0xC3, 0xA9}},
        // Escape, then [ and A typed by hand a tenth of a second later: three keys.
        slow_case{"EscapeThenBracketByHand", {{27, 0}, {'[', 100}, {'A', 10}}, {27, '[', 'A'}},
        slow_case{
            "EscapeBracketThenLetterByHand", {{27, 0}, {'[', 10}, {'A', 100}}, {27, '[', 'A'}}),
    test::case_name);

// Escape alone is answered once the wait for the rest of a key press is over: not at once,
// and not a noticeable time later.
TEST(SlowLink, EscapeAloneIsAnsweredAfterTheWait) {
  test::timed_keys source({{27, 0}, {'x', 5000}});
  key_decoder keys(source);
  ASSERT_EQ(keys.next(), 27);
  EXPECT_GE(source.waited_ms(), 30);
  EXPECT_LE(source.waited_ms(), 100);
  EXPECT_EQ(keys.next(), 'x');
}

} // namespace
} // namespace twaddle
