// A command line split as msvcrt.dll splits it, on the examples of Microsoft's "Parsing C
// command-line arguments" and the program's name as it documents it.
#include "console/windows/command_line_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twaddle {
namespace {

std::vector<std::string> split(std::string line) {
  char *args[16] = {};
  const std::size_t n = split_command_line(line.data(), args, 16);
  return std::vector<std::string>(args, args + n);
}

TEST(CommandLineSplit, TheDocumentedExamples) {
  struct row {
    const char *line;
    std::vector<std::string> args;
  };
  const row rows[] = {
      {R"(t "a b c" d e)", {"t", "a b c", "d", "e"}},
      {R"(t "ab\"c" "\\" d)", {"t", R"(ab"c)", R"(\)", "d"}},
      {R"(t a\\\b d"e f"g h)", {"t", R"(a\\\b)", "de fg", "h"}},
      {R"(t a\\\"b c d)", {"t", R"(a\"b)", "c", "d"}},
      {R"(t a\\\\"b c" d e)", {"t", R"(a\\b c)", "d", "e"}},
      {R"(t a"b"" c d)", {"t", R"(ab" c d)"}},
      {"t \t a\t\tb  ", {"t", "a", "b"}},
      {R"(t "")", {"t", ""}},
      {"t --words=\xE8\xAF\x8D.txt", {"t", "--words=\xE8\xAF\x8D.txt"}},
      // The program's name: quotes taken out, backslashes as they are.
      {R"("C:\Program Files\twaddle.exe" -s c)", {R"(C:\Program Files\twaddle.exe)", "-s", "c"}},
      {R"(C:\games\twaddle.exe)", {R"(C:\games\twaddle.exe)"}},
      {"", {}},
  };
  for (const row &r : rows) {
    EXPECT_EQ(split(r.line), r.args) << r.line;
  }
}

TEST(CommandLineSplit, NoMoreArgumentsThanThereIsRoomFor) {
  std::string line = "t a b c d e";
  char *args[3] = {};
  EXPECT_EQ(split_command_line(line.data(), args, 3), 3U);
  EXPECT_EQ(std::string(args[2]), "b");
}

} // namespace
} // namespace twaddle
