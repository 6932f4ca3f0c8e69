// Every seed of the whole-run fuzzer is the kind of run its name says: keyboard or piped, the
// screen, then failing output, words read in pieces and a suspend key where it has them.
#include "fuzz/run_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::string kind_of(const run_input &in) {
  const char *const screens[] = {"terminal", "dumb", "eight-bit", "dumb-eight-bit", "file"};
  std::string name = in.s.keyboard ? "keyboard" : "piped";
  name += std::string("-") + screens[static_cast<int>(in.s.out)];
  if (in.limit != std::string::npos) {
    name += "-failing";
  }
  if (!in.chunks.empty()) {
    name += "-chunks";
  }
  if (in.s.suspend_key) {
    name += in.s.suspend_thrown_away ? "-suspend-thrown-away" : "-suspend";
  }
  return name + "-";
}

TEST(FuzzSeeds, AreTheKindTheirNamesSay) {
  std::set<std::string> kinds;
  for (const auto &entry : std::filesystem::directory_iterator(TWADDLE_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    run_input in;
    ASSERT_TRUE(decode_run(bytes, in)) << entry.path();
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.starts_with(kind_of(in))) << name << " is " << kind_of(in);
    kinds.insert(kind_of(in));
  }
  // Every kind the input can express: with or without a keyboard, each screen, failing output
  // or not, words in pieces or not, and with a keyboard each kind of suspend.
  EXPECT_EQ(kinds.size(), 2U * 5 * 2 * 2 + 3 * 2 * 2 * 2);
}

// A key pressed as a key press of one byte: only such a press is the letter, or the suspend
// key, that the program acts on.
bool pressed_alone(const twaddle::key_press &p, unsigned char code) {
  return p.alone && p.codes.size() == 1 && p.codes[0] == code;
}

bool pressed_alone(const run_input &in, unsigned char code) {
  for (const twaddle::key_press &p : in.presses) {
    if (pressed_alone(p, code)) {
      return true;
    }
  }
  return false;
}

// A keyboard seed's keys are what its name promises: every kind of key event on the way to the
// custom entry and out of it; the four styles; a suspend where it is named.
TEST(FuzzSeeds, PressTheKeysTheirNamesPromise) {
  for (const auto &entry : std::filesystem::directory_iterator(TWADDLE_CORPUS)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("keyboard-") || name.ends_with("found-by-fuzzing")) {
      continue;
    }
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    run_input in;
    ASSERT_TRUE(decode_run(bytes, in)) << name;
    ASSERT_FALSE(in.presses.empty()) << name;
    const twaddle::key_press &last = in.presses.back();
    if (name.ends_with("every-kind")) {
      EXPECT_TRUE(pressed_alone(in, 'd')) << name << ": no custom entry";
      EXPECT_TRUE(pressed_alone(last, 'n')) << name << ": n does not end it";
      bool scan = false;
      bool several_bytes = false;
      for (const twaddle::key_press &p : in.presses) {
        scan = scan || (p.codes.size() == 2 && p.codes[0] == 0);
        several_bytes = several_bytes || (p.codes.size() == 1 && !p.alone);
      }
      EXPECT_TRUE(scan) << name << ": no key with a scan code";
      EXPECT_TRUE(several_bytes) << name << ": no key of several bytes";
      EXPECT_NE(in.s.words.find("\x1b[200~"), std::string_view::npos) << name << ": no paste";
    }
    if (in.s.suspend_key) {
      EXPECT_TRUE(pressed_alone(in.presses.front(), *in.s.suspend_key))
          << name << ": no suspend at the menu";
      if (name.ends_with("every-kind")) {
        EXPECT_NE(in.s.words.find(static_cast<char>(*in.s.suspend_key)), std::string_view::npos)
            << name << ": no suspend while a word is typed";
      }
    }
    if (name.ends_with("styles")) {
      std::string styles;
      for (const twaddle::key_press &p : in.presses) {
        for (const char c : std::string("abcd")) {
          if (pressed_alone(p, static_cast<unsigned char>(c))) {
            styles += c;
          }
        }
      }
      EXPECT_EQ(styles, "abcd") << name;
    }
    if (name.ends_with("custom")) {
      EXPECT_TRUE(pressed_alone(in.presses.front(), 'd')) << name;
    }
    if (name.ends_with("keys-and-eof")) {
      EXPECT_FALSE(pressed_alone(in, 'n')) << name << ": n ends it before the input does";
    }
    if (name.ends_with("surplus")) {
      EXPECT_FALSE(pressed_alone(last, 'n')) << name << ": nothing after n";
      EXPECT_TRUE(pressed_alone(in, 'n')) << name;
    }
  }
}

} // namespace
