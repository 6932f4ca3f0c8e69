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
  EXPECT_EQ(reference::screen(reference::run(s)), clear + menu + worked_example + question);
}

TEST(ReferenceModel, CutsTheScreenWhereOutputFails) {
  reference::script s;
  s.seed = 1;
  s.typed = true;
  s.keys = "d";
  s.words = "cat\n";
  const auto pieces = reference::run(s);
  // The clearing and the menu, then the first prompt; its answer is echoed, and the second
  // prompt is the write that fails.
  const std::size_t before_prompt = clear.size() + menu.size();
  EXPECT_EQ(reference::screen(pieces, before_prompt + noun_prompt.size()),
            clear + menu + noun_prompt + "cat\n");
  EXPECT_EQ(reference::screen(pieces, before_prompt + 3), clear + menu + noun_prompt.substr(0, 3));
}

} // namespace
} // namespace twaddle::test
