/*
 * Pins the numbers the stories are drawn with: raw values after a seed, the split of 0 to 32767
 * into indices, and random(), which joins the two. State carries over between calls, so tests that
 * draw seed first.
 */
#include "story/random.h"

#include <gtest/gtest.h>

#include <array>

namespace twaddle {
namespace {

TEST(Generator, FirstValuesAfterSeedOne) {
  srand(1);
  const std::array<int, 5> expected{346, 130, 10982, 1090, 11656};
  for (int value : expected) {
    EXPECT_EQ(rand(), value);
  }
}

TEST(Generator, EverySeedingClearsTheHighHalfOfTheState) {
  // The high half of the state is cleared by every seeding.
  srand(7);
  const int first = rand();
  srand(0xFFFF);
  // Moves the state on, so a seeding that set only the low half would change the last value.
  rand();
  srand(7);
  EXPECT_EQ(rand(), first);
}

struct boundary {
  int value;
  int index;
};

class IndexOfSeven : public testing::TestWithParam<boundary> {};

TEST_P(IndexOfSeven, SplitsTheRangeByFloor) {
  EXPECT_EQ(index_of(GetParam().value, 7), GetParam().index);
}

// Pairs straddle the steps: 4681 * 7 = 32767 stays below 32768 and gives 0; 4682 * 7 = 32774 gives
// 1.
INSTANTIATE_TEST_SUITE_P(Boundaries, IndexOfSeven,
                         testing::Values(boundary{0, 0}, boundary{4681, 0}, boundary{4682, 1},
                                         boundary{9362, 1}, boundary{9363, 2}, boundary{28086, 5},
                                         boundary{28087, 6}, boundary{32767, 6}));

TEST(IndexOfSeven, IndexZeroCoversOneValueMoreThanTheOthers) {
  std::array<int, 7> count{};
  // 7 * 4681 + 1 = 32768, so one index takes the spare value.
  for (int r = 0; r < 32768; ++r) {
    ++count[static_cast<std::size_t>(index_of(r, 7))];
  }
  EXPECT_EQ(count[0], 4682);
  for (std::size_t i = 1; i < 7; ++i) {
    EXPECT_EQ(count[i], 4681) << "index " << i;
  }
}

TEST(Generator, RandomTakesOneValueEach) {
  srand(1);
  const std::array<int, 29> indices{0, 0, 2, 0, 2, 1, 3, 1, 4, 6, 1, 3, 0, 4, 3,
                                    0, 1, 5, 4, 5, 5, 6, 1, 2, 6, 5, 6, 5, 3};
  for (int index : indices) {
    EXPECT_EQ(random(7), index);
  }
}

} // namespace
} // namespace twaddle
