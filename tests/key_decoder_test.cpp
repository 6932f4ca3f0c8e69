#include "console/key_decoder.h"
#include "fuzz/reference_keys.h"
#include "timed_keys.h"
#include "transcript.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <string>
#include <vector>

namespace reference {
// A row of the keyboard's table shows under its key's name.
void PrintTo(const pc_key &k, std::ostream *os) {
  *os << k.name;
}
} // namespace reference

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
    const auto code = test::next_code(keys);
    ASSERT_TRUE(code);
    got.push_back(*code);
  }
  EXPECT_EQ(source.unread(), c.left_after_first);
  while (const auto code = test::next_code(keys)) {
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
        key_case{"CtrlUpShiftF5", bytes("\x1b[1;5A\x1b[15;2~"), {0, 0x8D, 0, 0x58}, 2, 7},
        key_case{"UnknownSequenceReadWhole", bytes("\x1b[Yq\x1b[99~q"), {27, 'q', 27, 'q'}, 1, 7},
        key_case{"UnknownParameterByte", bytes("\x1b[?1Aq"), {27, 'q'}, 1, 1},
        key_case{"EscapeAlone", join(bytes("\x1b"), {pause, 'x'}), {27, 'x'}, 1, 1},
        key_case{"EscapeThenLetterAtOnceIsAlt", bytes("\x1bx"), {0, 0x2D}, 2, 0},
        key_case{
            "EscapeThenLetterAfterTheWait", join(bytes("\x1b"), {pause, 'x'}), {27, 'x'}, 1, 1},
        key_case{"EscapeThenPunctuation", bytes("\x1b,"), {27, ','}, 1, 0},
        key_case{"AltO", bytes("\x1bO"), {0, 0x18}, 2, 0},
        key_case{"EscapeThenOAfterTheWait", join(bytes("\x1b"), {pause, 'O'}), {27, 'O'}, 1, 1},
        key_case{"EscapeAtTheEnd", bytes("\x1b"), {27}, 1, 0},
        key_case{"EscapeBracketByHand", join(bytes("\x1b["), {pause, 'x'}), {27, '[', 'x'}, 2, 1},
        key_case{"BrokenOffSequence", join(bytes("\x1b[1"), {pause, 'x'}), {27, 'x'}, 1, 1},
        key_case{"ControlByteBreaksSequence", bytes("\x1b[1\x03"), {27, 3}, 1, 0},
        // A character is one key press: its code page 437 code, or '?' where it has none.
        key_case{"TwoByteCharacter", bytes("éa"), {0x82, 'a'}, 1, 1},
        key_case{"EuroSignHasNoCode", bytes("€a"), {'?', 'a'}, 1, 1},
        key_case{"ThreeByteCharacter", bytes("ひ"), {'?'}, 1, 0},
        key_case{"FourByteCharacter", bytes("😀"), {'?'}, 1, 0},
        key_case{"SectionSignIsTwentyOne", bytes("§"), {21}, 1, 0},
        key_case{"SmileyIsOne", bytes("☺"), {1}, 1, 0},
        key_case{"HouseIs127", bytes("⌂"), {127}, 1, 0},
        key_case{"OverlongFormIsNoCharacter", {0xE0, 0x81, 0xA4}, {'?'}, 1, 0},
        key_case{"CutShortCharacter", join({0xE3, 0x81}, {pause, 'a'}), {0xE3, 0x81, 'a'}, 2, 1},
        // Mouse and focus reports are no key presses at all.
        key_case{"X10MouseReport", bytes("\x1b[M !!x"), {'x'}, 1, 0},
        key_case{"X10MouseReportHighBytes", {27, '[', 'M', 0x20, 0xFF, 0xC3, 'x'}, {'x'}, 1, 0},
        key_case{"SgrMousePress", bytes("\x1b[<0;12;5Mx"), {'x'}, 1, 0},
        key_case{"SgrMouseRelease", bytes("\x1b[<0;12;5mx"), {'x'}, 1, 0},
        key_case{"UrxvtMouseReport", bytes("\x1b[32;12;5Mx"), {'x'}, 1, 0},
        key_case{"FocusIn", bytes("\x1b[Ix"), {'x'}, 1, 0},
        key_case{"FocusOut", bytes("\x1b[Ox"), {'x'}, 1, 0},
        key_case{"ReportCutShort", join(bytes("\x1b[M "), {pause, 'x'}), {'x'}, 1, 0},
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
        key_case{"NulAndHighBytes", {0, 255, 128}, {0, 255, 128}, 1, 2},
        // C0 and C1 would only begin over-long forms, and F5 to FF code points past U+10FFFF:
        // no character starts with them, so each is a key of its own.
        key_case{"C0StartsNoCharacter", {0xC0, 0x80, 'a'}, {0xC0, 0x80, 'a'}, 1, 2},
        key_case{"C1StartsNoCharacter", {0xC1, 0xBF}, {0xC1, 0xBF}, 1, 1},
        key_case{"F5StartsNoCharacter", {0xF5, 0x80, 0x80, 0x80}, {0xF5, 0x80, 0x80, 0x80}, 1, 3},
        // A lead byte cut short by the next character's lead byte is a key of its own, and
        // that character is still read whole.
        key_case{"LeadByteCutShortByALeadByte", bytes("\xC3\xC3\xA9"), {0xC3, 0x82}, 1, 1}),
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
  while (const auto code = test::next_code(keys)) {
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
        slow_case{"TwoByteCharacterTenMsApart", {{0xC3, 0}, {0xA9, 10}}, {0x82}},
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
  ASSERT_EQ(test::next_code(keys), 27);
  EXPECT_GE(source.waited_ms(), 30);
  EXPECT_LE(source.waited_ms(), 100);
  EXPECT_EQ(test::next_code(keys), 'x');
}

