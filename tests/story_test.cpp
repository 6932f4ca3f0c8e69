/*
 * Tells whole stories into an output that records each write separately, then checks the joined
 * text, the writes and how many random values were used. Each test seeds the shared generator
 * first, as the picks depend on it.
 */
#include "story/random.h"
#include "story/story.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twaddle {
namespace {

struct recording final : output {
  std::vector<std::string> writes;
  void write(std::string_view t) override { writes.emplace_back(t); }
  std::string text() const {
    std::string all;
    for (const auto &w : writes) {
      all += w;
    }
    return all;
  }
};

TEST(Story, WorkedExampleWithStyleCAndSeedOne) {
  srand(1);
  recording out;
  tell_story(test::style('c'), out);
  EXPECT_EQ(out.text(), test::worked_example);
}

TEST(Story, OneWritePerPieceAndTwentyNineDraws) {
  srand(1);
  recording out;
  tell_story(test::style('a'), out);
  EXPECT_EQ(out.writes.size(), 65U);
  EXPECT_EQ(out.writes.front(), "die"); // the first write is the first gap's word
  EXPECT_EQ(out.writes.back(), "ly!");

  // The next value is the 30th after seeding.
  srand(1);
  for (int i = 0; i < 29; ++i) {
    rand();
  }
  const int thirtieth = rand();
  srand(1);
  // Appends to the same recording, so the checks on its writes have to come before this.
  tell_story(test::style('a'), out);
  EXPECT_EQ(rand(), thirtieth);
}

TEST(Story, EmptySlotsLeaveTheBareTemplates) {
  srand(1);
  recording out;
  tell_story(word_table{}, out);
  EXPECT_EQ(out.text(), test::bare_story);
}

TEST(Story, FourteenByteWordsAreWrittenWhole) {
  word_table word{};
  for (auto &slot : word) {
    // Fifteen chars are the fourteen letters and the literal's closing null. All slots are alike,
    // so the seed does not affect the text.
    std::copy_n("abcdefghijklmn", 15, slot.content.begin());
  }
  srand(5);
  recording out;
  tell_story(word, out);
  const std::string text = out.text();
  EXPECT_EQ(text.substr(0, 16), "abcdefghijklmn, ");
  std::size_t count = 0;
  // Searching resumes one past each hit; the letters all differ, so hits cannot overlap.
  for (std::size_t at = 0; (at = text.find("abcdefghijklmn", at)) != std::string::npos; ++at) {
    ++count;
  }
  EXPECT_EQ(count, 29U);
}

} // namespace
} // namespace twaddle
