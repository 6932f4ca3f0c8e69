#include "console/key_decoder.h"
#include "fuzz/cp437_reference.h"
#include "fuzz/terminal_keys.h"
#include "key_names.h"
#include "timed_keys.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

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
  byte_read read_byte(unsigned char &byte, int timeout_ms) override {
    while (at_ < events_.size() && events_[at_] == pause) {
      ++at_;
      if (timeout_ms >= 0) {
        return byte_read::timed_out;
      }
    }
    if (at_ == events_.size()) {
      return byte_read::ended;
    }
    byte = static_cast<unsigned char>(events_[at_++]);
    return byte_read::byte;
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

// Keys by name (key_names.h); raw bytes stay for what no key sends: reports, pastes and
// ill-formed input.
std::vector<int> named(std::string_view names) {
  return bytes(test::keys(names));
}

std::vector<int> join(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Keys,
    testing::Values(
        key_case{"PlainByte", bytes("ab"), {'a', 'b'}, 1, 1},
        key_case{"CtrlCIsThree", named("<c-c>"), {3}, 1, 0},
        key_case{"EnterIsThirteen", named("<enter>"), {13}, 1, 0},
        key_case{"Up", named("<up>x"), {0, 72, 'x'}, 2, 1},
        key_case{"DownApplicationMode", named("<ss3-down>x"), {0, 80, 'x'}, 2, 1},
        key_case{"RightAndLeft", named("<right><left>"), {0, 77, 0, 75}, 2, 3},
        key_case{"HomeEndXterm", named("<home><end>"), {0, 71, 0, 79}, 2, 3},
        key_case{"HomeEndVt", named("<tmux:home><tmux:end>"), {0, 71, 0, 79}, 2, 4},
        key_case{"InsertDelete", named("<ins><del>"), {0, 82, 0, 83}, 2, 4},
        key_case{"PageUpDown", named("<pgup><pgdn>"), {0, 73, 0, 81}, 2, 4},
        key_case{"F1ToF4Ss3", named("<f1><f2><f3><f4>"), {0, 59, 0, 60, 0, 61, 0, 62}, 2, 9},
        key_case{"F5ToF10", named("<f5><f6><f10>"), {0, 63, 0, 64, 0, 68}, 2, 10},
        key_case{"F11F12", named("<f11><f12>"), {0, 133, 0, 134}, 2, 5},
        key_case{"LinuxConsoleF1", named("<linux:f1>"), {0, 59}, 2, 0},
        key_case{"CtrlUpShiftF5", named("<c-up><s-f5>"), {0, 0x8D, 0, 0x58}, 2, 7},
        key_case{"UnknownSequenceReadWhole", bytes("\x1b[Yq\x1b[99~q"), {27, 'q', 27, 'q'}, 1, 7},
        key_case{"UnknownParameterByte", bytes("\x1b[?1Aq"), {27, 'q'}, 1, 1},
        key_case{"EscapeAlone", join(named("<esc>"), {pause, 'x'}), {27, 'x'}, 1, 1},
        key_case{"EscapeThenLetterAtOnceIsAlt", named("<m-x>"), {0, 0x2D}, 2, 0},
        key_case{
            "EscapeThenLetterAfterTheWait", join(bytes("\x1b"), {pause, 'x'}), {27, 'x'}, 1, 1},
        key_case{"EscapeThenPunctuationWithoutAnAltCode", bytes("\x1b!"), {27, '!'}, 1, 0},
        key_case{"AltO", bytes("\x1bO"), {0, 0x18}, 2, 0},
        key_case{"EscapeThenOAfterTheWait", join(bytes("\x1b"), {pause, 'O'}), {27, 'O'}, 1, 1},
        key_case{"EscapeAtTheEnd", bytes("\x1b"), {27}, 1, 0},
        key_case{"EscapeBracketThenQuietIsAltBracket",
                 join(bytes("\x1b["), {pause, 'x'}),
                 {0, 26, 'x'},
                 2,
                 1},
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
        // Over-long forms, surrogates and code points past U+10FFFF are no characters: each
        // byte is a key of its own.
        key_case{"OverlongFormIsNoCharacter", {0xE0, 0x83, 0xA9}, {0xE0, 0x83, 0xA9}, 1, 1},
        key_case{"OverlongFourByteForm", {0xF0, 0x8F, 0xBF, 0xBF}, {0xF0, 0x8F, 0xBF, 0xBF}, 1, 2},
        key_case{"SurrogateIsNoCharacter", {0xED, 0xA0, 0x80}, {0xED, 0xA0, 0x80}, 1, 1},
        key_case{"PastTheLastCodePoint", {0xF4, 0x90, 0x80, 0x80}, {0xF4, 0x90, 0x80, 0x80}, 1, 2},
        key_case{"LastSurrogateFreeThreeByteForm", bytes("\xED\x9F\xBF"), {'?'}, 1, 0},
        key_case{"LastCodePoint", bytes("\xF4\x8F\xBF\xBF"), {'?'}, 1, 0},
        key_case{"FirstThreeByteCharacter", bytes("\xE0\xA0\x80"), {'?'}, 1, 0},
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
        key_case{"NulIsCtrlTwo", {0, 255, 128}, {0, 3, 255, 128}, 2, 2},
        // C0 and C1 would only begin over-long forms, and F5 to FF code points past U+10FFFF:
        // no character starts with them, so each is a key of its own.
        key_case{"C0StartsNoCharacter", {0xC0, 0x80, 'a'}, {0xC0, 0x80, 'a'}, 1, 2},
        key_case{"C1StartsNoCharacter", {0xC1, 0xBF}, {0xC1, 0xBF}, 1, 1},
        key_case{"F5StartsNoCharacter", {0xF5, 0x80, 0x80, 0x80}, {0xF5, 0x80, 0x80, 0x80}, 1, 3},
        // A lead byte cut short by the next character's lead byte is a key of its own, and
        // that character is still read whole.
        key_case{"LeadByteCutShortByALeadByte", bytes("\xC3\xC3\xA9"), {0xC3, 0x82}, 1, 1},
        // The PC's codes for keys that terminals send as Escape and a character.
        key_case{"AltSpaceIsOneSpace", named("<m-space>x"), {' ', 'x'}, 1, 1},
        key_case{"AltEscape", join(named("<m-esc>"), {pause, 'x'}), {0, 1, 'x'}, 2, 1},
        key_case{"AltBackspace", named("<m-bs><m-c-h>"), {0, 14, 0, 14}, 2, 2},
        key_case{"AltEnter", named("<m-enter>"), {0, 28}, 2, 0},
        key_case{"AltPunctuation",
                 named("<m-]><m-;><m-'><m-`><m-\\><m-,><m-.><m-/><m--><m-=>"),
                 {0, 27, 0, 39, 0, 40, 0, 41, 0, 43, 0, 51, 0, 52, 0, 53, 0, 130, 0, 131},
                 2,
                 18},
        key_case{"KeypadFive", named("<kp5><ss3-kp5><linux:kp5>"), {0, 76, 0, 76, 0, 76}, 2, 6},
        key_case{"CtrlKeypadFive", named("<c-kp5>"), {0, 143}, 2, 0},
        key_case{"ApplicationKeypadDigits",
                 named("<kp-0><kp-1><kp-5><kp-9>"),
                 {'0', '1', '5', '9'},
                 1,
                 9},
        key_case{"ApplicationKeypadEnterAndSigns",
                 named("<kp-enter><kp-*><kp-+><kp-,><kp--><kp-.><kp-/><kp-=>"),
                 {13, '*', '+', ',', '-', '.', '/', '='},
                 1,
                 21},
        // rxvt's Escape before a function or cursor key is Alt with that key.
        key_case{"RxvtAltF7", named("<rxvt:m-f7>"), {0, 0x6E}, 2, 0},
        key_case{"RxvtAltUp", named("<rxvt:m-ss3-up>"), {0, 0x98}, 2, 0},
        key_case{"RxvtAltShiftF3", named("<rxvt:m-s-f3>"), {0, 0x6A}, 2, 0},
        // No key is lost.
        key_case{"Ss3ThenAByteThatEndsNoKeyIsAltO", bytes("\x1bOzy"), {0, 0x18, 'z', 'y'}, 2, 1},
        key_case{"Ss3ThenAControlByte", bytes("\x1bO\x03"), {0, 0x18, 3}, 2, 0},
        key_case{"LinuxBracketThenOtherByte", bytes("\x1b[[xy"), {27, 'x', 'y'}, 1, 1},
        // Pastes, and a paste's end marker on its own, answer no wait.
        key_case{"Paste", bytes("\x1b[200~Once upon a time\r\x1b[Anx\x1b[201~y"), {'y'}, 1, 0},
        key_case{"PasteWithEscapesInside",
                 bytes("\x1b[200~\x1b\x1b[20\x1b[201x\x1b[201~y"),
                 {'y'},
                 1,
                 0},
        key_case{"StrayPasteEnd", bytes("\x1b[201~y"), {'y'}, 1, 0},
        // xterm's UTF-8 mouse mode: a value of 128 or more is a character of two bytes.
        key_case{"Utf8MouseClickPastColumn95", bytes("\x1b[M \xC2\x80!y"), {'y'}, 1, 0},
        key_case{"Utf8MouseClickFarRightAndDown", bytes("\x1b[M#\xDF\xBF\xC3\x80y"), {'y'}, 1, 0}),
    test::case_name);

struct slow_case {
  const char *name;
  friend void PrintTo(const slow_case &c, std::ostream *os) { *os << c.name; }
  std::vector<test::arrival> sent;
  std::vector<int> codes;
};

class SlowLink : public testing::TestWithParam<slow_case> {};

// Bytes that arrive together, the first of them `after_ms` after the byte before.
std::vector<test::arrival> arrivals(std::string_view bytes, int after_ms = 0) {
  std::vector<test::arrival> out;
  for (const unsigned char b : bytes) {
    out.push_back({b, out.empty() ? after_ms : 0});
  }
  return out;
}

std::vector<test::arrival> join_arrivals(const std::vector<std::vector<test::arrival>> &parts) {
  std::vector<test::arrival> out;
  for (const auto &part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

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
        // Escape and [ at once, then A by hand: Alt-[, then A.
        slow_case{"EscapeBracketThenLetterByHand", {{27, 0}, {'[', 10}, {'A', 100}}, {0, 26, 'A'}},
        // A sequence cut by a pause stays Escape, and what comes after it is keys.
        slow_case{"SequenceCutByAPause",
                  {{27, 0}, {'[', 0}, {'1', 0}, {'5', 100}, {'~', 0}},
                  {27, '5', '~'}},
        // A paste is read whole, however slowly it comes, up to a second between bytes.
        slow_case{
            "SlowPaste",
            join_arrivals({arrivals("\x1b[200~"), arrivals("n", 900), arrivals("\x1b[201~x", 900)}),
            {'x'}},
        // A paste whose end marker never comes ends after a second without a byte.
        slow_case{"PasteWithoutItsEnd",
                  join_arrivals({arrivals("\x1b[200~n"), arrivals("x", 1001)}),
                  {'x'}},
        slow_case{"PasteEndMarkerCutByAPause",
                  join_arrivals({arrivals("\x1b[200~\x1b[2"), arrivals("x", 1001)}),
                  {'x'}}),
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

std::vector<int> codes_of(std::string_view sent, bool utf8 = true) {
  scripted_keys source(bytes(sent));
  key_decoder keys(source, utf8);
  std::vector<int> got;
  while (const auto code = test::next_code(keys)) {
    got.push_back(*code);
  }
  return got;
}

// Every row of the PC keyboard's table, each a case of its own: the key with every set of
// modifiers, as each terminal sends it (where it can), gives the PC's codes for it.
class PcKeys : public testing::TestWithParam<reference::pc_key> {};

TEST_P(PcKeys, AsEachTerminalSendsThem) {
  const auto &keys = reference::pc_keys();
  const auto found = std::find_if(keys.begin(), keys.end(), [](const reference::pc_key &k) {
    return std::string_view(k.name) == GetParam().name;
  });
  const auto index = static_cast<int>(found - keys.begin());
  std::set<int> columns_sent; // the PC's codes reached, with any modifier by any terminal
  for (const reference::terminal t : reference::terminals) {
    for (int held = 0; held < 16; ++held) {
      for (int variant = 0; variant < 2; ++variant) {
        reference::key_event e;
        e.kind = reference::key_event::key;
        e.index = index;
        e.held = held;
        e.variant = variant;
        const auto sent = reference::sent_by(t, e);
        if (!sent) {
          continue;
        }
        const std::vector<int> want = reference::pc_codes(e);
        EXPECT_EQ(codes_of(*sent), want)
            << reference::name_of(t) << " held " << held << " " << testing::PrintToString(*sent);
        columns_sent.insert(want.back());
      }
    }
  }
  const reference::pc_key &k = GetParam();
  for (const int code : {k.shift, k.ctrl, k.alt}) {
    if (std::string_view(k.name) == "Tab" && code == k.ctrl) {
      continue; // no terminal sends Ctrl-Tab apart from Tab
    }
    EXPECT_TRUE(columns_sent.contains(code)) << "no terminal sends the key giving " << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PcKeys, testing::ValuesIn(reference::pc_keys()),
                         [](const auto &info) { return std::string(info.param.name); });

// Typed characters, Alt with each character key, the keypad in application mode, mouse clicks,
// focus changes and pastes, as each terminal sends them.
TEST(Terminals, SendThePcsCodesForCharactersAndReports) {
  using reference::key_event;
  std::vector<key_event> events;
  auto add = [&events](key_event::kind_of kind, char32_t c = 0) -> key_event & {
    key_event e;
    e.kind = kind;
    e.c = c;
    return events.emplace_back(e);
  };
  for (char32_t c = 0; c < 0x80; ++c) {
    if (c != 27) { // Escape alone waits for more: it has a case of its own
      add(key_event::character, c);
    }
  }
  for (const char32_t c : {U'é', U'ß', U'€', U'☺', U'⌂', U'ひ', U'😀', U'\u00A0', U'\U0010FFFD'}) {
    add(key_event::character, c);
  }
  for (const char c : std::string("azAZ09[];'`\\,./-=\x7f\b\r ")) {
    add(key_event::alt_character, static_cast<unsigned char>(c));
  }
  for (const char c : std::string("0123456789\r*+,-./=")) {
    add(key_event::keypad, static_cast<unsigned char>(c));
  }
  for (const reference::mouse_form form :
       {reference::mouse_form::x10, reference::mouse_form::utf8, reference::mouse_form::sgr,
        reference::mouse_form::urxvt}) {
    for (const int column : {1, 95, 96, 150, 223, 224, 1000}) {
      for (const int variant : {0, 1}) {
        key_event &e = add(key_event::mouse);
        e.index = 2;
        e.column = column;
        e.row = 1 + column / 4;
        e.form = form;
        e.variant = variant;
      }
    }
  }
  add(key_event::focus).index = 0;
  add(key_event::focus).index = 1;
  for (const char *text : {"", "n", "Once upon a time\r\nN\x1b[A\x1b", "\x1b[200~\x1b[20"}) {
    add(key_event::paste).text = text;
  }
  int sent_count = 0;
  for (const bool utf8 : {true, false}) {
    for (const key_event &e : events) {
      for (const reference::terminal t : reference::terminals) {
        const auto sent = reference::sent_by(t, e, utf8);
        if (!sent) {
          continue;
        }
        ++sent_count;
        // Each is followed by an x a moment later, so Escape and the like are not cut short.
        std::vector<int> want = reference::pc_codes(e, utf8);
        want.push_back('x');
        std::vector<int> sequence = bytes(*sent);
        if (reference::quiet_after(e, *sent) > 0) {
          sequence.push_back(pause);
        }
        sequence.push_back('x');
        scripted_keys source(sequence);
        key_decoder keys(source, utf8);
        std::vector<int> got;
        while (const auto code = test::next_code(keys)) {
          got.push_back(*code);
        }
        EXPECT_EQ(got, want) << reference::name_of(t) << (utf8 ? " UTF-8 " : " 8-bit ")
                             << testing::PrintToString(*sent);
      }
    }
  }
  EXPECT_GT(sent_count, 500);
}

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

// Every code from 128 to 255, typed as its UTF-8 character, is that code; the platform's own
// converter says which character each is.
TEST(TypedCharacters, AreTheirCodePage437Codes) {
  for (int code = 128; code < 256; ++code) {
    const char32_t c = reference::cp437_from_converter(code);
    ASSERT_NE(c, 0U) << code;
    const std::string character = reference::utf8_of(c);
    EXPECT_EQ(codes_of(character), std::vector<int>{code}) << code;
    // From a terminal that does not send UTF-8, each byte is a key press of its own.
    std::vector<int> each;
    for (const unsigned char b : character) {
      each.push_back(b);
    }
    EXPECT_EQ(codes_of(character, false), each) << code;
  }
}

} // namespace
} // namespace twaddle
