// The fuzzer's reference model, checked against the worked example: seed 1, style C.
#include "fuzz/reference_model.h"
#include "transcript.h"

#include <gtest/gtest.h>

namespace twaddle::test {
namespace {

TEST(ReferenceModel, TellsTheWorkedExample) {
  reference::script s;
  s.seed = 1;
  s.words = "c n";
  EXPECT_EQ(reference::run(s).screen, clear + menu + worked_example + question);
}

// The screen each time input is asked for: the menu before the first key, the story before
// the story key, the question before the answer, and the same at the end of the input.
TEST(ReferenceModel, KnowsTheScreenAtEachWait) {
  reference::script s;
  s.seed = 1;
  s.words = "c n";
  const reference::transcript t = reference::run(s);
  const std::size_t at_menu = clear.size() + menu.size();
  const std::size_t at_story = at_menu + worked_example.size();
  EXPECT_EQ(t.at_byte, (std::vector<std::size_t>{at_menu, at_story, at_story + question.size()}));
}

// With a keyboard, the suspend key shows the menu again on a screen that is cleared.
TEST(ReferenceModel, SuspendKeyShowsTheMenuAgain) {
  reference::script s;
  s.seed = 1;
  s.keyboard = true;
  s.keys = "zc n";
  s.suspend_key = 'z';
  const reference::transcript t = reference::run(s);
  EXPECT_EQ(t.screen, clear + menu + clear + menu + worked_example + question);
  EXPECT_EQ(t.stops, 1U);
}

// A suspend that the kernel throws away shows nothing again.
TEST(ReferenceModel, SuspendThrownAwayShowsNothing) {
  reference::script s;
  s.seed = 1;
  s.keyboard = true;
  s.keys = "zc zn";
  s.suspend_key = 'z';
  s.suspend_thrown_away = true;
  const reference::transcript t = reference::run(s);
  EXPECT_EQ(t.screen, clear + menu + worked_example + question);
  EXPECT_EQ(t.stops, 2U);
}

} // namespace
} // namespace twaddle::test
