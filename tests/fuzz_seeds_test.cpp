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

} // namespace
