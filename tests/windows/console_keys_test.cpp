// The Windows console's key events, made as the console makes them for each key, give the
// PC's codes from the PC's tables (not the program's).
#include "console/windows/console_keys.h"
#include "fuzz/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twaddle {
namespace {

// Fields not set here, the scan code among them, stay zero, so the expected codes have to come
// from the virtual key, the state and the character.
KEY_EVENT_RECORD key_event(WORD virtual_key, DWORD state, wchar_t c, bool down = true) {
  KEY_EVENT_RECORD e{};
  e.bKeyDown = down ? TRUE : FALSE;
  e.wRepeatCount = 1;
  e.wVirtualKeyCode = virtual_key;
  e.uChar.UnicodeChar = c;
  e.dwControlKeyState = state;
  return e;
}

// Each event gets a new console_keys, so nothing is carried from one event to the next. The result
// holds as many codes as the call reports, none to two.
std::vector<int> codes_of(const KEY_EVENT_RECORD &e) {
  console_keys keys;
  unsigned char out[2] = {};
  const std::size_t n = keys.codes_of(e, out);
  return std::vector<int>(out, out + n);
}

// The virtual keys of the PC's keys, in the order of reference::pc_keys().
const std::vector<WORD> virtual_keys{VK_F1,   VK_F2,   VK_F3,     VK_F4,     VK_F5,    VK_F6,
                                     VK_F7,   VK_F8,   VK_F9,     VK_F10,    VK_F11,   VK_F12,
                                     VK_HOME, VK_UP,   VK_PRIOR,  VK_LEFT,   VK_RIGHT, VK_END,
                                     VK_DOWN, VK_NEXT, VK_INSERT, VK_DELETE, VK_TAB,   VK_CLEAR};

// Keys are matched by position with the reference list, so the sizes must agree before the loop
// indexes both. The last two modifiers show that the enhanced and Num Lock bits do not count as
// held keys.
TEST(ConsoleKeys, FunctionAndCursorKeysWithEachModifier) {
  const auto &keys = reference::pc_keys();
  ASSERT_EQ(keys.size(), virtual_keys.size());
  struct modifier {
    DWORD state;
    int held;
  };
  const std::vector<modifier> modifiers{
      {0, 0},
      {SHIFT_PRESSED, reference::shift},
      {LEFT_CTRL_PRESSED, reference::ctrl},
      {RIGHT_CTRL_PRESSED, reference::ctrl},
      {LEFT_ALT_PRESSED, reference::alt},
      {LEFT_CTRL_PRESSED | SHIFT_PRESSED, reference::ctrl | reference::shift},
      {LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED, reference::alt | reference::ctrl},
      {ENHANCED_KEY, 0},
      {NUMLOCK_ON | ENHANCED_KEY | SHIFT_PRESSED, reference::shift},
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (const modifier &m : modifiers) {
      reference::key_event e;
      e.kind = reference::key_event::key;
      e.index = static_cast<int>(i);
      e.held = m.held;
      // Only a plain Tab is sent with a character. With a modifier held its character is zero,
      // like that of the other keys here, and the code must come from the key and the state.
      const wchar_t c = virtual_keys[i] == VK_TAB && m.held == 0 ? L'\t' : 0;
      EXPECT_EQ(codes_of(key_event(virtual_keys[i], m.state, c)), reference::pc_codes(e))
          << keys[i].name << " state " << m.state;
    }
  }
}

TEST(ConsoleKeys, AltWithACharacterKeyIsItsScanCode) {
  // The US layout's virtual keys for the punctuation, Escape, Backspace and Enter.
  const std::vector<std::pair<char, WORD>> others{
      {'[', VK_OEM_4}, {']', VK_OEM_6},     {';', VK_OEM_1},     {'\'', VK_OEM_7},
      {'`', VK_OEM_3}, {'\\', VK_OEM_5},    {',', VK_OEM_COMMA}, {'.', VK_OEM_PERIOD},
      {'/', VK_OEM_2}, {'-', VK_OEM_MINUS}, {'=', VK_OEM_PLUS},  {'\x1b', VK_ESCAPE},
      {'\b', VK_BACK}, {'\r', VK_RETURN}};
  for (const char c : std::string("azAZ09[];'`\\,./-=\x1b\b\r")) {
    WORD vk = c >= 'a' && c <= 'z' ? static_cast<WORD>(c - 32) : static_cast<WORD>(c);
    for (const auto &[character, key] : others) {
      if (character == c) {
        vk = key;
      }
    }
    EXPECT_EQ(codes_of(key_event(vk, LEFT_ALT_PRESSED, static_cast<wchar_t>(c))),
              (std::vector<int>{0, reference::alt_scan(c)}))
        << c;
  }
  EXPECT_EQ(codes_of(key_event(VK_SPACE, LEFT_ALT_PRESSED, L' ')), std::vector<int>{' '});
  // Some consoles give Alt with a letter or a digit no character: the key's own then. Alt+5
  // is 0, 124 on the PC.
  EXPECT_EQ(codes_of(key_event('X', LEFT_ALT_PRESSED, 0)),
            (std::vector<int>{0, reference::alt_scan('x')}));
  EXPECT_EQ(codes_of(key_event('5', LEFT_ALT_PRESSED, 0)), (std::vector<int>{0, 124}));
  EXPECT_EQ(codes_of(key_event('0', LEFT_ALT_PRESSED, 0)), (std::vector<int>{0, 129}));
}

// An empty codes means that the event must give nothing.
struct typed_case {
  const char *name;
  WORD virtual_key;
  DWORD state;
  wchar_t c;
  std::vector<int> codes;
};

TEST(ConsoleKeys, TypedKeys) {
  const std::vector<typed_case> cases{
      {"Letter", 'N', SHIFT_PRESSED, L'N', {'N'}},
      {"CtrlCIsThree", 'C', LEFT_CTRL_PRESSED, 3, {3}},
      {"EnterIsThirteen", VK_RETURN, 0, L'\r', {13}},
      {"EscapeWithACharacter", VK_ESCAPE, 0, 27, {27}},
      {"EscapeWithoutOne", VK_ESCAPE, 0, 0, {27}},
      {"CtrlTwoIsTheNul", '2', LEFT_CTRL_PRESSED, 0, {0, 3}},
      {"CtrlSpaceIsASpace", VK_SPACE, LEFT_CTRL_PRESSED, L' ', {' '}},
      {"AltGrTypesItsCharacter", 'Q', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, L'@', {'@'}},
      // On a German layout AltGr+8 types [, which with Alt would be a key of its own (0, 26).
      {"AltGrEightTypesABracket", '8', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, L'[', {'['}},
      // The right Alt key of a layout without AltGr is Alt (no Ctrl comes with it).
      {"RightAltWithF7IsAltF7", VK_F7, RIGHT_ALT_PRESSED, 0, {0, 0x6E}},
      {"RightAltWithALetterIsItsAltCode", 'X', RIGHT_ALT_PRESSED, L'x', {0, 0x2D}},
      // A console that gives no character for Alt with a letter: the last letter too.
      {"AltZWithoutACharacter", 'Z', LEFT_ALT_PRESSED, 0, {0, 0x2C}},
      {"ShiftAlone", VK_SHIFT, SHIFT_PRESSED, 0, {}},
      {"ReleaseIsNothing", 'A', 0, L'a', {}},
  };
  for (const typed_case &c : cases) {
    EXPECT_EQ(
        codes_of(key_event(c.virtual_key, c.state, c.c, c.name != std::string("ReleaseIsNothing"))),
        c.codes)
        << c.name;
  }
}

// Every character of code page 437 typed is its code; one the code page has not is '?'.
TEST(ConsoleKeys, TypedCharactersAreTheirCodePage437Codes) {
  // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop. Surrogates
  // are skipped because one alone is only half a character.
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) {
      continue;
    }
    const int want = reference::cp437_code(c);
    EXPECT_EQ(codes_of(key_event(0, 0, static_cast<wchar_t>(c))),
              std::vector<int>{want >= 0 ? want : '?'})
        << static_cast<unsigned>(c);
  }
  // A character outside the BMP comes as two events, its surrogates: one code, '?'.
  console_keys keys;
  // Both halves must go to the same console_keys, so the helper that makes a new one per event
  // cannot be used. The first half gives no code, and the second completes U+1F600 and gives one.
  unsigned char out[2] = {};
  EXPECT_EQ(keys.codes_of(key_event(0, 0, static_cast<wchar_t>(0xD83D)), out), 0U);
  ASSERT_EQ(keys.codes_of(key_event(0, 0, static_cast<wchar_t>(0xDE00)), out), 1U);
  EXPECT_EQ(out[0], '?');
}

} // namespace
} // namespace twaddle