// Every row of the PC keyboard's table, each a case of its own: every way terminals send the
// key alone, with each modifier parameter, and in rxvt's forms. The codes come from the table.
class PcKeys : public testing::TestWithParam<reference::pc_key> {};

std::vector<int> codes_of(std::string_view sent, bool utf8 = true) {
  scripted_keys source(bytes(sent));
  key_decoder keys(source, utf8);
  std::vector<int> got;
  while (const auto code = test::next_code(keys)) {
    got.push_back(*code);
  }
  return got;
}

enum column { plain, shift, ctrl, alt };
int code_in(const reference::pc_key &k, column c) {
  return c == plain ? k.plain : c == shift ? k.shift : c == ctrl ? k.ctrl : k.alt;
}

TEST_P(PcKeys, GiveThePcsScanCodes) {
  const reference::pc_key &k = GetParam();
  for (const std::string &s : k.sequences) {
    EXPECT_EQ(codes_of(s), (std::vector<int>{0, k.plain})) << testing::PrintToString(s);
  }
  // The parameter m is 1 + Shift 1, Alt 2, Ctrl 4 (Meta 8 counts as Alt); Alt wins over Ctrl,
  // Ctrl over Shift.
  const std::vector<std::pair<int, column>> by_parameter{
      {1, plain}, {2, shift}, {3, alt}, {4, alt},  {5, ctrl}, {6, ctrl},
      {7, alt},   {8, alt},   {9, alt}, {13, alt}, {16, alt}, {17, plain}};
  for (const auto &[m, c] : by_parameter) {
    std::vector<std::string> forms;
    if (k.final != 0) {
      forms.push_back("\x1b[1;" + std::to_string(m) + k.final);
    }
    if (k.number != 0) {
      forms.push_back("\x1b[" + std::to_string(k.number) + ";" + std::to_string(m) + "~");
    }
    for (const std::string &s : forms) {
      // Back-tab already holds Shift.
      const column want = k.final == 'Z' && c == plain ? shift : c;
      EXPECT_EQ(codes_of(s), (std::vector<int>{0, code_in(k, want)})) << testing::PrintToString(s);
    }
  }
  if (k.number != 0) {
    const std::string n = "\x1b[" + std::to_string(k.number);
    EXPECT_EQ(codes_of(n + "$"), (std::vector<int>{0, k.shift})) << "rxvt's Shift";
    EXPECT_EQ(codes_of(n + "^"), (std::vector<int>{0, k.ctrl})) << "rxvt's Ctrl";
    EXPECT_EQ(codes_of(n + "@"), (std::vector<int>{0, k.ctrl})) << "rxvt's Ctrl-Shift";
  }
  if (k.final >= 'A' && k.final <= 'D') {
    const char lower = static_cast<char>(k.final - 'A' + 'a');
    EXPECT_EQ(codes_of(std::string("\x1b[") + lower), (std::vector<int>{0, k.shift}));
    EXPECT_EQ(codes_of(std::string("\x1bO") + lower), (std::vector<int>{0, k.ctrl}));
  }
  if (k.final == 'P' || k.final == 'Q' || k.final == 'R' || k.final == 'S') {
    // SS3 with the modifier alone, as some terminals send F1 to F4.
    EXPECT_EQ(codes_of(std::string("\x1bO5") + k.final), (std::vector<int>{0, k.ctrl}));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PcKeys, testing::ValuesIn(reference::pc_keys()),
                         [](const auto &info) { return std::string(info.param.name); });

// rxvt sends Shift-F3 to Shift-F10 as numbers of their own.
TEST(PcKeys, RxvtShiftedFunctionKeys) {
  const std::vector<std::pair<int, const char *>> shifted{{25, "F3"}, {26, "F4"}, {28, "F5"},
                                                          {29, "F6"}, {31, "F7"}, {32, "F8"},
                                                          {33, "F9"}, {34, "F10"}};
  for (const auto &[number, key_name] : shifted) {
    const std::string_view name = key_name;
    const auto &keys = reference::pc_keys();
    const auto k = std::find_if(keys.begin(), keys.end(),
                                [name](const reference::pc_key &key) { return key.name == name; });
    ASSERT_NE(k, keys.end());
    EXPECT_EQ(codes_of("\x1b[" + std::to_string(number) + "~"), (std::vector<int>{0, k->shift}))
        << name;
    EXPECT_EQ(codes_of("\x1b[" + std::to_string(number) + "^"), (std::vector<int>{0, k->ctrl}))
        << name;
  }
}

// Alt with a letter (either case) or a digit: Escape and the character at once.
TEST(AltKeys, LettersAndDigitsGiveTheirKeysScanCodes) {
  const std::string keys = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm1234567890";
  for (const char c : keys) {
    // The next key comes after a pause: ESC O and a byte at once would be a sequence.
    scripted_keys source({27, static_cast<unsigned char>(c), pause, 'x'});
    key_decoder decoder(source);
    std::vector<int> got;
    while (const auto code = test::next_code(decoder)) {
      got.push_back(*code);
    }
    EXPECT_EQ(got, (std::vector<int>{0, reference::alt_scan(c), 'x'})) << c;
  }
  EXPECT_EQ(codes_of("\x1b\t"), (std::vector<int>{0, 0xA5})) << "Alt-Tab";
}

// The PC's pictures for the codes 1 to 31 and 127, which the C library's CP437 converter maps
// to the control characters themselves: each typed character is its code.
TEST(TypedCharacters, ThePcsPicturesAreTheirCodes) {
  const std::vector<std::string> pictures{"☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂",
                                          "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§", "▬",
                                          "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  for (std::size_t code = 1; code <= pictures.size(); ++code) {
    EXPECT_EQ(codes_of(pictures[code - 1]), std::vector<int>{static_cast<int>(code)}) << code;
  }
  EXPECT_EQ(codes_of("⌂"), std::vector<int>{127});
}

// Every code from 128 to 255, typed as its UTF-8 character, is that code; the C library's
// converter says which character each is.
TEST(TypedCharacters, AreTheirCodePage437Codes) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)); // NOLINT(performance-no-int-to-ptr): its failure
  for (int code = 128; code < 256; ++code) {
    char in = static_cast<char>(code);
    char out[8] = {};
    char *inp = &in;
    char *outp = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &in_left, &outp, &out_left), static_cast<std::size_t>(-1));
    const std::string character(out, sizeof out - out_left);
    EXPECT_EQ(codes_of(character), std::vector<int>{code}) << code;
    // From a terminal that does not send UTF-8, each byte is a key press of its own.
    std::vector<int> each;
    for (const unsigned char b : character) {
      each.push_back(b);
    }
    EXPECT_EQ(codes_of(character, false), each) << code;
  }
  iconv_close(cd);
}

// A hand-picked few against the model of the key fuzzer, to keep the two in step.
TEST(KeysModel, AgreesOnAFewPresses) {
  for (const std::string_view s :
       {"\x1b[1;3P", "\x1b[15;6~", "\x1bOa\x1b[b", "\x1b[<0;1;1Mq", "é\x1bn", "\x1b[Z\x1b[24@"}) {
    std::vector<test::arrival> timed;
    for (const unsigned char b : s) {
      timed.push_back({b, 0});
    }
    EXPECT_EQ(codes_of(s), reference::key_codes(timed)) << testing::PrintToString(std::string(s));
  }
}

} // namespace
} // namespace twaddle
